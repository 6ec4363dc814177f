// defwindowproc.cpp - the default handling of messages: WM_NCCREATE lets
// creation go on, WM_NCHITTEST answers HTCLIENT, WM_ERASEBKGND fills the
// client area with the class brush (if the class has one) and answers 1,
// WM_PAINT validates through BeginPaint/EndPaint, WM_CLOSE destroys the
// window, WM_SETTEXT keeps the text as the window's name (a top-level
// window's title on a display), WM_GETTEXT and WM_GETTEXTLENGTH read it;
// everything else is 0.
#include "gdi/dc.h"
#include "kernel/lock.h"
#include "user/display.h"
#include "user/window.h"

using namespace qvp;

extern "C" {

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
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
    case WM_SETTEXT: {
        const char *text = reinterpret_cast<const char *>(lParam);
        {
            RegistryLock lock(registry_mutex());
            Window *w = window_find(hwnd);
            if (w == nullptr)
                return FALSE;
            w->name = text != nullptr ? text : "";
        }
        display_window_titled(hwnd);
        return TRUE;
    }
    case WM_GETTEXT:
        return GetWindowText(hwnd, reinterpret_cast<LPSTR>(lParam), static_cast<int16_t>(wParam > 0x7FFF ? 0x7FFF : wParam));
    case WM_GETTEXTLENGTH: {
        RegistryLock lock(registry_mutex());
        Window *w = window_find(hwnd);
        return w != nullptr ? static_cast<LRESULT>(w->name.size()) : 0;
    }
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
