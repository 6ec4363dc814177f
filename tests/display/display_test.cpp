// display_test.cpp - the platform on a private Xvfb: a QVBar in a
// top-level X window shows exactly the raster device's pixels (read back
// from the server through a second connection), after its paint through
// the queue, after each QVBM_SETPOS of a host that dispatches nothing,
// after a resize and after an overlapping window went away; timers fire in
// their order while GetMessage also waits on the display; WM_CLOSE from
// the window manager's protocol destroys; a thousand windows leave no X
// windows and no drawing objects behind.
#include <gtest/gtest.h>
#include <png.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <qv/qvbar.h>
#include <qv/qvctl.h>
#include <qv/qvplatform.h>

#include "platform/test_hooks.h"
#include "tests/display/xprobe.h"

namespace {

int g_paints = 0;  // WM_PAINT messages dispatched by pump()

// Dispatches until the queue stays empty across a round trip to the server.
void pump() {
    for (int quiet = 0; quiet < 2;) {
        qv_display_sync();
        MSG m;
        bool any = false;
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
            any = true;
            if (m.message == WM_PAINT)
                ++g_paints;
            DispatchMessage(&m);
        }
        quiet = any ? 0 : quiet + 1;
    }
}

std::vector<uint8_t> raster_of(HWND h, int *w, int *hh) {
    const uint8_t *px = qv_raster_pixels(h, w, hh);
    return px ? std::vector<uint8_t>(px, px + static_cast<size_t>(*w) * *hh * 3) : std::vector<uint8_t>{};
}

std::vector<uint8_t> screen_of(HWND h, int w, int hh) {
    std::vector<uint8_t> rgb;
    EXPECT_TRUE(xprobe::read(qv_display_window(h), w, hh, rgb));
    return rgb;
}

std::vector<uint8_t> golden(const std::string &name) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    std::vector<uint8_t> rgb;
    const std::string path = std::string(QV_BAR_DATA_DIR) + "/" + name + ".png";
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return rgb;
    image.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr);
    png_image_free(&image);
    return rgb;
}

// The number of windows once the server has let go of those of a
// connection closed just before (it does so in its own time): `expected`
// as soon as it is seen (within three seconds), or, with -1, the count
// once it has stayed the same for three readings 100 ms apart.
int settled_windows(int expected = -1) {
    int last = xprobe::count_windows(), same = 0;
    for (int i = 0; i < 30 && last != expected && (expected >= 0 || same < 3); ++i) {
        usleep(100000);
        const int now = xprobe::count_windows();
        same = now == last ? same + 1 : 0;
        last = now;
    }
    return last;
}

class Display : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const char *why = nullptr;
        ASSERT_EQ(qv_display_open(&why), 1) << (why ? why : "");
        ASSERT_TRUE(xprobe::open());
        lib_ = LoadLibrary("QVBAR");
        ASSERT_NE(lib_, 0);
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.hbrBackground = GetStockObject(LTGRAY_BRUSH);
        wc.lpszClassName = "DisplayHost";
        ASSERT_NE(RegisterClass(&wc), 0);
    }
    static HWND bar(DWORD style, int16_t x, int16_t y, int16_t cx = 200, int16_t cy = 20) {
        HWND h = CreateWindow(QVBAR_CLASS, "bar", WS_POPUP | WS_VISIBLE | style, x, y, cx, cy, 0, 0, 0, nullptr);
        EXPECT_NE(h, 0);
        EXPECT_NE(qv_display_window(h), 0u);
        SendMessage(h, QVBM_SETMIN, 0, 0);
        SendMessage(h, QVBM_SETMAX, 0, 100);
        return h;
    }
    static inline HINSTANCE lib_ = 0;
};

TEST_F(Display, TheScreenShowsTheRasterBitForBit) {
    const struct {
        DWORD style;
        int32_t pos;
        const char *picture;
    } cases[] = {{1, 0, "bar-0-text"}, {1, 37, "bar-37-text"}, {1, 100, "bar-100-text"}, {0, 0, "bar-0"}, {0, 37, "bar-37"}, {0, 100, "bar-100"}};
    for (const auto &c : cases) {
        HWND h = bar(c.style, 10, 10);
        SendMessage(h, QVBM_SETPOS, 0, c.pos);
        pump();
        int w = 0, hh = 0;
        std::vector<uint8_t> raster = raster_of(h, &w, &hh);
        ASSERT_EQ(w, 200);
        EXPECT_TRUE(screen_of(h, w, hh) == raster) << c.picture;
        EXPECT_TRUE(raster == golden(c.picture)) << c.picture << ": the raster device's own picture";
        // A resize: the class redraws everything, the screen follows.
        MoveWindow(h, 10, 10, 260, 30, FALSE);
        pump();
        raster = raster_of(h, &w, &hh);
        ASSERT_EQ(w, 260);
        ASSERT_EQ(hh, 30);
        EXPECT_TRUE(screen_of(h, w, hh) == raster) << c.picture << " resized";
        DestroyWindow(h);
    }
}

TEST_F(Display, AHostThatDispatchesNothingSeesEachPositionOnTheScreen) {
    HWND h = bar(1, 40, 60);
    pump();  // the first paint, after the window appeared
    char title[16] = "";
    ASSERT_TRUE(xprobe::name(qv_display_window(h), title, sizeof title));
    EXPECT_STREQ(title, "bar");
    int w = 0, hh = 0;
    for (int32_t pos = 1; pos <= 100; pos += 11) {
        SendMessage(h, QVBM_SETPOS, 0, pos);  // repaints through GetDC, nothing dispatched
        EXPECT_TRUE(screen_of(h, 200, 20) == raster_of(h, &w, &hh)) << "position " << pos;
        EXPECT_EQ(static_cast<int16_t>(GetWindowWord(h, QVBW_LASTPCT)), pos);
    }
    DestroyWindow(h);
}

TEST_F(Display, AnOverlappingWindowMovedAwayLeadsToPaintThroughTheQueue) {
    HWND h = bar(1, 300, 300);
    SendMessage(h, QVBM_SETPOS, 0, 50);
    pump();
    int w = 0, hh = 0;
    const std::vector<uint8_t> whole = raster_of(h, &w, &hh);
    ASSERT_TRUE(screen_of(h, 200, 20) == whole);
    const uint32_t cover = xprobe::cover(350, 295, 60, 40);
    xprobe::move(cover, 900, 900);
    g_paints = 0;
    pump();
    EXPECT_GE(g_paints, 1) << "the exposed part asked for WM_PAINT";
    EXPECT_TRUE(screen_of(h, 200, 20) == whole) << "the bar is whole again";
    xprobe::destroy(cover);
    DestroyWindow(h);
}

TEST_F(Display, TimersFireInOrderWhileGetMessageWaitsOnTheDisplay) {
    HWND h = bar(1, 500, 10);  // its Expose arrives while the timers run
    const UINT a = SetTimer(0, 0, 45, nullptr), b = SetTimer(0, 0, 15, nullptr), c = SetTimer(0, 0, 30, nullptr);
    std::vector<WPARAM> fired;
    MSG m;
    while (fired.size() < 3 && GetMessage(&m, 0, 0, 0)) {
        if (m.message == WM_TIMER && m.hwnd == 0) {
            fired.push_back(m.wParam);
            KillTimer(0, static_cast<UINT>(m.wParam));
        } else {
            DispatchMessage(&m);
        }
    }
    EXPECT_EQ(fired, (std::vector<WPARAM>{b, c, a}));
    pump();
    int w = 0, hh = 0;
    EXPECT_TRUE(screen_of(h, 200, 20) == raster_of(h, &w, &hh)) << "painted through the same loop";
    DestroyWindow(h);
}

TEST_F(Display, CloseFromTheWindowManagerDestroysTheWindow) {
    HWND host = CreateWindow("DisplayHost", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 120, 60, 0, 0, 0, nullptr);
    HWND child = CreateWindow(QVBAR_CLASS, "", WS_CHILD | WS_VISIBLE | 1, 10, 20, 100, 20, host, 0, 0, nullptr);
    ASSERT_NE(qv_display_window(child), 0u);
    pump();
    const int before = xprobe::count_windows();
    xprobe::close(qv_display_window(host));
    pump();
    EXPECT_FALSE(IsWindow(host));
    EXPECT_FALSE(IsWindow(child));
    xprobe::sync();
    EXPECT_EQ(xprobe::count_windows(), before - 2);
}

TEST_F(Display, AThousandWindowsLeaveNothingBehind) {
    pump();
    const int windows = xprobe::count_windows();
    const int objects = qv_gdi_live_objects();
    for (int i = 0; i < 1000; ++i) {
        HWND host = CreateWindow("DisplayHost", "host", WS_OVERLAPPEDWINDOW | (i % 2 ? WS_VISIBLE : 0), 0, 0, 50,
                                 30, 0, 0, 0, nullptr);
        HWND child = CreateWindow(QVBAR_CLASS, "", WS_CHILD | WS_VISIBLE | 1, 2, 2, 40, 20, host, 0, 0, nullptr);
        ASSERT_NE(child, 0);
        SendMessage(child, QVBM_SETPOS, 0, i % 101);
        if (i % 100 == 0)
            pump();
        DestroyWindow(host);
    }
    pump();
    xprobe::sync();
    EXPECT_EQ(xprobe::count_windows(), windows);
    EXPECT_EQ(qv_gdi_live_objects(), objects);
}

TEST_F(Display, AfterCloseWindowsAreHeadlessUntilTheDisplayOpensAgain) {
    HWND shown = bar(1, 0, 0);
    pump();
    const int before = xprobe::count_windows();
    qv_display_close();
    EXPECT_EQ(settled_windows(before - 1), before - 1) << "its X window went with the connection";
    EXPECT_EQ(qv_display_window(shown), 0u);
    SendMessage(shown, QVBM_SETPOS, 0, 60);  // draws on its raster alone
    EXPECT_EQ(static_cast<int16_t>(GetWindowWord(shown, QVBW_LASTPCT)), 60);
    HWND headless = CreateWindow(QVBAR_CLASS, "", WS_POPUP | WS_VISIBLE | 1, 0, 0, 50, 20, 0, 0, 0, nullptr);
    EXPECT_EQ(qv_display_window(headless), 0u);
    ASSERT_EQ(qv_display_open(nullptr), 1);
    HWND again = bar(1, 0, 0);
    pump();
    int w = 0, hh = 0;
    EXPECT_TRUE(screen_of(again, 200, 20) == raster_of(again, &w, &hh));
    DestroyWindow(shown);
    DestroyWindow(headless);
    DestroyWindow(again);
}

// Template 100 on the screen: the dialog's top-level X window with its
// controls as subwindows shows the picture the raster devices drew,
// which is the expected picture of the dialog; WM_DELETE_WINDOW from the
// window manager becomes IDCANCEL.
int g_cancels = 0;
BOOL CountCancel(HWND, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_COMMAND && wParam == IDCANCEL)
        ++g_cancels;
    return msg == WM_INITDIALOG;  // the focus to the first WS_TABSTOP control
}

TEST_F(Display, Template100OnTheScreenIsItsPicture) {
    qv_loader_add_module(QVCTL_MODULE, "libqvctl.so.1");
    HINSTANCE ctl = LoadLibrary(QVCTL_MODULE);
    ASSERT_NE(ctl, 0);
    const int windows = settled_windows();
    HWND d = CreateDialog(lib_, MAKEINTRESOURCE(QVBAR_DIALOG_ID), 0, CountCancel);
    ASSERT_NE(d, 0) << qv_dialog_error();
    ASSERT_NE(qv_display_window(d), 0u);
    qv_display_sync();
    EXPECT_EQ(xprobe::count_windows(), windows + 8) << "the dialog and its seven controls";
    ShowWindow(d, SW_SHOW);
    pump();
    RECT r;
    GetClientRect(d, &r);
    std::vector<uint8_t> picture(static_cast<size_t>(r.right) * r.bottom * 3);
    ASSERT_EQ(qv_window_picture(d, picture.data(), r.right, r.bottom), 1);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, 101));
    EXPECT_TRUE(screen_of(d, r.right, r.bottom) == picture) << "the screen shows the dialog's picture";
    qv_write_png(QV_DISPLAY_ACTUAL_DIR "/dialog-100-screen.png", picture.data(), r.right, r.bottom);
    EXPECT_TRUE(picture == golden("dialog-100")) << "the expected picture of template 100; this run's is "
                                                 << QV_DISPLAY_ACTUAL_DIR "/dialog-100-screen.png";
    g_cancels = 0;
    xprobe::close(qv_display_window(d));
    pump();
    EXPECT_EQ(g_cancels, 1) << "closing the window is IDCANCEL";
    EXPECT_TRUE(IsWindow(d)) << "the dialog's procedure decides what Cancel does";
    DestroyWindow(d);
    qv_display_sync();
    EXPECT_EQ(settled_windows(windows), windows);
    FreeLibrary(ctl);
}

}  // namespace
