// bar_fixture.h - helpers for driving progress bar windows in tests: a
// class "QVBar" registered from the control's code, windows with the
// recording device, and the expected recording of one painting built from
// the coordinates given.
#ifndef QV_TESTS_PROGRESS_BAR_FIXTURE_H
#define QV_TESTS_PROGRESS_BAR_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include <qv/qvbar.h>
#include <qv/qvplatform.h>

#include "progress/bar.h"

namespace bartest {

inline constexpr HINSTANCE kTestInstance = 0x0777;

// Registers the class once per process, as the library's load does.
inline void RegisterOnce() {
    static const bool done = (qv::bar::BarInit(kTestInstance), true);
    (void)done;
}

// A window of the class, cx by cy, with the recording device; the
// recording starts empty.
inline HWND MakeBar(DWORD style, int16_t cx = 200, int16_t cy = 20, unsigned devices = QV_DEVICE_RECORD) {
    RegisterOnce();
    qv_set_default_devices(devices);
    HWND hwnd = CreateWindow(QVBAR_CLASS, "", style, 0, 0, cx, cy, 0, 0, kTestInstance, nullptr);
    qv_set_default_devices(0);
    qv_record_clear(hwnd);
    return hwnd;
}

inline LRESULT Send(HWND hwnd, UINT msg, int64_t value) {
    return SendMessage(hwnd, msg, 0, static_cast<LPARAM>(value));
}

inline void SetRange(HWND hwnd, int32_t min, int32_t max) {
    Send(hwnd, QVBM_SETMIN, min);
    Send(hwnd, QVBM_SETMAX, max);
}

inline int32_t Pos(HWND hwnd) { return static_cast<int32_t>(GetWindowLong(hwnd, QVBW_POS)); }
inline int16_t LastPct(HWND hwnd) { return static_cast<int16_t>(GetWindowWord(hwnd, QVBW_LASTPCT)); }

// The recording since the last look, then cleared.
inline std::string Take(HWND hwnd) {
    std::string s = qv_record_text(hwnd);
    qv_record_clear(hwnd);
    return s;
}

// Makes the window paint through WM_PAINT and returns what it drew.
inline std::string PaintNow(HWND hwnd) {
    qv_record_clear(hwnd);
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
    return Take(hwnd);
}

inline constexpr const char *kFramePen = "pen(0,1,#404040)";
inline constexpr const char *kBarPen = "pen(0,3,#000000)";
inline constexpr const char *kBoldFont = "font(13,700,DejaVu Sans)";

// The recording of one painting between `open` and `close` ("BeginPaint"
// and "EndPaint", or "GetDC" and "ReleaseDC"): client c, track t, the bar
// edge x if a bar is drawn, the text if it is shown.
inline std::string PaintTrace(RECT c, RECT t, std::optional<int> x, const char *text,
                              const char *open = "BeginPaint", const char *close = "EndPaint") {
    auto pt = [](const char *op, int a, int b) {
        return std::string(op) + " " + std::to_string(a) + " " + std::to_string(b) + "\n";
    };
    std::string s = std::string(open) + "\n";
    s += "SaveDC\n";
    s += "SelectObject LTGRAY_BRUSH\n";
    s += "SelectObject BLACK_PEN\n";
    s += "Rectangle " + std::to_string(c.left) + " " + std::to_string(c.top) + " " +
         std::to_string(c.right) + " " + std::to_string(c.bottom) + "\n";
    s += std::string("SelectObject ") + kFramePen + "\n";
    s += pt("MoveTo", t.left, t.bottom) + pt("LineTo", t.left, t.top) + pt("LineTo", t.right, t.top);
    s += "SelectObject WHITE_PEN\n";
    s += pt("MoveTo", t.left, t.bottom) + pt("LineTo", t.right, t.bottom) + pt("LineTo", t.right, t.top);
    if (x) {
        s += pt("MoveTo", t.left, t.bottom) + pt("LineTo", t.left, t.top) + pt("LineTo", *x, t.top);
        s += pt("MoveTo", t.left + 1, t.bottom - 1) + pt("LineTo", t.left + 1, t.top + 1) +
             pt("LineTo", *x - 1, t.top + 1);
        s += std::string("SelectObject ") + kBarPen + "\n";
        s += pt("MoveTo", t.left + 1, t.bottom) + pt("LineTo", *x, t.bottom) + pt("LineTo", *x, t.top);
    }
    if (text != nullptr) {
        s += std::string("SelectObject ") + kBoldFont + "\n";
        s += "SetBkMode TRANSPARENT\n";
        s += std::string("DrawText \"") + text + "\" -1 " + std::to_string(c.left) + " " +
             std::to_string(c.top) + " " + std::to_string(c.right) + " " + std::to_string(c.bottom) +
             " 0x25\n";
    }
    s += "RestoreDC -1\n";
    s += std::string(close) + "\n";
    return s;
}

// The same painting as the immediate repaint of QVBM_SETPOS draws it.
inline std::string RepaintTrace(RECT c, RECT t, std::optional<int> x, const char *text) {
    return PaintTrace(c, t, x, text, "GetDC", "ReleaseDC");
}

inline constexpr RECT kClient{0, 0, 200, 20};
inline constexpr RECT kTrack{4, 4, 196, 16};

}  // namespace bartest

#endif
