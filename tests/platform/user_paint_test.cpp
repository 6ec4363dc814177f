// The paint cycle: invalidation, UpdateWindow, BeginPaint/EndPaint, the
// default erase and paint handling, GetDC/ReleaseDC, MoveWindow.
#include <gtest/gtest.h>

#include <string>

#include "qv/qvplatform.h"

namespace {

// The two counters are raised only in painting_proc and zeroed in SetUp. A test that needs a later
// starting point, such as the MoveWindow one, resets g_paints itself.
int g_paints = 0;
int g_erases = 0;
// Holds what the latest BeginPaint filled in, so a test can still read rcPaint and fErase after
// UpdateWindow has returned.
PAINTSTRUCT g_ps{};

// BeginPaint sends WM_ERASEBKGND back into this procedure, so g_erases rises while the WM_PAINT
// branch is still running. BeginPaint also validates the window; without it the next UpdateWindow
// would paint again.
LRESULT painting_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT) {
        ++g_paints;
        BeginPaint(h, &g_ps);
        EndPaint(h, &g_ps);
        return 0;
    }
    if (m == WM_ERASEBKGND)
        ++g_erases;
    return DefWindowProc(h, m, w, l);
}

class Paint : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WNDCLASS wc{};
        wc.lpfnWndProc = painting_proc;
        wc.lpszClassName = "PaintCounter";
        ASSERT_NE(RegisterClass(&wc), 0);
        WNDCLASS brushed{};
        brushed.lpfnWndProc = DefWindowProc;
        brushed.hbrBackground = GetStockObject(BLACK_BRUSH);
        brushed.lpszClassName = "BlackBackground";
        ASSERT_NE(RegisterClass(&brushed), 0);
    }
    void SetUp() override {
        g_paints = g_erases = 0;
        // A window takes its devices from the defaults when it is created, so this must come
        // before CreateWindow. The recorder supplies qv_record_text and the raster supplies
        // qv_raster_pixels.
        qv_set_default_devices(QV_DEVICE_RECORD | QV_DEVICE_RASTER);
    }
    void TearDown() override { qv_set_default_devices(QV_DEVICE_RASTER); }
};

TEST_F(Paint, UpdateWindowPaintsOnlyAnInvalidWindow) {
    HWND h = CreateWindow("PaintCounter", "", 0, 0, 0, 50, 20, 0, 0, 0, nullptr);
    ASSERT_NE(h, 0);
    EXPECT_TRUE(UpdateWindow(h));  // a new window needs painting
    EXPECT_EQ(g_paints, 1);
    EXPECT_EQ(g_erases, 1);
    EXPECT_TRUE(g_ps.fErase) << "no class brush: nothing erased, DefWindowProc returned 0";
    EXPECT_EQ(g_ps.rcPaint.right, 50);
    UpdateWindow(h);
    EXPECT_EQ(g_paints, 1) << "validated by BeginPaint";
    RECT part{5, 5, 10, 10};
    // FALSE asks for no erase, so the next paint raises g_paints to 2 while g_erases stays at 1.
    InvalidateRect(h, &part, FALSE);
    UpdateWindow(h);
    EXPECT_EQ(g_paints, 2);
    EXPECT_EQ(g_erases, 1);
    EXPECT_EQ(g_ps.rcPaint.left, 5);
    EXPECT_EQ(g_ps.rcPaint.bottom, 10);
    EXPECT_EQ(std::string(qv_record_text(h)), "BeginPaint\nEndPaint\nBeginPaint\nEndPaint\n");
    DestroyWindow(h);
}

TEST_F(Paint, DefaultEraseFillsWithTheClassBrushAndDefaultPaintValidates) {
    HWND h = CreateWindow("BlackBackground", "", 0, 0, 0, 4, 3, 0, 0, 0, nullptr);
    ASSERT_NE(h, 0);
    UpdateWindow(h);
    EXPECT_EQ(std::string(qv_record_text(h)), "BeginPaint\nFillRect 0 0 4 3 BLACK_BRUSH\nEndPaint\n");
    int w = 0, hh = 0;
    const uint8_t *px = qv_raster_pixels(h, &w, &hh);
    ASSERT_NE(px, nullptr);
    // Three bytes per pixel: 4 by 3 pixels give 36 bytes, and black makes each of them 0.
    for (int i = 0; i < w * hh * 3; ++i)
        ASSERT_EQ(px[i], 0);
    // With the recording emptied, a second paint would show up as new text. None comes, because
    // the default handling of WM_PAINT validated the window.
    qv_record_clear(h);
    UpdateWindow(h);
    EXPECT_STREQ(qv_record_text(h), "");
    DestroyWindow(h);
}

TEST_F(Paint, GetDCAndReleaseDCPairUp) {
    HWND a = CreateWindow("PaintCounter", "", 0, 0, 0, 5, 5, 0, 0, 0, nullptr);
    HWND b = CreateWindow("PaintCounter", "", 0, 0, 0, 5, 5, 0, 0, 0, nullptr);
    HDC dc = GetDC(a);
    ASSERT_NE(dc, 0);
    EXPECT_EQ(ReleaseDC(b, dc), 0) << "not b's context";
    PAINTSTRUCT ps{};
    // The structure carries a context from GetDC, not from BeginPaint. EndPaint refuses it and
    // leaves it open, so the ReleaseDC that follows still succeeds.
    ps.hdc = dc;
    EXPECT_FALSE(EndPaint(a, &ps)) << "not a paint context";
    EXPECT_EQ(ReleaseDC(a, dc), 1);
    EXPECT_EQ(ReleaseDC(a, dc), 0);
    EXPECT_FALSE(Rectangle(dc, 0, 0, 5, 5)) << "a released context draws nothing";
    EXPECT_EQ(std::string(qv_record_text(a)), "GetDC\nReleaseDC\n");
    HDC open = GetDC(b);
    DestroyWindow(b);
    EXPECT_FALSE(Rectangle(open, 0, 0, 5, 5)) << "the context went with its window";
    DestroyWindow(a);
}

TEST_F(Paint, MoveWindowResizesClientAndRasterAndRepaints) {
    HWND h = CreateWindow("PaintCounter", "", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
    UpdateWindow(h);
    g_paints = 0;
    // TRUE repaints before MoveWindow returns, so g_paints reaches 1 without a call to
    // UpdateWindow.
    EXPECT_TRUE(MoveWindow(h, 3, 4, 30, 7, TRUE));
    RECT r{};
    GetClientRect(h, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 30);
    EXPECT_EQ(r.bottom, 7);
    int w = 0, hh = 0;
    EXPECT_NE(qv_raster_pixels(h, &w, &hh), nullptr);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(hh, 7);
    EXPECT_EQ(g_paints, 1);
    MoveWindow(h, 0, 0, -5, 2, FALSE);
    GetClientRect(h, &r);
    EXPECT_EQ(r.right, 0) << "a negative size gives an empty client area";
    EXPECT_EQ(g_paints, 1);
    DestroyWindow(h);
}

TEST(Rects, InflateAndSet) {
    RECT r;
    ASSERT_TRUE(SetRect(&r, 0, 0, 200, 20));
    // Negative amounts shrink each side: 0 + 4 = 4 on the left and top, 200 - 4 = 196 on the
    // right, 20 - 4 = 16 at the bottom.
    InflateRect(&r, -4, -4);
    EXPECT_EQ(r.left, 4);
    EXPECT_EQ(r.top, 4);
    EXPECT_EQ(r.right, 196);
    EXPECT_EQ(r.bottom, 16);
    SetRect(&r, 0, 0, 6, 6);
    // Shrinking a width of 6 by 4 on both sides crosses the edges: left is 4 and right is 2. The
    // result is neither clamped nor swapped back into order.
    InflateRect(&r, -4, -4);
    EXPECT_EQ(r.left, 4);
    EXPECT_EQ(r.right, 2);
    EXPECT_FALSE(InflateRect(nullptr, 1, 1));
}

}  // namespace
