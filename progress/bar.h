// bar.h - internal interface of the progress bar control.
//
// The window procedure and its routines work on the per-window state kept
// in the window's 24 extra bytes (offsets QVBW_* in qvbar.h); the library
// itself holds only the class record, the class name and the text " %".
#ifndef QV_PROGRESS_BAR_H
#define QV_PROGRESS_BAR_H

#include <cstdint>

#include <qv/qvbar.h>
#include <qv/qvplatform.h>

namespace qv::bar {

// Library data.
extern const char kClassName[];      // "QVBar"
extern const char kPercentSuffix[];  // " %"

// Largest percentage text: "-32768 %" and its terminating zero.
inline constexpr int kPercentTextSize = 9;

// Percentage of an offset within a range, on 48-bit reals:
// round(offset * (100 / range)), saturated to the 32-bit range before the
// rounding and to the 16-bit range after it; 0 for an empty range.
int16_t PercentOf(int64_t offset, int64_t range);

// Bar edge: left + w * offset / range (truncated toward zero), low 16 bits.
// The caller never passes an empty range.
int16_t BarEdge(int16_t left, int16_t width, int64_t offset, int64_t range);

// Writes "<p> %" into text (kPercentTextSize bytes).
void FormatPercent(int16_t p, char text[kPercentTextSize]);

// Load-time registration of the class "QVBar" for the given instance.
// Always 1: the result of RegisterClass is not tested.
int BarInit(HINSTANCE instance);

}  // namespace qv::bar

// The control's routines: the window procedure (export 2 of the module),
// set-position, painting and the percentage.
LRESULT BarWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void BarSetPos(HWND hwnd, int32_t value);
void BarPaint(HWND hwnd, HDC hdc);
int16_t BarPercent(HWND hwnd);

#endif
