// bar_wndproc.cpp - the window procedure of the class "QVBar" and the
// set-position routine.
//
// All state is in the window's extra bytes, read and written by offset.
// A position is clamped into the range when it is set (minimum first,
// maximum last); a new position repaints at once, into a device context of
// its own, when its percentage differs from the one drawn last.
#include "bar.h"

namespace {

// The 32-bit value that a QVBM_ message carries in lParam.
int32_t Value32(LPARAM lParam) {
    return static_cast<int32_t>(static_cast<uint32_t>(lParam));
}

void OnCreate(HWND hwnd, const CREATESTRUCT *cs) {
    SetWindowWord(hwnd, QVBW_FRAMEPEN, CreatePen(PS_SOLID, 1, RGB(64, 64, 64)));
    SetWindowWord(hwnd, QVBW_BARPEN, CreatePen(PS_SOLID, 3, RGB(0, 0, 0)));

    // The stock variable-pitch font made bold, every other attribute kept.
    LOGFONT lf{};
    GetObject(GetStockObject(ANSI_VAR_FONT), static_cast<int16_t>(sizeof lf), &lf);
    lf.lfWeight = FW_BOLD;
    SetWindowWord(hwnd, QVBW_FONT, CreateFontIndirect(&lf));

    // Range 0..100: only the low halves are written, the high halves hold
    // the zeros of the fresh window.
    SetWindowWord(hwnd, QVBW_MIN, 0);
    SetWindowWord(hwnd, QVBW_MAX, 100);
    BarSetPos(hwnd, 0);

    // Only the control-specific low 16 bits of the style count.
    SetWindowWord(hwnd, QVBW_SHOWTEXT, LOWORD(cs->style));
}

}  // namespace

static_assert(sizeof(LOGFONT) == 50, "the font description is 50 bytes");

void BarSetPos(HWND hwnd, int32_t value) {
    const auto min = static_cast<int32_t>(GetWindowLong(hwnd, QVBW_MIN));
    if (min > value) {
        value = min;
    }
    const auto max = static_cast<int32_t>(GetWindowLong(hwnd, QVBW_MAX));
    if (max < value) {
        value = max;
    }
    if (value == static_cast<int32_t>(GetWindowLong(hwnd, QVBW_POS))) {
        return;
    }
    SetWindowLong(hwnd, QVBW_POS, value);

    const auto last = static_cast<int16_t>(GetWindowWord(hwnd, QVBW_LASTPCT));
    if (BarPercent(hwnd) != last) {
        const HDC hdc = GetDC(hwnd);
        BarPaint(hwnd, hdc);
        ReleaseDC(hwnd, hdc);
    }
}

LRESULT BarWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    switch (msg) {
    case WM_CREATE:
        OnCreate(hwnd, reinterpret_cast<const CREATESTRUCT *>(lParam));
        break;
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        BeginPaint(hwnd, &ps);
        BarPaint(hwnd, ps.hdc);
        EndPaint(hwnd, &ps);
        break;
    }
    case WM_ERASEBKGND:
        // Painting covers the whole client area.
        break;
    case WM_NCDESTROY:
        result = DefWindowProc(hwnd, msg, wParam, lParam);
        DeleteObject(GetWindowWord(hwnd, QVBW_FRAMEPEN));
        DeleteObject(GetWindowWord(hwnd, QVBW_BARPEN));
        DeleteObject(GetWindowWord(hwnd, QVBW_FONT));
        break;
    case WM_NCHITTEST:
        result = HTTRANSPARENT;
        break;
    case QVBM_SETMIN:
        SetWindowLong(hwnd, QVBW_MIN, Value32(lParam));
        break;
    case QVBM_SETMAX:
        SetWindowLong(hwnd, QVBW_MAX, Value32(lParam));
        break;
    case QVBM_SETPOS:
        BarSetPos(hwnd, Value32(lParam));
        break;
    default:
        result = DefWindowProc(hwnd, msg, wParam, lParam);
        break;
    }
    return result;
}
