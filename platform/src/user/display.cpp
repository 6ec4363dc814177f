// display.cpp - windows on an X display: each window made while the
// display is open gets an X window (a top-level one for a window without a
// parent, a subwindow of its parent's otherwise) and a display device that
// presents its surface there. The display's events become messages:
// Expose adds to the update region, a configure notice of a top-level
// window moves and sizes it (WM_MOVE, WM_SIZE), WM_DELETE_WINDOW posts
// WM_CLOSE, buttons, pointer motion and keys post their messages (keys to
// the window with the focus, when it lies in the same top-level window;
// with Alt as WM_SYSKEYDOWN and WM_SYSKEYUP).
//
// When the connection breaks, every top-level window it showed gets
// WM_CLOSE, so that a program waiting for its window ends.
//
// The connection opens only when a program asks for it
// (qv_display_open); until then, when it fails and after qv_display_close,
// windows are headless.
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "device/display_device.h"
#include "device/x11.h"
#include "kernel/lock.h"
#include "user/display.h"
#include "user/window.h"

namespace qvp {

namespace {

std::unordered_map<uint32_t, HWND> &by_xid() {
    static std::unordered_map<uint32_t, HWND> m;
    return m;
}

HWND window_of(uint32_t xid) {
    RegistryLock lock(registry_mutex());
    auto it = by_xid().find(xid);
    return it == by_xid().end() ? 0 : it->second;
}

WPARAM key_of(uint32_t sym) {
    if (sym >= 'a' && sym <= 'z')
        return sym - 'a' + 'A';
    if ((sym >= 'A' && sym <= 'Z') || (sym >= '0' && sym <= '9') || sym == ' ')
        return sym;
    switch (sym) {
    case 0xFF08: return VK_BACK;
    case 0xFF09: return VK_TAB;
    case 0xFF0D: return VK_RETURN;
    case 0xFF1B: return VK_ESCAPE;
    case 0xFF51: return VK_LEFT;
    case 0xFF52: return VK_UP;
    case 0xFF53: return VK_RIGHT;
    case 0xFF54: return VK_DOWN;
    case 0xFFFF: return VK_DELETE;
    case 0xFFE1:
    case 0xFFE2: return VK_SHIFT;
    case 0xFFE3:
    case 0xFFE4: return VK_CONTROL;
    case 0xFFE9:
    case 0xFFEA: return VK_MENU;
    case 0xFF50: return VK_HOME;
    case 0xFF57: return VK_END;
    case 0xFE20: return VK_TAB;  // Shift+Tab's symbol
    default: return sym < 0x100 ? sym : 0;
    }
}

unsigned char char_of(uint32_t sym) {
    if (sym >= 0x20 && sym <= 0xFF && sym != 0x7F)
        return static_cast<unsigned char>(sym);  // Latin-1 symbols are their characters
    switch (sym) {
    case 0xFF08: return 8;
    case 0xFF09: return 9;
    case 0xFF0D: return 13;
    case 0xFF1B: return 27;
    default: return 0;
    }
}

LPARAM point(int x, int y) {
    return static_cast<LPARAM>(static_cast<uint16_t>(x)) | (static_cast<LPARAM>(static_cast<uint16_t>(y)) << 16);
}

WPARAM buttons(const qvx::Event &e) {
    return (e.left_held ? MK_LBUTTON : 0) | (e.right_held ? MK_RBUTTON : 0) | (e.shift ? MK_SHIFT : 0) |
           (e.control ? MK_CONTROL : 0);
}

// A top-level window moved or sized from outside.
void configured(HWND hwnd, const qvx::Event &e) {
    bool moved = false, resized = false;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    {
        RegistryLock lock(registry_mutex());
        Window *w = window_find(hwnd);
        if (w == nullptr || w->parent != 0)
            return;
        x = e.synthetic ? static_cast<int16_t>(e.x) : w->x;
        y = e.synthetic ? static_cast<int16_t>(e.y) : w->y;
        cx = static_cast<int16_t>(e.width);
        cy = static_cast<int16_t>(e.height);
        const bool wider = cx != w->cx, taller = cy != w->cy;
        moved = x != w->x || y != w->y;
        resized = wider || taller;
        w->x = x;
        w->y = y;
        w->cx = cx;
        w->cy = cy;
        if (resized)
            surface_resize(w->surface.get(), w->client_width(), w->client_height());
        if ((wider && (w->class_style & CS_HREDRAW)) || (taller && (w->class_style & CS_VREDRAW)))
            window_invalidate(*w, nullptr, true);
    }
    window_size_changed(hwnd, x, y, cx, cy, moved, resized);
}

void handle(const qvx::Event &e) {
    const HWND hwnd = window_of(e.window);
    if (hwnd == 0)
        return;
    switch (e.kind) {
    case qvx::Event::Expose: {
        RECT r{static_cast<int16_t>(e.x), static_cast<int16_t>(e.y), static_cast<int16_t>(e.x + e.width),
               static_cast<int16_t>(e.y + e.height)};
        InvalidateRect(hwnd, &r, TRUE);
        break;
    }
    case qvx::Event::Configure:
        configured(hwnd, e);
        break;
    case qvx::Event::Close:
        PostMessage(hwnd, WM_CLOSE, 0, 0);
        break;
    case qvx::Event::ButtonDown:
    case qvx::Event::ButtonUp: {
        const bool down = e.kind == qvx::Event::ButtonDown;
        if (e.button == 1)
            PostMessage(hwnd, down ? WM_LBUTTONDOWN : WM_LBUTTONUP, buttons(e), point(e.x, e.y));
        else if (e.button == 3)
            PostMessage(hwnd, down ? WM_RBUTTONDOWN : WM_RBUTTONUP, buttons(e), point(e.x, e.y));
        break;
    }
    case qvx::Event::Motion:
        PostMessage(hwnd, WM_MOUSEMOVE, buttons(e), point(e.x, e.y));
        break;
    case qvx::Event::KeyDown:
    case qvx::Event::KeyUp: {
        const WPARAM vk = key_of(e.keysym);
        if (vk == 0)
            break;
        // Keys go to the window with the focus when it lies in the same
        // top-level window; with Alt held they are system keys.
        const HWND focus = GetFocus();
        const HWND target = focus != 0 && window_top(focus) == window_top(hwnd) ? focus : hwnd;
        const bool down = e.kind == qvx::Event::KeyDown;
        const bool system = e.alt || vk == VK_MENU;
        const UINT msg = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
        PostMessage(target, msg, vk,
                    1 | (static_cast<LPARAM>(char_of(e.keysym)) << 16) | (e.alt ? (static_cast<LPARAM>(1) << 29) : 0));
        break;
    }
    default:
        break;
    }
}

}  // namespace

bool display_open(const char **why) { return qvx::open(why); }

bool display_active() { return qvx::active(); }

int display_fd() { return qvx::fd(); }

namespace {

// Forgets every X window (their connection is gone or going); returns the
// top-level windows that were shown there. Caller holds the lock.
std::vector<HWND> detach_all() {
    std::vector<HWND> top;
    for (const auto &entry : by_xid()) {
        if (Window *w = window_find(entry.second)) {
            surface_set_presenter(w->surface.get(), nullptr);
            w->display.reset();
            w->xid = 0;
            if (w->parent == 0)
                top.push_back(w->handle);
        }
    }
    by_xid().clear();
    return top;
}

}  // namespace

void display_pump() {
    qvx::Event e;
    while (qvx::next(e))
        handle(e);
    if (qvx::active())
        return;
    // A connection that broke (reading it just now may have found out):
    // the windows it showed are closed, so that a program waiting for its
    // window to close ends.
    std::vector<HWND> lost;
    {
        RegistryLock lock(registry_mutex());
        if (by_xid().empty())
            return;
        lost = detach_all();
    }
    for (HWND hwnd : lost)
        PostMessage(hwnd, WM_CLOSE, 0, 0);
}

void display_window_created(HWND hwnd) {
    if (!qvx::active())
        return;
    RegistryLock lock(registry_mutex());
    Window *w = window_find(hwnd);
    if (w == nullptr)
        return;
    uint32_t parent = 0;
    if (w->parent != 0) {
        Window *p = window_find(w->parent);
        if (p == nullptr || p->xid == 0)
            return;  // a child of a headless window stays headless
        parent = p->xid;
    }
    w->xid = qvx::create(parent, w->x, w->y, w->client_width(), w->client_height(), w->name.c_str());
    if (w->xid == 0)
        return;
    by_xid()[w->xid] = hwnd;
    w->display = std::make_unique<DisplayDevice>(w->xid);
    surface_set_presenter(w->surface.get(), w->display.get());
    if (w->style & WS_VISIBLE)
        qvx::show(w->xid, true);
    qvx::flush();
}

void display_window_destroyed(HWND hwnd) {
    RegistryLock lock(registry_mutex());
    Window *w = window_find(hwnd);
    if (w == nullptr || w->xid == 0)
        return;
    surface_set_presenter(w->surface.get(), nullptr);
    qvx::destroy(w->xid);
    qvx::flush();
    by_xid().erase(w->xid);
    w->xid = 0;
    w->display.reset();
}

void display_window_shown(HWND hwnd, bool shown) {
    RegistryLock lock(registry_mutex());
    Window *w = window_find(hwnd);
    if (w == nullptr || w->xid == 0)
        return;
    qvx::show(w->xid, shown);
    qvx::flush();
}

void display_window_moved(HWND hwnd) {
    RegistryLock lock(registry_mutex());
    Window *w = window_find(hwnd);
    if (w == nullptr || w->xid == 0)
        return;
    qvx::configure(w->xid, w->x, w->y, w->client_width(), w->client_height());
    qvx::flush();
}

void display_window_titled(HWND hwnd) {
    RegistryLock lock(registry_mutex());
    Window *w = window_find(hwnd);
    if (w == nullptr || w->xid == 0 || w->parent != 0)
        return;
    qvx::set_title(w->xid, w->name.c_str());
    qvx::flush();
}

}  // namespace qvp

using namespace qvp;

extern "C" {

int qv_display_open(const char **why) {
    const char *reason = nullptr;
    const bool ok = display_open(&reason);
    if (why != nullptr)
        *why = ok ? nullptr : reason;
    return ok ? 1 : 0;
}

uint32_t qv_display_window(HWND hwnd) {
    RegistryLock lock(registry_mutex());
    Window *w = window_find(hwnd);
    return w != nullptr ? w->xid : 0;
}

int qv_display_read(HWND hwnd, uint8_t *rgb, int width, int height) {
    const uint32_t xid = qv_display_window(hwnd);
    return xid != 0 && qvx::read(xid, width, height, rgb) ? 1 : 0;
}

void qv_display_sync(void) { qvx::sync(); }

void qv_display_close(void) {
    RegistryLock lock(registry_mutex());
    detach_all();
    qvx::close();
}

}  // extern "C"
