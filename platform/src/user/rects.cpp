// rects.cpp - GetClientRect and the rectangle helpers.
//
// The client area is the window's whole size, from (0, 0): the stand-in's
// windows have no non-client area. A negative size gives an empty area.
#include "kernel/lock.h"
#include "user/window.h"

using namespace qvp;

extern "C" {

BOOL GetClientRect(HWND hwnd, RECT *rect) {
    if (rect == nullptr)
        return FALSE;
    RegistryLock lock(registry_mutex());
    Window *w = window_find(hwnd);
    if (w == nullptr)
        return FALSE;
    *rect = RECT{0, 0, static_cast<int16_t>(w->client_width()), static_cast<int16_t>(w->client_height())};
    return TRUE;
}

BOOL InflateRect(RECT *rect, int16_t dx, int16_t dy) {
    if (rect == nullptr)
        return FALSE;
    rect->left = static_cast<int16_t>(rect->left - dx);
    rect->top = static_cast<int16_t>(rect->top - dy);
    rect->right = static_cast<int16_t>(rect->right + dx);
    rect->bottom = static_cast<int16_t>(rect->bottom + dy);
    return TRUE;
}

BOOL SetRect(RECT *rect, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    if (rect == nullptr)
        return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

}  // extern "C"
