// ctl_shade.cpp - "BorShade": frames and dividing lines in the progress
// bar's style (white against dark grey, one pixel each).
//
// The kind is the low four bits of the creation style, kept in the extra
// bytes at WM_CREATE. Kind 1: a sunken frame along the window's edge, its
// inside the light grey face; with bit 0x8000 a groove, the sunken frame
// with a raised one inside it. Kind 2: a horizontal line across the
// middle, dark above white. Kind 3: a vertical line down the middle, dark
// left of white. Any other kind draws nothing. A BorShade takes no input
// and no focus (DLGC_STATIC).
#include "ctl/ctl.h"

namespace qv::ctl {

namespace {

constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kShadow = RGB(64, 64, 64);
constexpr COLORREF kLight = RGB(255, 255, 255);

void line(HDC hdc, HPEN pen, int x0, int y0, int x1, int y1) {
    SelectObject(hdc, pen);
    MoveTo(hdc, static_cast<int16_t>(x0), static_cast<int16_t>(y0));
    LineTo(hdc, static_cast<int16_t>(x1), static_cast<int16_t>(y1));
}

// One-pixel edge along the inside of r: `top_left` pen at the top and left.
void edge(HDC hdc, RECT r, HPEN top_left, HPEN bottom_right) {
    const int l = r.left, t = r.top, rr = r.right - 1, b = r.bottom - 1;
    if (rr < l || b < t)
        return;
    line(hdc, top_left, l, b, l, t);
    line(hdc, top_left, l, t, rr, t);
    line(hdc, bottom_right, rr, t, rr, b);
    line(hdc, bottom_right, rr, b, l, b);
}

void paint(HWND hwnd, HDC hdc) {
    const WORD style = GetWindowWord(hwnd, kShadeStyle);
    RECT c;
    GetClientRect(hwnd, &c);
    SaveDC(hdc);
    HPEN dark = CreatePen(PS_SOLID, 1, kShadow);
    HPEN light = CreatePen(PS_SOLID, 1, kLight);
    switch (style & QVCTL_SHADE_KIND) {
    case QVCTL_SHADE_FRAME: {
        HBRUSH face = CreateSolidBrush(kFace);
        FillRect(hdc, &c, face);
        DeleteObject(face);
        edge(hdc, c, dark, light);
        if (style & QVCTL_SHADE_GROOVE) {
            InflateRect(&c, -1, -1);
            edge(hdc, c, light, dark);
        }
        break;
    }
    case QVCTL_SHADE_HLINE: {
        const int y = (c.top + c.bottom) / 2;
        line(hdc, dark, c.left, y - 1, c.right, y - 1);
        line(hdc, light, c.left, y, c.right, y);
        break;
    }
    case QVCTL_SHADE_VLINE: {
        const int x = (c.left + c.right) / 2;
        line(hdc, dark, x - 1, c.top, x - 1, c.bottom);
        line(hdc, light, x, c.top, x, c.bottom);
        break;
    }
    default:
        break;
    }
    RestoreDC(hdc, -1);
    DeleteObject(dark);
    DeleteObject(light);
}

}  // namespace

LRESULT ShadeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: {
        const auto *cs = reinterpret_cast<const CREATESTRUCT *>(lParam);
        SetWindowWord(hwnd, kShadeStyle, static_cast<WORD>(cs != nullptr ? cs->style & 0xFFFF : 0));
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        if (hdc != 0) {
            paint(hwnd, hdc);
            EndPaint(hwnd, &ps);
        }
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;  // what is not drawn shows what lies under it
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace qv::ctl
