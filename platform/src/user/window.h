// window.h - the registries of window classes and windows, used under the
// registry lock.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gdi/surface.h"
#include "qv/qvplatform.h"

namespace qvp {

struct WindowClass {
    WNDCLASS record{};  // the strings point into the copies below
    std::string name;
    std::string menu_name;  // used when the menu name is a string
    ATOM atom = 0;
};

struct Queue;

struct Window {
    HWND handle = 0;
    Queue *queue = nullptr;  // of the thread that created it
    ATOM class_atom = 0;
    WNDPROC proc = nullptr;
    HBRUSH class_brush = 0;
    UINT class_style = 0;
    DWORD style = 0;
    HWND parent = 0;
    std::vector<HWND> children;  // in creation order
    HINSTANCE instance = 0;
    HMENU menu = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::string name;
    // cbWndExtra bytes with guard bytes on both sides.
    std::vector<uint8_t> extra;
    int extra_size = 0;
    bool destroying = false;
    // Update region, kept as one rectangle.
    bool invalid = false;
    bool erase = false;
    RECT update{0, 0, 0, 0};
    struct SurfaceDeleter {
        void operator()(Surface *s) const { surface_destroy(s); }
    };
    std::unique_ptr<Surface, SurfaceDeleter> surface;  // what its contexts draw on
    uint32_t xid = 0;                                  // its X window while a display shows it
    std::unique_ptr<Presenter> display;                // the display device presenting the surface there
    std::string record_snapshot;

    static constexpr int kGuard = 8;
    uint8_t *extra_bytes() { return extra.data() + kGuard; }
    int client_width() const { return cx > 0 ? cx : 0; }
    int client_height() const { return cy > 0 ? cy : 0; }
};

// Caller holds the registry lock for all of these.
Window *window_find(HWND hwnd);
const WindowClass *class_find(LPCSTR name);
bool class_in_use(ATOM atom);
unsigned default_devices();
// Registers the predefined classes ("Button", "Edit", "Static" and the
// dialog class) once. Lock not held.
void builtin_classes_register();
// The dialog manager's part of a window that goes: its font (0 for none)
// for the caller to delete once the lock is given back. Caller holds the
// lock.
HFONT dialog_forget(HWND hwnd);

// Marks the whole client area (rect nullptr) or a part for painting.
void window_invalidate(Window &window, const RECT *rect, bool erase);
// Sends WM_MOVE and WM_SIZE as the flags say. Lock not held.
void window_size_changed(HWND hwnd, int16_t x, int16_t y, int16_t cx, int16_t cy, bool moved, bool resized);
// WS_VISIBLE on the window and every ancestor.
bool window_shown(const Window &window);
// A window of `queue` (and `filter`, if not 0) that is shown and needs
// painting, a parent before its children; nullptr if none.
Window *window_needing_paint(const Queue *queue, HWND filter);

// These take the lock themselves.
// Neither the window nor any of its ancestors is disabled.
bool window_takes_input(HWND hwnd);
// The window's children in creation order.
std::vector<HWND> window_children(HWND hwnd);
DWORD window_style(HWND hwnd);
void window_set_style(HWND hwnd, DWORD style);
// True if `hwnd` is `ancestor` or lies inside it.
bool window_within(HWND ancestor, HWND hwnd);
// The top-level window that `hwnd` lies in (itself for a top-level one).
HWND window_top(HWND hwnd);

}  // namespace qvp
