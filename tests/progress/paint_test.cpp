// paint_test.cpp - what a progress bar draws, call for call, on the
// recording device: the whole picture at the client rectangles and ranges
// of the edge-case tables, the text shown and hidden, and the mends for
// empty ranges and positions far outside a changed range.
//
// GetClientRect is replaced in this program, for one chosen window, by a
// client rectangle that does not start at (0, 0), which the stand-in's
// windows never have; every other call goes to the platform.
#include <dlfcn.h>

#include <limits>
#include <optional>

#include "tests/progress/bar_fixture.h"

namespace {

// While this is 0 no window is diverted. A test that sets it must put it back to 0, or a later
// window given the same handle would get the wrong rectangle.
HWND g_offset_window = 0;
RECT g_offset_client{};

}  // namespace

// Being defined in the program, this symbol is found before the platform library's, so dynamically
// bound calls from other libraries land here too. C linkage keeps the name identical to the one it
// replaces.
extern "C" BOOL GetClientRect(HWND hwnd, RECT *rect) {
    using Fn = BOOL (*)(HWND, RECT *);
    // RTLD_NEXT looks in the objects loaded after this one and so finds the platform's function; a
    // plain lookup would return this one and recurse. It is resolved once, on the first call.
    static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "GetClientRect"));
    // Without the test for 0, a call with a null handle would match the idle state of
    // g_offset_window.
    if (hwnd != 0 && hwnd == g_offset_window) {
        *rect = g_offset_client;
        return TRUE;
    }
    return real(hwnd, rect);
}

namespace {

using bartest::kClient;
using bartest::kTrack;
using bartest::MakeBar;
using bartest::PaintNow;
using bartest::PaintTrace;
using bartest::SetRange;

constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();

// At 0 % the trace has the frame, the sunken track (dark left and top, white bottom and right) and
// the text, but no bar lines. The track is the client rectangle drawn in by 4 on each side. 0x25
// is DT_CENTER, DT_VCENTER and DT_SINGLELINE.
TEST(BarPaint, ZeroPercentWholeTrace) {
    HWND h = MakeBar(WS_CHILD | WS_VISIBLE | 1);
    EXPECT_EQ(PaintNow(h),
              "BeginPaint\n"
              "SaveDC\n"
              "SelectObject LTGRAY_BRUSH\n"
              "SelectObject BLACK_PEN\n"
              "Rectangle 0 0 200 20\n"
              "SelectObject pen(0,1,#404040)\n"
              "MoveTo 4 16\n"
              "LineTo 4 4\n"
              "LineTo 196 4\n"
              "SelectObject WHITE_PEN\n"
              "MoveTo 4 16\n"
              "LineTo 196 16\n"
              "LineTo 196 4\n"
              "SelectObject font(13,700,DejaVu Sans)\n"
              "SetBkMode TRANSPARENT\n"
              "DrawText \"0 %\" -1 0 0 200 20 0x25\n"
              "RestoreDC -1\n"
              "EndPaint\n");
    DestroyWindow(h);
}

TEST(BarPaint, ThirtySevenPercentWholeTrace) {
    HWND h = MakeBar(WS_CHILD | WS_VISIBLE | 1);
    // The bar's right edge is the track's left plus its width times the share done, cut to an
    // integer: 4 + 192 * 37 / 100 = 4 + 71 = 75. The second highlight stops one pixel short of it,
    // at 74, and the thick pen then draws the lower and right edges.
    bartest::Send(h, QVBM_SETPOS, 37);
    EXPECT_EQ(PaintNow(h),
              "BeginPaint\n"
              "SaveDC\n"
              "SelectObject LTGRAY_BRUSH\n"
              "SelectObject BLACK_PEN\n"
              "Rectangle 0 0 200 20\n"
              "SelectObject pen(0,1,#404040)\n"
              "MoveTo 4 16\n"
              "LineTo 4 4\n"
              "LineTo 196 4\n"
              "SelectObject WHITE_PEN\n"
              "MoveTo 4 16\n"
              "LineTo 196 16\n"
              "LineTo 196 4\n"
              "MoveTo 4 16\n"
              "LineTo 4 4\n"
              "LineTo 75 4\n"
              "MoveTo 5 15\n"
              "LineTo 5 5\n"
              "LineTo 74 5\n"
              "SelectObject pen(0,3,#000000)\n"
              "MoveTo 5 16\n"
              "LineTo 75 16\n"
              "LineTo 75 4\n"
              "SelectObject font(13,700,DejaVu Sans)\n"
              "SetBkMode TRANSPARENT\n"
              "DrawText \"37 %\" -1 0 0 200 20 0x25\n"
              "RestoreDC -1\n"
              "EndPaint\n");
    EXPECT_EQ(bartest::LastPct(h), 37);
    DestroyWindow(h);
}

TEST(BarPaint, HundredPercentWholeTrace) {
    HWND h = MakeBar(WS_CHILD | WS_VISIBLE | 1);
    // The full bar ends at 4 + 192 = 196, exactly on the track's right edge.
    bartest::Send(h, QVBM_SETPOS, 100);
    EXPECT_EQ(PaintNow(h),
              "BeginPaint\n"
              "SaveDC\n"
              "SelectObject LTGRAY_BRUSH\n"
              "SelectObject BLACK_PEN\n"
              "Rectangle 0 0 200 20\n"
              "SelectObject pen(0,1,#404040)\n"
              "MoveTo 4 16\n"
              "LineTo 4 4\n"
              "LineTo 196 4\n"
              "SelectObject WHITE_PEN\n"
              "MoveTo 4 16\n"
              "LineTo 196 16\n"
              "LineTo 196 4\n"
              "MoveTo 4 16\n"
              "LineTo 4 4\n"
              "LineTo 196 4\n"
              "MoveTo 5 15\n"
              "LineTo 5 5\n"
              "LineTo 195 5\n"
              "SelectObject pen(0,3,#000000)\n"
              "MoveTo 5 16\n"
              "LineTo 196 16\n"
              "LineTo 196 4\n"
              "SelectObject font(13,700,DejaVu Sans)\n"
              "SetBkMode TRANSPARENT\n"
              "DrawText \"100 %\" -1 0 0 200 20 0x25\n"
              "RestoreDC -1\n"
              "EndPaint\n");
    DestroyWindow(h);
}

// x is the bar's right edge, with no value where no bar is drawn; a null text means that no text
// is drawn.
struct PaintCase {
    const char *what;
    int32_t min, max;
    int32_t pos;     // sent with QVBM_SETPOS after the range
    int16_t cx, cy;  // window size
    RECT c, t;       // expected client rectangle and track
    std::optional<int> x;
    const char *text;
};

TEST(BarPaint, EdgeCaseTable) {
    const RECT c1000{0, 0, 1000, 30}, t1000{4, 4, 996, 26};
    const RECT c6{0, 0, 6, 6}, t6{4, 4, 2, 2};
    const RECT c8{0, 0, 8, 8}, t8{4, 4, 4, 4};
    // The edge is cut down while the percentage is rounded: 3 of 200 gives 192 * 3 / 200 = 2.88,
    // so x = 6, but 1.5 % shows as 2 %. Halves don't all go one way, as 2.5 shows 3 and 62.5 shows
    // 62. With min 50 and max 10 the position ends at 10, and (10 - 50) / (10 - 50) is 100 %. A 6
    // x 6 client makes the track -2 wide, hence 4 - 1 = 3.
    const PaintCase cases[] = {
        {"0..3 at 1", 0, 3, 1, 200, 20, kClient, kTrack, 68, "33 %"},
        {"0..3 at 2", 0, 3, 2, 200, 20, kClient, kTrack, 132, "67 %"},
        {"0..200 at 1, collapsed bar", 0, 200, 1, 200, 20, kClient, kTrack, 4, "1 %"},
        {"0..200 at 3", 0, 200, 3, 200, 20, kClient, kTrack, 6, "2 %"},
        {"0..200 at 5", 0, 200, 5, 200, 20, kClient, kTrack, 8, "3 %"},
        {"0..24 at 15", 0, 24, 15, 200, 20, kClient, kTrack, 124, "62 %"},
        {"10..20 at 15", 10, 20, 15, 200, 20, kClient, kTrack, 100, "50 %"},
        {"-100..0 at -50", -100, 0, -50, 200, 20, kClient, kTrack, 100, "50 %"},
        {"min 50 max 10", 50, 10, 30, 200, 20, kClient, kTrack, 196, "100 %"},
        {"0..10^6 at 5*10^5", 0, 1000000, 500000, 200, 20, kClient, kTrack, 100, "50 %"},
        {"client 1000 x 30", 0, 100, 50, 1000, 30, c1000, t1000, 500, "50 %"},
        {"client 6 x 6", 0, 100, 50, 6, 6, c6, t6, 3, "50 %"},
        {"client 8 x 8", 0, 100, 50, 8, 8, c8, t8, 4, "50 %"},
        {"client 8 x 8, range 0..3", 0, 3, 1, 8, 8, c8, t8, 4, "33 %"},
    };
    for (const PaintCase &k : cases) {
        SCOPED_TRACE(k.what);
        HWND h = MakeBar(WS_CHILD | 1, k.cx, k.cy);
        // The range must be in place before the position, which is clamped to the range in force
        // when it is sent.
        SetRange(h, k.min, k.max);
        bartest::Send(h, QVBM_SETPOS, k.pos);
        EXPECT_EQ(PaintNow(h), PaintTrace(k.c, k.t, k.x, k.text));
        DestroyWindow(h);
    }
}

TEST(BarPaint, ClientRectangleNotAtTheOrigin) {
    HWND h = MakeBar(1);
    g_offset_window = h;
    // The track runs from 14 to 106, 92 wide, so half of it ends at 14 + 46 = 60. Code that took
    // the right edge for the width would miss this value.
    g_offset_client = RECT{10, 10, 110, 30};
    bartest::Send(h, QVBM_SETPOS, 50);
    EXPECT_EQ(PaintNow(h), PaintTrace(RECT{10, 10, 110, 30}, RECT{14, 14, 106, 26}, 60, "50 %"));
    g_offset_window = 0;
    DestroyWindow(h);
}

TEST(BarPaint, TextHiddenDrawsNoTextAndKeepsTheLastPercentage) {
    HWND h = MakeBar(WS_CHILD | WS_VISIBLE);
    bartest::Send(h, QVBM_SETPOS, 37);
    EXPECT_EQ(PaintNow(h), PaintTrace(kClient, kTrack, 75, nullptr));
    // The stored percentage changes only when text is drawn, so it keeps its initial 0 here
    // although the bar stands at 37.
    EXPECT_EQ(bartest::LastPct(h), 0);
    DestroyWindow(h);
}

TEST(BarPaint, PositionLeftOutsideAChangedRange) {
    HWND h = MakeBar(1);
    bartest::Send(h, QVBM_SETPOS, 50);
    // Drops what QVBM_SETPOS drew, so the empty record below speaks for QVBM_SETMAX alone: it
    // neither repaints nor pulls the position back into range.
    bartest::Take(h);
    bartest::Send(h, QVBM_SETMAX, 20);
    EXPECT_EQ(bartest::Take(h), "");
    EXPECT_EQ(bartest::Pos(h), 50);
    // 50 of 20 is 250 %, and the edge is not held inside the track: 4 + 192 * 50 / 20 = 484.
    EXPECT_EQ(PaintNow(h), PaintTrace(kClient, kTrack, 484, "250 %"));
    EXPECT_EQ(bartest::LastPct(h), 250);
    DestroyWindow(h);
}

// The context leaves as it came: what was selected before is current again.
TEST(BarPaint, DeviceContextRestored) {
    HWND h = MakeBar(1);
    bartest::Send(h, QVBM_SETPOS, 37);
    HPEN mine = CreatePen(PS_SOLID, 2, RGB(1, 2, 3));
    HDC dc = GetDC(h);
    const HGDIOBJ before = SelectObject(dc, mine);
    BarPaint(h, dc);
    // SelectObject returns the pen that was current, which must still be the test's own after
    // painting. The same call takes that pen out of the context, as it must be before
    // DeleteObject.
    EXPECT_EQ(SelectObject(dc, before), mine);
    ReleaseDC(h, dc);
    DeleteObject(mine);
    DestroyWindow(h);
}

// Mend: an empty range draws no bar and shows 0 %, instead of dividing by
// zero and ending the host.
TEST(BarPaint, EmptyRangeDrawsNoBar) {
    struct Case {
        const char *what;
        int32_t pos_before;  // set under 0..100 before the range is emptied
        int32_t value;
    } cases[] = {{"position 0, range 5..5", 0, 5}, {"position 50, range 10..10", 50, 10}, {"position 50, range 50..50", 50, 50}};
    // The three cases put the old position below, above and exactly on the single value of the
    // range. The position is sent first because it would be clamped once the range is empty.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        HWND h = MakeBar(1);
        bartest::Send(h, QVBM_SETPOS, k.pos_before);
        SetRange(h, k.value, k.value);
        EXPECT_EQ(PaintNow(h), PaintTrace(kClient, kTrack, std::nullopt, "0 %"));
        DestroyWindow(h);
    }
}

TEST(BarPaint, EmptyRangeSetPosClampsAndRepaintsWithoutBar) {
    HWND h = MakeBar(1);
    bartest::Send(h, QVBM_SETPOS, 50);
    SetRange(h, 10, 10);
    bartest::Take(h);
    bartest::Send(h, QVBM_SETPOS, 77);
    // With 10..10 the only position left is 10, so 77 becomes 10; the message still repaints, just
    // without a bar.
    EXPECT_EQ(bartest::Pos(h), 10);
    EXPECT_EQ(bartest::Take(h), bartest::RepaintTrace(kClient, kTrack, std::nullopt, "0 %"));
    DestroyWindow(h);
}

// Mend: a position far outside a range changed later gives a saturated
// percentage instead of runtime error 207, and a defined bar edge (the low
// 16 bits of the 64-bit sum).
TEST(BarPaint, FarOutsidePositionSaturates) {
    // The position is set under the first range, which admits it, and stays when the range shrinks
    // to 0..1. For 1000 the sum is 4 + 192000 = 192004, whose low 16 bits read as a signed number
    // are -4604. For 2^31-1 the sum is 192 * 2^31 - 188; the large term is a multiple of 65536,
    // which leaves -188. The percentages stop at the 16-bit limits.
    struct Case {
        const char *what;
        int32_t first_min, first_max, pos, min, max;
        int x;
        const char *text;
    } cases[] = {
        {"2^31-1 of 0..1", 0, kMax32, kMax32, 0, 1, -188, "32767 %"},
        {"-2^31 of 0..1", kMin32, 0, kMin32, 0, 1, 4, "-32768 %"},
        {"1000 of 0..1", 0, 1000, 1000, 0, 1, static_cast<int16_t>(4 + 192000), "32767 %"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        HWND h = MakeBar(1);
        SetRange(h, k.first_min, k.first_max);
        bartest::Send(h, QVBM_SETPOS, k.pos);
        // Makes sure that the first range let the position through unclamped; otherwise the
        // expected edge would mean nothing.
        ASSERT_EQ(bartest::Pos(h), k.pos);
        SetRange(h, k.min, k.max);
        EXPECT_EQ(PaintNow(h), PaintTrace(kClient, kTrack, k.x, k.text));
        DestroyWindow(h);
    }
}

// Beyond the 32-bit limits: the range -2^31..2^31-1 is 2^32-1 wide, not -1.
TEST(BarPaint, FullLongRange) {
    HWND h = MakeBar(1);
    SetRange(h, kMin32, kMax32);
    // Position 0 lies 2^31 above the minimum, a hair over half the width, so 192 * 2^31 / (2^32 -
    // 1) is cut to 96 and the edge is 100. Both the distance and the width need more than 32
    // signed bits.
    bartest::Send(h, QVBM_SETPOS, 0);
    EXPECT_EQ(PaintNow(h), PaintTrace(kClient, kTrack, 100, "50 %"));
    bartest::Send(h, QVBM_SETPOS, kMax32);
    EXPECT_EQ(PaintNow(h), PaintTrace(kClient, kTrack, 196, "100 %"));
    DestroyWindow(h);
}

}  // namespace
