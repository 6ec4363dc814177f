// paint.cpp - device contexts for windows and the paint cycle:
// BeginPaint/EndPaint, GetDC/ReleaseDC, InvalidateRect, ValidateRect,
// GetUpdateRect, UpdateWindow.
//
// BeginPaint takes the update region (the whole client area when nothing
// was marked, so that a WM_PAINT sent directly still paints), validates
// the window, clips the context to the region and, if the region was
// marked for erasing, sends WM_ERASEBKGND with the context before it
// returns. GetDC gives a context clipped to the client area.
#include "gdi/dc.h"
#include "kernel/lock.h"
#include "user/window.h"

using namespace qvp;

namespace {

RECT client_of(const Window &w) {
    return RECT{0, 0, static_cast<int16_t>(w.client_width()), static_cast<int16_t>(w.client_height())};
}

}  // namespace

extern "C" {

HDC BeginPaint(HWND hwnd, PAINTSTRUCT *ps) {
    if (ps == nullptr)
        return 0;
    HDC hdc = 0;
    bool erase = false;
    RECT paint{};
    {
        RegistryLock lock(registry_mutex());
        Window *w = window_find(hwnd);
        if (w == nullptr)
            return 0;
        paint = w->invalid ? w->update : client_of(*w);
        erase = w->invalid && w->erase;
        hdc = dc_open(*w->surface, hwnd, true, paint, "BeginPaint");
        if (hdc == 0)
            return 0;
        w->invalid = false;
        w->erase = false;
    }
    *ps = PAINTSTRUCT{};
    ps->hdc = hdc;
    ps->rcPaint = paint;
    ps->fErase = FALSE;
    if (erase)
        ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, static_cast<WPARAM>(hdc), 0) == 0;
    return hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT *ps) {
    if (ps == nullptr)
        return FALSE;
    RegistryLock lock(registry_mutex());
    return dc_close(ps->hdc, hwnd, true, "EndPaint") ? TRUE : FALSE;
}

HDC GetDC(HWND hwnd) {
    RegistryLock lock(registry_mutex());
    Window *w = window_find(hwnd);
    if (w == nullptr)
        return 0;
    return dc_open(*w->surface, hwnd, false, client_of(*w), "GetDC");
}

int ReleaseDC(HWND hwnd, HDC hdc) {
    RegistryLock lock(registry_mutex());
    return dc_close(hdc, hwnd, false, "ReleaseDC") ? 1 : 0;
}

BOOL InvalidateRect(HWND hwnd, const RECT *rect, BOOL erase) {
    RegistryLock lock(registry_mutex());
    Window *w = window_find(hwnd);
    if (w == nullptr)
        return FALSE;
    window_invalidate(*w, rect, erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT *rect) {
    RegistryLock lock(registry_mutex());
    Window *w = window_find(hwnd);
    if (w == nullptr)
        return FALSE;
    if (!w->invalid)
        return TRUE;
    RECT &u = w->update;
    if (rect == nullptr ||
        (rect->left <= u.left && rect->top <= u.top && rect->right >= u.right && rect->bottom >= u.bottom)) {
        w->invalid = false;
        w->erase = false;
        return TRUE;
    }
    // A band across the whole width or height, at one side, shrinks the
    // rectangle; anything else leaves it.
    if (rect->left <= u.left && rect->right >= u.right) {
        if (rect->top <= u.top && rect->bottom > u.top)
            u.top = rect->bottom;
        else if (rect->bottom >= u.bottom && rect->top < u.bottom)
            u.bottom = rect->top;
    } else if (rect->top <= u.top && rect->bottom >= u.bottom) {
        if (rect->left <= u.left && rect->right > u.left)
            u.left = rect->right;
        else if (rect->right >= u.right && rect->left < u.right)
            u.right = rect->left;
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT *rect, BOOL) {
    RegistryLock lock(registry_mutex());
    Window *w = window_find(hwnd);
    if (w == nullptr)
        return FALSE;
    if (rect != nullptr)
        *rect = w->invalid ? w->update : RECT{0, 0, 0, 0};
    return w->invalid ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) {
    bool invalid = false;
    {
        RegistryLock lock(registry_mutex());
        Window *w = window_find(hwnd);
        if (w == nullptr)
            return FALSE;
        invalid = w->invalid;
    }
    if (invalid)
        SendMessage(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

}  // extern "C"
