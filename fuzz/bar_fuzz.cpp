// bar_fuzz - the progress bar's window procedure with arbitrary message
// sequences: any message number, wParam and lParam, any range and position,
// on a QVBar window of any creation style and client size that draws on the
// recording device.
// Checked after each message: QVBM_SETMIN and QVBM_SETMAX store the low 32
// bits of lParam, QVBM_SETPOS stores the value clamped as the control
// clamps it (minimum first, maximum last), the results the control gives
// for its own messages, and the percentage against a model on the 48-bit
// primitives; after destruction, no drawing object is left behind. A
// runtime error of the 48-bit primitives inside the control is a finding.
//
// Input: style (32 bits), client width and height (8 bits each), a shape
// byte (bit 1: negative width), then messages of 11 bytes: a selector byte, message number (16
// bits), wParam (32 bits), lParam (32 bits). WM_SETTEXT and WM_GETTEXT get
// a pointer to a text or buffer of the target's own in lParam.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <qv/qvbar.h>
#include <qv/qvplatform.h>

#include "fuzz/fuzz_check.h"
#include "math/real48/raise.h"
#include "math/real48/real48.h"
#include "platform/test_hooks.h"
#include "progress/bar.h"

using qv::fuzz::Input;

namespace {

// Messages a host or the platform sends; the selector picks one of them
// most of the time and a raw number otherwise.
constexpr UINT kMessages[] = {QVBM_SETMIN, QVBM_SETMAX, QVBM_SETPOS, QVBM_SETPOS, QVBM_SETPOS,
                              WM_PAINT, WM_ERASEBKGND, WM_NCHITTEST, WM_USER, WM_USER + 4,
                              WM_SIZE, WM_NULL, WM_DESTROY};

void on_runtime_error(int code, const char *text) {
    std::fprintf(stderr, "runtime error %d inside the control: %s\n", code, text);
    std::abort();
}

int32_t low32(LPARAM v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// The percentage as the control computes it within the 32-bit limits:
// round((100 / range) * offset) on 48-bit reals; 0 for an empty range.
bool model_percent(int32_t pos, int32_t min, int32_t max, int16_t *out) {
    const int64_t range = int64_t{max} - min, offset = int64_t{pos} - min;
    if (range == 0) {
        *out = 0;
        return true;
    }
    if (range < INT32_MIN || range > INT32_MAX || offset < INT32_MIN || offset > INT32_MAX) return false;
    namespace r = qv::real48;
    const r::Real q = r::div(r::kHundred, r::from_int(static_cast<int32_t>(range)));
    const r::Real p = r::mul(q, r::from_int(static_cast<int32_t>(offset)));
    const double v = r::to_double(p);
    if (v <= -2147483648.5 || v >= 2147483647.5) return false;  // saturated by the control
    const int32_t n = r::round(p);
    if (n < INT16_MIN || n > INT16_MAX) return false;
    *out = static_cast<int16_t>(n);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    qv::real48::set_raise_hook(on_runtime_error);
    qv::bar::BarInit(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Input in(data, size);
    const auto style = in.take<uint32_t>();
    int16_t cx = in.byte(), cy = in.byte();
    if (in.byte() & 2) cx = static_cast<int16_t>(-cx);  // a client area narrower than the track

    const int live = qv_gdi_live_objects();
    qv_set_default_devices(QV_DEVICE_RECORD);
    const HWND hwnd = CreateWindow(QVBAR_CLASS, "", style, 0, 0, cx, cy, 0, 0, 1, nullptr);
    QV_FUZZ_CHECK(hwnd != 0);
    QV_FUZZ_CHECK(GetWindowWord(hwnd, QVBW_SHOWTEXT) == LOWORD(style));
    QV_FUZZ_CHECK(GetWindowLong(hwnd, QVBW_MIN) == 0 && GetWindowLong(hwnd, QVBW_MAX) == 100);
    QV_FUZZ_CHECK(GetWindowLong(hwnd, QVBW_POS) == 0);

    for (int n = 0; in.remaining() >= 11 && n < 64; ++n) {
        const uint8_t sel = in.byte();
        UINT msg = in.take<uint16_t>();
        WPARAM wp = in.take<uint32_t>();
        LPARAM lp = static_cast<LPARAM>(in.take<int32_t>()) * ((sel & 0x80) ? 65537 : 1);
        if (sel < 0xC0) msg = kMessages[sel % (sizeof kMessages / sizeof kMessages[0])];
        // Creation and the last message of a window come from the platform
        // only (WM_CREATE carries a pointer).
        if (msg == WM_CREATE || msg == WM_NCCREATE || msg == WM_NCDESTROY || msg == WM_DESTROY) continue;
        // The text messages carry a pointer, as a host sends them: a text of
        // wParam's four bytes, or a buffer of at most 64 bytes.
        char text[5] = {}, buffer[64];
        if (msg == WM_SETTEXT) {
            for (int i = 0; i < 4; ++i) text[i] = static_cast<char>(wp >> (8 * i));
            lp = reinterpret_cast<LPARAM>(text);
        } else if (msg == WM_GETTEXT) {
            wp %= sizeof buffer + 1;
            lp = reinterpret_cast<LPARAM>(buffer);
        }

        const int32_t min = GetWindowLong(hwnd, QVBW_MIN), max = GetWindowLong(hwnd, QVBW_MAX);
        const LRESULT res = SendMessage(hwnd, msg, wp, lp);
        if (msg == WM_CLOSE) {
            // The default answer to a close request destroys the window,
            // and with it the control's drawing objects.
            QV_FUZZ_CHECK(res == 0 && !IsWindow(hwnd));
            QV_FUZZ_CHECK(qv_gdi_live_objects() == live);
            return 0;
        }
        switch (msg) {
        case QVBM_SETMIN:
            QV_FUZZ_CHECK(res == 0 && GetWindowLong(hwnd, QVBW_MIN) == low32(lp));
            break;
        case QVBM_SETMAX:
            QV_FUZZ_CHECK(res == 0 && GetWindowLong(hwnd, QVBW_MAX) == low32(lp));
            break;
        case QVBM_SETPOS: {
            int32_t v = low32(lp);
            if (min > v) v = min;
            if (max < v) v = max;
            QV_FUZZ_CHECK(res == 0 && GetWindowLong(hwnd, QVBW_POS) == v);
            break;
        }
        case WM_NCHITTEST: QV_FUZZ_CHECK(res == -1); break;
        case WM_GETTEXT: QV_FUZZ_CHECK(res >= 0 && (wp == 0 ? res == 0 : static_cast<WPARAM>(res) < wp)); break;
        case WM_ERASEBKGND: QV_FUZZ_CHECK(res == 0); break;
        case WM_PAINT: {
            QV_FUZZ_CHECK(res == 0);
            int16_t want;
            const int32_t pos = GetWindowLong(hwnd, QVBW_POS);
            if (LOWORD(style) != 0 && model_percent(pos, min, max, &want))
                QV_FUZZ_CHECK(static_cast<int16_t>(GetWindowWord(hwnd, QVBW_LASTPCT)) == want);
            break;
        }
        default: break;
        }
        if (LOWORD(style) == 0) QV_FUZZ_CHECK(GetWindowWord(hwnd, QVBW_LASTPCT) == 0);
    }
    QV_FUZZ_CHECK(DestroyWindow(hwnd));
    QV_FUZZ_CHECK(!IsWindow(hwnd));
    QV_FUZZ_CHECK(qv_gdi_live_objects() == live);
    return 0;
}
