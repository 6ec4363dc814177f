// window_query.cpp - questions about the window tree that the dialog
// manager and the queue ask (each takes the registry lock), and the
// window calls that answer them for programs: GetClassName,
// EnableWindow, IsWindowEnabled.
#include <cstring>

#include "kernel/lock.h"
#include "user/window.h"

namespace qvp {

namespace {

// Answers questions about the window tree by looking a handle up under the registry lock and, for
// ancestry, following parent handles upwards. A walk ends at handle 0, which no window has, or at
// a match. EnableWindow changes the state under the lock and then, with the lock given back, moves
// the focus and sends messages, since those calls can come back for the same lock. The limit of
// 0x10000 steps is the number of 16-bit handles, so even a ring of parents ends.
constexpr int kMaxDepth = 0x10000;

}  // namespace

// One disabled ancestor is enough for false, so disabling a dialog also blocks its controls
// without touching their own style. An unknown handle takes no step and gives true.
bool window_takes_input(HWND hwnd) {
    RegistryLock lock(registry_mutex());
    const Window *w = window_find(hwnd);
    for (int depth = 0; w != nullptr && depth < kMaxDepth; ++depth) {
        if (w->style & WS_DISABLED)
            return false;
        w = window_find(w->parent);
    }
    return true;
}

// The list is copied under the lock, so the caller can go through it while windows are created or
// destroyed; a handle in it may have gone by the time it is used.
std::vector<HWND> window_children(HWND hwnd) {
    RegistryLock lock(registry_mutex());
    const Window *w = window_find(hwnd);
    return w != nullptr ? w->children : std::vector<HWND>{};
}

DWORD window_style(HWND hwnd) {
    RegistryLock lock(registry_mutex());
    const Window *w = window_find(hwnd);
    return w != nullptr ? w->style : 0;
}

void window_set_style(HWND hwnd, DWORD style) {
    RegistryLock lock(registry_mutex());
    if (Window *w = window_find(hwnd))
        w->style = style;
}

// A window lies within itself, as the first step compares hwnd's own handle. For hwnd 0 no step is
// taken and the answer is false.
bool window_within(HWND ancestor, HWND hwnd) {
    RegistryLock lock(registry_mutex());
    const Window *w = window_find(hwnd);
    for (int depth = 0; w != nullptr && depth < kMaxDepth; ++depth) {
        if (w->handle == ancestor)
            return true;
        w = window_find(w->parent);
    }
    return false;
}

HWND window_top(HWND hwnd) {
    RegistryLock lock(registry_mutex());
    const Window *w = window_find(hwnd);
    for (int depth = 0; w != nullptr && depth < kMaxDepth; ++depth) {
        if (w->parent == 0)
            return w->handle;
        w = window_find(w->parent);
    }
    return 0;
}

}  // namespace qvp

using namespace qvp;

extern "C" {

int GetClassName(HWND hwnd, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0)
        return 0;
    LPCSTR atom = nullptr;
    {
        RegistryLock lock(registry_mutex());
        const Window *w = window_find(hwnd);
        if (w != nullptr)
            atom = MAKEINTRESOURCE(w->class_atom);
        const WindowClass *c = atom != nullptr ? class_find(atom) : nullptr;
        if (c == nullptr) {
            buffer[0] = '\0';
            return 0;
        }
        // One byte is kept for the terminating zero: with size 4, "Static" gives n = min(6, 3) =
        // 3, so the buffer holds "Sta" and 3 is returned.
        const size_t n = std::min(c->name.size(), static_cast<size_t>(size - 1));
        std::memcpy(buffer, c->name.data(), n);
        buffer[n] = '\0';
        return static_cast<int>(n);
    }
}

BOOL IsWindowEnabled(HWND hwnd) {
    RegistryLock lock(registry_mutex());
    const Window *w = window_find(hwnd);
    return w != nullptr && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    bool was_disabled = false;
    {
        RegistryLock lock(registry_mutex());
        Window *w = window_find(hwnd);
        if (w == nullptr)
            return FALSE;
        was_disabled = (w->style & WS_DISABLED) != 0;
        // No change means no WM_ENABLE and no repaint: enabling an enabled window compares false
        // with false and leaves here with FALSE.
        if (was_disabled == !enable)
            return was_disabled ? TRUE : FALSE;
        if (enable)
            w->style &= ~static_cast<DWORD>(WS_DISABLED);
        else
            w->style |= WS_DISABLED;
    }
    // A window that is disabled gives up the focus.
    if (!enable && window_within(hwnd, GetFocus()))
        SetFocus(0);
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    InvalidateRect(hwnd, nullptr, TRUE);
    return was_disabled ? TRUE : FALSE;
}

}  // extern "C"
