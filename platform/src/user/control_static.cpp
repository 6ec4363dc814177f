// control_static.cpp - the predefined class "Static": one line of text
// (SS_LEFT, SS_CENTER, SS_RIGHT; '&' underlines the next letter unless
// SS_NOPREFIX), filled rectangles (SS_BLACKRECT, SS_GRAYRECT,
// SS_WHITERECT) and one-pixel frames (SS_BLACKFRAME, SS_GRAYFRAME,
// SS_WHITEFRAME). The text stands on the light grey face. Extra bytes: 0
// the font. A static control takes no focus.
#include "user/control_draw.h"
#include "user/controls.h"
#include "user/window.h"

namespace qvp {

namespace {

constexpr int kFont = 0;

void paint(HWND hwnd, HDC hdc) {
    RECT c;
    GetClientRect(hwnd, &c);
    const UINT style = static_cast<UINT>(window_style(hwnd));
    const UINT type = style & SS_TYPEMASK;
    SaveDC(hdc);
    switch (type) {
    case SS_BLACKRECT: look::fill(hdc, c, look::kFrame); break;
    case SS_GRAYRECT: look::fill(hdc, c, look::kGrayText); break;
    case SS_WHITERECT: look::fill(hdc, c, look::kLight); break;
    case SS_BLACKFRAME: look::frame(hdc, c, look::kFrame); break;
    case SS_GRAYFRAME: look::frame(hdc, c, look::kGrayText); break;
    case SS_WHITEFRAME: look::frame(hdc, c, look::kLight); break;
    default: {
        look::fill(hdc, c, look::kFace);
        if (HFONT font = GetWindowWord(hwnd, kFont))
            SelectObject(hdc, font);
        else
            SelectObject(hdc, GetStockObject(ANSI_VAR_FONT));
        char text[256];
        look::text_of(hwnd, text);
        const UINT align = type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT
                                                                            : DT_LEFT;
        look::label(hdc, text, c, align | DT_TOP, IsWindowEnabled(hwnd) ? look::kFrame : look::kGrayText,
                    (style & SS_NOPREFIX) == 0);
        break;
    }
    }
    RestoreDC(hdc, -1);
}

}  // namespace

LRESULT StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (LRESULT r = 0; look::common_message(hwnd, msg, wParam, lParam, kFont, paint, &r))
        return r;
    switch (msg) {
    case WM_ERASEBKGND: {
        const UINT type = static_cast<UINT>(window_style(hwnd)) & SS_TYPEMASK;
        if (type >= SS_BLACKFRAME && type <= SS_WHITEFRAME) {
            RECT c;
            GetClientRect(hwnd, &c);
            look::fill(static_cast<HDC>(wParam), c, look::kFace);
        }
        return 1;
    }

    case WM_GETDLGCODE:
        return DLGC_STATIC;

    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace qvp
