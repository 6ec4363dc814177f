// bar_bench.cpp - QVBM_SETPOS sent to a QVBar window, as a host sends it,
// with the class registered by loading QVBAR through the loader: a change
// of position that needs no repaint (the percentage stays the same), and one
// that repaints at once, on no device, on the recording device and on the
// raster device (200 x 20 pixels, text shown), and to the X server and
// back: the same repaint presented in an X window, with the round trip
// that puts it on the screen before the message returns, on one
// connection (only when DISPLAY names a server; skipped otherwise).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include <qv/qvbar.h>
#include <qv/qvplatform.h>

namespace {

HWND make_bar(unsigned devices, int32_t min, int32_t max) {
    static HINSTANCE lib = LoadLibrary("QVBAR");
    if (lib == 0) {
        std::fprintf(stderr, "qv-bench: cannot load QVBAR\n");
        std::exit(1);
    }
    const HWND hwnd = CreateWindow(QVBAR_CLASS, "", WS_CHILD | WS_VISIBLE | 1, 0, 0, 200, 20, 0, 0, lib, nullptr);
    if (hwnd == 0) {
        std::fprintf(stderr, "qv-bench: cannot create a QVBar window\n");
        std::exit(1);
    }
    qv_window_set_devices(hwnd, devices);
    SendMessage(hwnd, QVBM_SETMIN, 0, min);
    SendMessage(hwnd, QVBM_SETMAX, 0, max);
    return hwnd;
}

// Positions 500000 and 500001 of 0..1000000 are both 50 %: each message
// stores a new position and computes the percentage, and paints nothing.
void setpos_no_repaint(benchmark::State &state) {
    const HWND hwnd = make_bar(QV_DEVICE_RECORD, 0, 1000000);
    SendMessage(hwnd, QVBM_SETPOS, 0, 500000);
    LPARAM pos = 500000;
    for (auto _ : state) {
        pos ^= 1;
        benchmark::DoNotOptimize(SendMessage(hwnd, QVBM_SETPOS, 0, pos));
    }
    DestroyWindow(hwnd);
}
BENCHMARK(setpos_no_repaint)->Name("bar/SETPOS_no_repaint");

// Positions 37 and 38 of 0..100: every message repaints the whole control.
void setpos_repaint(benchmark::State &state, unsigned devices) {
    const HWND hwnd = make_bar(devices, 0, 100);
    LPARAM pos = 37;
    unsigned n = 0;
    for (auto _ : state) {
        pos ^= 3;  // 37 <-> 38
        benchmark::DoNotOptimize(SendMessage(hwnd, QVBM_SETPOS, 0, pos));
        // The recording device keeps every call; its log is emptied now and
        // then (a small share of the time measured).
        if ((++n & 255) == 0 && (devices & QV_DEVICE_RECORD)) qv_record_clear(hwnd);
    }
    DestroyWindow(hwnd);
}
BENCHMARK_CAPTURE(setpos_repaint, none, 0u)->Name("bar/SETPOS_repaint_no_device");
BENCHMARK_CAPTURE(setpos_repaint, recording, QV_DEVICE_RECORD)->Name("bar/SETPOS_repaint_recording");
BENCHMARK_CAPTURE(setpos_repaint, raster, QV_DEVICE_RASTER)->Name("bar/SETPOS_repaint_raster");

// The display connection and the bar's X window are made on the case's
// first entry and kept until the process ends, so that each run measures the
// repaints and their round trips, not a new connection. bench/ratios.py
// runs this case alone, in a qv-bench of its own under a private X server,
// since windows made while the display is open are X windows.
struct DisplayBar {
    const char *why = nullptr;
    HWND hwnd = 0;
    DisplayBar() {
        if (qv_display_open(&why) != 1) {
            if (why == nullptr) why = "no display";
            return;
        }
        static HINSTANCE lib = LoadLibrary("QVBAR");
        hwnd = CreateWindow(QVBAR_CLASS, "bench", WS_POPUP | WS_VISIBLE | 1, 0, 0, 200, 20, 0, 0, lib, nullptr);
        SendMessage(hwnd, QVBM_SETMIN, 0, 0);
        SendMessage(hwnd, QVBM_SETMAX, 0, 100);
        MSG m;
        qv_display_sync();
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    }
};

void setpos_repaint_display(benchmark::State &state) {
    static DisplayBar bar;
    if (bar.hwnd == 0) {
        state.SkipWithError(bar.why);
        for (auto _ : state) {
        }
        return;
    }
    LPARAM pos = 37;
    for (auto _ : state) {
        pos ^= 3;
        benchmark::DoNotOptimize(SendMessage(bar.hwnd, QVBM_SETPOS, 0, pos));
    }
}
BENCHMARK(setpos_repaint_display)->Name("bar/SETPOS_repaint_display");

}  // namespace
