// bar_paint.cpp - drawing a progress bar into a device context.
//
// From back to front: the grey face with a black border over the whole
// client area, the sunken track 4 pixels inside it, the raised bar on the
// track when the position differs from the minimum, and the bold
// percentage text centred in the client area when the show-text flag is
// set. Everything is drawn every time, between SaveDC and RestoreDC, so
// the context leaves as it came; only stock objects and the window's own
// pens and font are selected.
#include "bar.h"

namespace qv::bar {

int16_t BarEdge(int16_t left, int16_t width, int64_t offset, int64_t range) {
    // 64-bit intermediates: within the 32-bit limits this is the 32-bit
    // computation, beyond them the picture stays defined.
    const int64_t sum = left + (width * offset) / range;
    return static_cast<int16_t>(static_cast<uint16_t>(sum & 0xFFFF));
}

}  // namespace qv::bar

namespace {

int16_t Add16(int16_t a, int b) {
    return static_cast<int16_t>(a + b);
}

}  // namespace

void BarPaint(HWND hwnd, HDC hdc) {
    RECT c;
    GetClientRect(hwnd, &c);
    SaveDC(hdc);

    // Face and border.
    SelectObject(hdc, GetStockObject(LTGRAY_BRUSH));
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    Rectangle(hdc, c.left, c.top, c.right, c.bottom);

    // Track: dark top and left edges, white bottom and right edges.
    SelectObject(hdc, GetWindowWord(hwnd, QVBW_FRAMEPEN));
    RECT &t = c;
    InflateRect(&t, -4, -4);
    MoveTo(hdc, t.left, t.bottom);
    LineTo(hdc, t.left, t.top);
    LineTo(hdc, t.right, t.top);
    SelectObject(hdc, GetStockObject(WHITE_PEN));
    MoveTo(hdc, t.left, t.bottom);
    LineTo(hdc, t.right, t.bottom);
    LineTo(hdc, t.right, t.top);

    // Bar: two white lines along its left and top edges, a shadow three
    // pixels wide along its bottom and right edges. An empty range has no
    // bar length, so it draws no bar.
    const int64_t pos = static_cast<int32_t>(GetWindowLong(hwnd, QVBW_POS));
    const int64_t min = static_cast<int32_t>(GetWindowLong(hwnd, QVBW_MIN));
    const int64_t max = static_cast<int32_t>(GetWindowLong(hwnd, QVBW_MAX));
    if (pos != min && max != min) {
        const auto w = static_cast<int16_t>(t.right - t.left);
        const int16_t x = qv::bar::BarEdge(t.left, w, pos - min, max - min);
        MoveTo(hdc, t.left, t.bottom);
        LineTo(hdc, t.left, t.top);
        LineTo(hdc, x, t.top);
        MoveTo(hdc, Add16(t.left, 1), Add16(t.bottom, -1));
        LineTo(hdc, Add16(t.left, 1), Add16(t.top, 1));
        LineTo(hdc, Add16(x, -1), Add16(t.top, 1));
        SelectObject(hdc, GetWindowWord(hwnd, QVBW_BARPEN));
        MoveTo(hdc, Add16(t.left, 1), t.bottom);
        LineTo(hdc, x, t.bottom);
        LineTo(hdc, x, t.top);
    }

    // Percentage text in the whole client area.
    if (GetWindowWord(hwnd, QVBW_SHOWTEXT) != 0) {
        SelectObject(hdc, GetWindowWord(hwnd, QVBW_FONT));
        const int16_t p = BarPercent(hwnd);
        SetWindowWord(hwnd, QVBW_LASTPCT, static_cast<WORD>(p));
        char text[qv::bar::kPercentTextSize];
        qv::bar::FormatPercent(p, text);
        GetClientRect(hwnd, &c);
        SetBkMode(hdc, TRANSPARENT);
        DrawText(hdc, text, -1, &c, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }

    RestoreDC(hdc, -1);
}
