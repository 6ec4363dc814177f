// defwindowproc.cpp - the default handling of messages: WM_NCCREATE lets
// creation go on, WM_NCHITTEST answers HTCLIENT, WM_ERASEBKGND fills the
// client area with the class brush (if the class has one) and answers 1,
// WM_PAINT validates through BeginPaint/EndPaint, WM_CLOSE destroys the
// window; everything else is 0.
#include "gdi/dc.h"
#include "kernel/lock.h"
#include "user/window.h"

using namespace qvp;

extern "C" {

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_NCCREATE:
        return IsWindow(hwnd) ? TRUE : FALSE;
    case WM_NCHITTEST:
        return IsWindow(hwnd) ? HTCLIENT : 0;
    case WM_ERASEBKGND: {
        RECT client{};
        HBRUSH brush = 0;
        {
            RegistryLock lock(registry_mutex());
            Window *w = window_find(hwnd);
            if (w == nullptr || w->class_brush == 0)
                return 0;
            client = RECT{0, 0, static_cast<int16_t>(w->client_width()), static_cast<int16_t>(w->client_height())};
            brush = w->class_brush;
        }
        dc_fill_rect(static_cast<HDC>(wParam), client, brush);
        return 1;
    }
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (BeginPaint(hwnd, &ps) != 0)
            EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        return 0;
    }
}

}  // extern "C"
