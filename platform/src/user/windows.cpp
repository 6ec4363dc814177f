// windows.cpp - the window registry: creation by class name, the
// creation and destruction messages, SendMessage, moving and sizing.
//
// Creation: the extra bytes are allocated zero-filled first; WM_NCCREATE
// goes to the window procedure (FALSE fails creation: WM_NCDESTROY follows
// and the window is freed), then WM_CREATE (-1 fails creation and destroys
// the window). Destruction: WM_DESTROY, then the child windows are
// destroyed, then WM_NCDESTROY; the extra bytes are freed after that last
// message. A new window's whole client area needs painting.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "gdi/dc.h"
#include "kernel/handle_pool.h"
#include "kernel/lock.h"
#include "user/display.h"
#include "user/queue.h"
#include "user/window.h"
#include "test_hooks.h"

namespace qvp {

namespace {

// Keeps the process's windows in one table keyed by handle and runs their life: creation,
// messages, moving, showing and destruction. Window pointers are used only while the registry lock
// is held; the lock is given back before a window procedure or the display is called, because a
// procedure may call any of these functions again and the mutex is not recursive. After such a
// call the window may be gone, so later steps start again from the handle. Painting is only noted
// here, as one update rectangle per window, which window_needing_paint later searches for.
constexpr uint8_t kGuardByte = 0x5A;

// Owns each Window through its map entry, so erasing the entry frees the surface and the extra
// bytes too. Access goes with the registry lock held.
struct WindowTable {
    HandlePool handles;
    std::unordered_map<uint16_t, std::unique_ptr<Window>> windows;
    unsigned default_devices = QV_DEVICE_RASTER;
};

WindowTable &table() {
    static WindowTable t;
    return t;
}

// With 24 extra bytes the vector holds 40: indexes 0 to 7 and 32 to 39 must still be guard bytes,
// and the program's own bytes lie at 8 to 31. A damaged guard ends the process, and it is looked
// for only when the window is unregistered.
void check_extra_guards(const Window &w) {
    const size_t n = w.extra.size();
    for (int i = 0; i < Window::kGuard; ++i) {
        if (w.extra[i] != kGuardByte || w.extra[n - 1 - i] != kGuardByte) {
            std::fprintf(stderr, "qvplatform: window %u extra bytes guard damaged (write out of bounds)\n",
                         w.handle);
            std::abort();
        }
    }
}

HFONT unregister_window(HWND hwnd);

// Removes the window from the registry and frees it.
void free_window(HWND hwnd) {
    HFONT dialog_font = 0;
    {
        RegistryLock lock(registry_mutex());
        dialog_font = unregister_window(hwnd);
    }
    if (dialog_font != 0)
        DeleteObject(dialog_font);
}

// Takes the window out of the registry; the dialog font it leaves to be
// deleted. Caller holds the lock.
HFONT unregister_window(HWND hwnd) {
    WindowTable &t = table();
    auto it = t.windows.find(hwnd);
    if (it == t.windows.end())
        return 0;
    // All that refers to the window is cleared while its entry still exists: the contexts are
    // closed before the surface they draw on is freed, and the queue pointer is read from the
    // entry itself.
    const HFONT font = dialog_forget(hwnd);
    dc_close_all(hwnd);
    if (it->second->queue != nullptr)
        queue_forget_window(*it->second->queue, hwnd);
    check_extra_guards(*it->second);
    if (Window *parent = window_find(it->second->parent)) {
        auto &siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
    }
    for (HWND child : it->second->children)  // orphans, if any are left
        if (Window *c = window_find(child))
            c->parent = 0;
    // This frees the Window, so nothing after it may use the iterator. The handle goes back to the
    // pool last, when the table no longer holds it.
    t.windows.erase(it);
    t.handles.release(hwnd);
    return font;
}

// Only the procedure's address is taken under the lock; the call is made without it. An unknown
// window or a class without a procedure gives 0, which CreateWindow reads as a refusal when the
// message is WM_NCCREATE.
LRESULT send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc = nullptr;
    {
        RegistryLock lock(registry_mutex());
        Window *w = window_find(hwnd);
        if (w == nullptr)
            return 0;
        proc = w->proc;
    }
    return proc != nullptr ? proc(hwnd, msg, wParam, lParam) : 0;
}

}  // namespace

void window_size_changed(HWND hwnd, int16_t x, int16_t y, int16_t cx, int16_t cy, bool moved, bool resized) {
    // The casts to uint16_t stop a negative coordinate from spreading its sign into the other
    // half: x = -1, y = 2 gives 0x0002FFFF.
    if (moved)
        send(hwnd, WM_MOVE, 0,
             static_cast<LPARAM>(static_cast<uint16_t>(x)) | (static_cast<LPARAM>(static_cast<uint16_t>(y)) << 16));
    if (resized) {
        // Negative sizes count as 0, as in client_width: cx = -5, cy = 20 gives 0x00140000.
        LPARAM size = static_cast<LPARAM>(static_cast<uint16_t>(cx > 0 ? cx : 0)) |
                      (static_cast<LPARAM>(static_cast<uint16_t>(cy > 0 ? cy : 0)) << 16);
        send(hwnd, WM_SIZE, 0, size);
    }
}

// Caller holds the lock, and the pointer is good only until the lock is given back. Handle 0 is
// never stored, so looking up the parent of a top-level window gives nullptr and ends a walk.
Window *window_find(HWND hwnd) {
    auto &windows = table().windows;
    auto it = windows.find(hwnd);
    return it == windows.end() ? nullptr : it->second.get();
}

bool class_in_use(ATOM atom) {
    for (const auto &entry : table().windows)
        if (entry.second->class_atom == atom)
            return true;
    return false;
}

unsigned default_devices() { return table().default_devices; }

// True only when the walk reaches a window without a parent and has met WS_VISIBLE at each step; a
// parent handle that is no longer found gives false.
bool window_shown(const Window &window) {
    const Window *w = &window;
    for (int depth = 0; w != nullptr && depth < 0x10000; ++depth) {
        if (!(w->style & WS_VISIBLE))
            return false;
        if (w->parent == 0)
            return true;
        w = window_find(w->parent);
    }
    return false;
}

// Windows without a common ancestor come in the map's order, which is unspecified. Without a
// filter the walk upwards goes on to the end, so the outermost ancestor in need of painting wins;
// its visibility needs no test, as window_shown has already checked the whole chain. With a filter
// only that window can be returned.
Window *window_needing_paint(const Queue *queue, HWND filter) {
    for (const auto &entry : table().windows) {
        Window *w = entry.second.get();
        if (!w->invalid || w->queue != queue || w->destroying || (filter != 0 && w->handle != filter) ||
            !window_shown(*w))
            continue;
        // A parent that needs painting goes first.
        if (filter == 0)
            for (Window *p = window_find(w->parent); p != nullptr; p = window_find(p->parent))
                if (p->invalid && !p->destroying)
                    w = p;
        return w;
    }
    return nullptr;
}

void window_invalidate(Window &w, const RECT *rect, bool erase) {
    RECT r{0, 0, static_cast<int16_t>(w.client_width()), static_cast<int16_t>(w.client_height())};
    if (rect != nullptr) {
        r.left = std::max(r.left, rect->left);
        r.top = std::max(r.top, rect->top);
        r.right = std::min(r.right, rect->right);
        r.bottom = std::min(r.bottom, rect->bottom);
    }
    // A part that is empty after clipping changes nothing, not even the erase flag.
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    // The region grows to the rectangle around both parts, so it can cover area that nobody asked
    // for: {0, 0, 10, 10} and {20, 20, 30, 30} become {0, 0, 30, 30}. The erase flag, once set, is
    // not cleared by a later call without erase.
    if (w.invalid) {
        w.update.left = std::min(w.update.left, r.left);
        w.update.top = std::min(w.update.top, r.top);
        w.update.right = std::max(w.update.right, r.right);
        w.update.bottom = std::max(w.update.bottom, r.bottom);
    } else {
        w.update = r;
        w.invalid = true;
    }
    w.erase = w.erase || erase;
}

}  // namespace qvp

using namespace qvp;

extern "C" {

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int16_t x, int16_t y, int16_t cx,
                  int16_t cy, HWND parent, HMENU menu, HINSTANCE instance, void *param) {
    HWND hwnd = 0;
    CREATESTRUCT cs{};
    // Must come before the lock is taken below, as it needs the lock not held; it also lets the
    // lookup find the predefined classes.
    builtin_classes_register();
    {
        RegistryLock lock(registry_mutex());
        const WindowClass *c = class_find(className);
        if (c == nullptr)
            return 0;
        if (parent != 0 && window_find(parent) == nullptr)
            return 0;
        WindowTable &t = table();
        hwnd = t.handles.allocate();
        if (hwnd == 0)
            return 0;
        auto w = std::make_unique<Window>();
        w->handle = hwnd;
        // What the window needs from its class is copied here, so sending a message or painting
        // does not have to look the class up again.
        w->class_atom = c->atom;
        w->proc = c->record.lpfnWndProc;
        w->class_brush = c->record.hbrBackground;
        w->class_style = c->record.style;
        w->queue = &queue_current();
        w->style = style;
        w->parent = parent;
        w->instance = instance;
        w->menu = menu;
        w->x = x;
        w->y = y;
        w->cx = cx;
        w->cy = cy;
        if (windowName != nullptr)
            w->name = windowName;
        w->extra_size = c->record.cbWndExtra;
        w->extra.assign(static_cast<size_t>(w->extra_size) + 2 * Window::kGuard, 0);
        std::memset(w->extra.data(), kGuardByte, Window::kGuard);
        std::memset(w->extra.data() + Window::kGuard + w->extra_size, kGuardByte, Window::kGuard);
        w->surface.reset(surface_create(w->client_width(), w->client_height(), t.default_devices));
        window_invalidate(*w, nullptr, true);
        cs.lpszClass = c->name.c_str();  // stays valid: the class cannot go while the window exists
        // From here the handle can be found, which the creation messages need, since send looks
        // the procedure up in the table. The moved-from pointer w must not be used afterwards.
        t.windows[hwnd] = std::move(w);
        if (Window *p = window_find(parent))
            p->children.push_back(hwnd);
    }
    display_window_created(hwnd);
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.cy = cy;
    cs.cx = cx;
    cs.y = y;
    cs.x = x;
    cs.style = static_cast<int32_t>(style);
    cs.lpszName = windowName;
    cs.dwExStyle = 0;
    LPARAM lp = reinterpret_cast<LPARAM>(&cs);
    if (send(hwnd, WM_NCCREATE, 0, lp) == 0) {
        send(hwnd, WM_NCDESTROY, 0, 0);
        display_window_destroyed(hwnd);
        free_window(hwnd);
        return 0;
    }
    // If the procedure destroyed the window during WM_NCCREATE, send finds no window and gives 0,
    // not -1, so control goes on to the IsWindow test.
    if (send(hwnd, WM_CREATE, 0, lp) == -1) {
        DestroyWindow(hwnd);
        return 0;
    }
    // A procedure may have destroyed its own window during creation.
    return IsWindow(hwnd) ? hwnd : 0;
}

BOOL DestroyWindow(HWND hwnd) {
    std::vector<HWND> children;
    {
        RegistryLock lock(registry_mutex());
        Window *w = window_find(hwnd);
        if (w == nullptr || w->destroying)
            return FALSE;
        // The flag turns away a second DestroyWindow from within WM_DESTROY or WM_NCDESTROY and
        // keeps the window out of the search for painting. The children are copied because each
        // one that is destroyed removes itself from the parent's list.
        w->destroying = true;
        children = w->children;
    }
    send(hwnd, WM_DESTROY, 0, 0);
    for (HWND child : children)
        DestroyWindow(child);
    send(hwnd, WM_NCDESTROY, 0, 0);
    display_window_destroyed(hwnd);
    free_window(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    RegistryLock lock(registry_mutex());
    return window_find(hwnd) != nullptr;
}

BOOL MoveWindow(HWND hwnd, int16_t x, int16_t y, int16_t cx, int16_t cy, BOOL repaint) {
    bool resized = false, moved = false;
    {
        RegistryLock lock(registry_mutex());
        Window *w = window_find(hwnd);
        if (w == nullptr)
            return FALSE;
        // Despite the names, any change counts, a smaller size too. The comparisons must come
        // before the new values are stored.
        const bool wider = w->cx != cx, taller = w->cy != cy;
        resized = wider || taller;
        moved = w->x != x || w->y != y;
        w->x = x;
        w->y = y;
        w->cx = cx;
        w->cy = cy;
        surface_resize(w->surface.get(), w->client_width(), w->client_height());
        // Only the right and bottom edges can fall outside. When the width shrinks to 60, an
        // update from 0 to 100 is cut to 60, while one from 70 to 100 ends up with right 60 below
        // left 70 and is dropped.
        if (w->invalid) {  // keep the update region inside the new client area
            w->update.right = std::min<int16_t>(w->update.right, static_cast<int16_t>(w->client_width()));
            w->update.bottom = std::min<int16_t>(w->update.bottom, static_cast<int16_t>(w->client_height()));
            w->invalid = w->update.right > w->update.left && w->update.bottom > w->update.top;
        }
        if (repaint || (wider && (w->class_style & CS_HREDRAW)) || (taller && (w->class_style & CS_VREDRAW)))
            window_invalidate(*w, nullptr, true);
    }
    display_window_moved(hwnd);
    window_size_changed(hwnd, x, y, cx, cy, moved, resized);
    if (repaint)
        UpdateWindow(hwnd);
    return TRUE;
}

BOOL ShowWindow(HWND hwnd, int16_t cmd) {
    bool was = false, now = false;
    {
        RegistryLock lock(registry_mutex());
        Window *w = window_find(hwnd);
        if (w == nullptr)
            return FALSE;
        was = (w->style & WS_VISIBLE) != 0;
        now = cmd != SW_HIDE;
        if (now)
            w->style |= WS_VISIBLE;
        else
            w->style &= ~static_cast<DWORD>(WS_VISIBLE);
        // Only the step from hidden to shown asks for painting; showing a visible window again
        // leaves its update region alone.
        if (now && !was)
            window_invalidate(*w, nullptr, true);
    }
    if (now != was)
        display_window_shown(hwnd, now);
    return was ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    RegistryLock lock(registry_mutex());
    Window *w = window_find(hwnd);
    return w != nullptr && window_shown(*w) ? TRUE : FALSE;
}

BOOL SetWindowText(HWND hwnd, LPCSTR text) {
    if (!IsWindow(hwnd))
        return FALSE;
    // The text goes through the window's procedure, so a control can handle it in its own way, and
    // FALSE also comes back when the procedure answers 0. A null text is sent as an empty one.
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : "")) != 0 ? TRUE
                                                                                                        : FALSE;
}

// Reads the stored name directly and sends no message, unlike SetWindowText. A longer name is cut
// to size - 1 characters and still terminated.
int16_t GetWindowText(HWND hwnd, LPSTR buffer, int16_t size) {
    if (buffer == nullptr || size <= 0)
        return 0;
    RegistryLock lock(registry_mutex());
    Window *w = window_find(hwnd);
    if (w == nullptr) {
        buffer[0] = '\0';
        return 0;
    }
    const size_t n = std::min(w->name.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, w->name.data(), n);
    buffer[n] = '\0';
    return static_cast<int16_t>(n);
}

// 0 means either a top-level window or an unknown handle.
HWND GetParent(HWND hwnd) {
    RegistryLock lock(registry_mutex());
    Window *w = window_find(hwnd);
    return w != nullptr ? w->parent : 0;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return send(hwnd, msg, wParam, lParam);
}

int qv_user_live_windows(void) {
    RegistryLock lock(registry_mutex());
    return static_cast<int>(table().windows.size());
}

// Bits other than the two known devices are dropped. CreateWindow reads the value for each new
// surface, so windows that already exist keep their devices.
void qv_set_default_devices(unsigned devices) {
    RegistryLock lock(registry_mutex());
    table().default_devices = devices & (QV_DEVICE_RECORD | QV_DEVICE_RASTER);
}

void qv_window_set_devices(HWND hwnd, unsigned devices) {
    RegistryLock lock(registry_mutex());
    if (Window *w = window_find(hwnd))
        surface_set_devices(w->surface.get(), devices);
}

}  // extern "C"
