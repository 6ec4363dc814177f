// wndproc_test.cpp - the window procedure: creation, clamping and when a
// repaint happens, the results of the messages, the messages passed on,
// and the drawing objects of each window from creation to destruction.
//
// DefWindowProc is replaced in this program by one that logs what the
// control passes on and can answer a chosen value; it hands everything
// else to the platform's own.
#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/progress/bar_fixture.h"
#include "platform/test_hooks.h"

namespace {

// One call of DefWindowProc with the arguments exactly as the control handed them on.
struct PassedOn {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// Grows with each call from any window, creation and destruction included, so a test clears it
// right before the messages it wants to examine.
std::vector<PassedOn> g_passed;
// While this is true, each DefWindowProc call returns g_answer, whatever the message. Tests switch
// it off again before DestroyWindow, so that destruction gets the platform's own results.
bool g_answer_enabled = false;
LRESULT g_answer = 0;
// The drawing-object log as it stood when WM_NCDESTROY reached DefWindowProc, which lets a test
// tell deletions before that call from deletions after it.
std::string g_log_at_ncdestroy;

// The tests here read the drawing-object log, which is kept only on request.
const int g_log_kept = qv_gdi_object_log_keep(1);

}  // namespace

// Being defined in the program itself, this one is found before the shared library's function of
// the same name; RTLD_NEXT then looks up the next definition, once. The real function runs even
// when a chosen answer replaces its result, so the platform still does its part.
extern "C" LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    using Fn = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
    static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "DefWindowProc"));
    g_passed.push_back({hwnd, msg, wParam, lParam});
    if (msg == WM_NCDESTROY) {
        g_log_at_ncdestroy = qv_gdi_object_log();
    }
    const LRESULT r = real(hwnd, msg, wParam, lParam);
    return g_answer_enabled ? g_answer : r;
}

namespace {

using bartest::kClient;
using bartest::kTrack;
using bartest::MakeBar;
using bartest::Pos;
using bartest::RepaintTrace;
using bartest::Send;
using bartest::SetRange;
using bartest::Take;

// Searches what was logged since g_passed was last cleared, for any window.
bool PassedOnFor(UINT msg) {
    for (const PassedOn &p : g_passed) {
        if (p.msg == msg) {
            return true;
        }
    }
    return false;
}

// Both logs are cleared before creation, so they hold just what this one window causes.
// WM_NCCREATE must appear among the messages passed on and WM_CREATE must not, since the control
// answers that one itself.
TEST(BarWndProc, FreshWindowState) {
    g_passed.clear();
    qv_gdi_object_log_clear();
    HWND h = MakeBar(WS_CHILD | WS_VISIBLE | 1);
    ASSERT_NE(h, 0);
    EXPECT_EQ(Take(h), "");  // creation paints nothing
    EXPECT_EQ(std::string(qv_gdi_object_log()),
              "CreatePen pen(0,1,#404040)\n"
              "CreatePen pen(0,3,#000000)\n"
              "CreateFontIndirect font(13,700,DejaVu Sans)\n");
    EXPECT_EQ(GetWindowWord(h, 0), 0);
    EXPECT_EQ(Pos(h), 0);
    EXPECT_EQ(GetWindowLong(h, QVBW_MIN), 0);
    EXPECT_EQ(GetWindowLong(h, QVBW_MAX), 100);
    EXPECT_EQ(GetWindowWord(h, QVBW_LASTPCT), 0);
    EXPECT_EQ(GetWindowWord(h, QVBW_SHOWTEXT), 1);
    EXPECT_NE(GetWindowWord(h, QVBW_FRAMEPEN), 0);
    EXPECT_NE(GetWindowWord(h, QVBW_BARPEN), 0);
    EXPECT_NE(GetWindowWord(h, QVBW_FONT), 0);
    EXPECT_TRUE(PassedOnFor(WM_NCCREATE));
    EXPECT_FALSE(PassedOnFor(WM_CREATE));

    // The text font: the stock font, bold, everything else as it was.
    LOGFONT stock{}, bold{};
    ASSERT_EQ(GetObject(GetStockObject(ANSI_VAR_FONT), sizeof stock, &stock), 50);
    ASSERT_EQ(GetObject(GetWindowWord(h, QVBW_FONT), sizeof bold, &bold), 50);
    EXPECT_EQ(bold.lfWeight, FW_BOLD);
    // With the weights made equal, one memcmp covers all the other fields. Both structures start
    // zeroed, so bytes that GetObject might leave alone can't differ.
    bold.lfWeight = stock.lfWeight;
    EXPECT_EQ(std::memcmp(&stock, &bold, sizeof stock), 0);
    DestroyWindow(h);
}

// Calls the procedure directly, because CreateWindow does not hand back the result of WM_CREATE.
// The style is 2 rather than 1 to show that the flag word keeps the value as it is and does not
// reduce it to 0 or 1.
TEST(BarWndProc, WmCreateReturnsZero) {
    bartest::RegisterOnce();
    HWND h = MakeBar(0);
    CREATESTRUCT cs{};
    cs.style = 0x00000002;
    EXPECT_EQ(BarWndProc(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)), 0);
    EXPECT_EQ(GetWindowWord(h, QVBW_SHOWTEXT), 2);
    // The objects of the second creation are this test's to free.
    DeleteObject(GetWindowWord(h, QVBW_FRAMEPEN));
    DeleteObject(GetWindowWord(h, QVBW_BARPEN));
    DeleteObject(GetWindowWord(h, QVBW_FONT));
    // DestroyWindow leads to WM_NCDESTROY, where the control deletes the handles in these words;
    // left in place, they would be deleted a second time.
    SetWindowWord(h, QVBW_FRAMEPEN, 0);
    SetWindowWord(h, QVBW_BARPEN, 0);
    SetWindowWord(h, QVBW_FONT, 0);
    DestroyWindow(h);
}

// The WS_ styles used here lie in the upper 16 bits, so they must not leak into the text flag.
// WS_CHILD | WS_VISIBLE | WS_BORDER | 2 is 0x50800002 and stores 2; WS_TABSTOP, 0x00010000, is the
// lowest bit that is cut off and stores 0.
TEST(BarWndProc, CreationStyleLowWordOnly) {
    const struct {
        DWORD style;
        WORD flag;
    } cases[] = {
        {1, 1},
        {2, 2},
        {0xFFFF, 65535},
        {WS_CHILD | WS_VISIBLE | WS_BORDER | 1, 1},
        {WS_CHILD | WS_VISIBLE | WS_BORDER | 0xFFFF, 65535},
        {WS_CHILD | WS_VISIBLE | WS_BORDER | 2, 2},
        {0, 0},
        {WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0},
        {WS_CHILD | WS_VISIBLE | WS_GROUP | WS_BORDER, 0},
    };
    for (const auto &c : cases) {
        HWND h = MakeBar(c.style);
        EXPECT_EQ(GetWindowWord(h, QVBW_SHOWTEXT), c.flag) << std::hex << c.style;
        DestroyWindow(h);
    }
}

// A step of a QVBM_SETPOS sequence: the value sent, the position stored,
// and the repaint it causes (empty: none).
struct Step {
    int32_t value;
    int32_t stored;
    std::string repaint;
};

// The first Take discards whatever was traced before, so step one is judged on its own repaint.
// The steps build on each other: each starts from the position and percentage the previous one
// left, so their order matters.
void RunSteps(HWND h, const std::vector<Step> &steps) {
    Take(h);
    for (const Step &s : steps) {
        SCOPED_TRACE(s.value);
        EXPECT_EQ(Send(h, QVBM_SETPOS, s.value), 0);
        EXPECT_EQ(Pos(h), s.stored);
        EXPECT_EQ(Take(h), s.repaint);
    }
}

TEST(BarSetPos, ClampsAndRepaintsWhenThePercentageChanges) {
    HWND h = MakeBar(WS_CHILD | 1);
    RunSteps(h, {
                    {37, 37, RepaintTrace(kClient, kTrack, 75, "37 %")},
                    {37, 37, ""},
                    {101, 100, RepaintTrace(kClient, kTrack, 196, "100 %")},
                    {-5, 0, RepaintTrace(kClient, kTrack, std::nullopt, "0 %")},
                });
    DestroyWindow(h);
}

// The percentage decides whether to repaint, but the edge comes from the exact position. 5 of 1000
// is 0.5 %, rounded to 1, with the edge at 4 + 0.96, cut to 4. 14 is still 1 %, so nothing is
// painted. 999 rounds to 100 %, the value already shown, so the bar stays drawn at 196 although
// the position has moved.
TEST(BarSetPos, StepsOfWholePercentsWithTextShown) {
    HWND h = MakeBar(1);
    SetRange(h, 0, 1000);
    RunSteps(h, {
                    {1, 1, ""},
                    {2, 2, ""},
                    {4, 4, ""},
                    {5, 5, RepaintTrace(kClient, kTrack, 4, "1 %")},
                    {6, 6, ""},
                    {14, 14, ""},
                    {15, 15, RepaintTrace(kClient, kTrack, 6, "2 %")},
                    {1000, 1000, RepaintTrace(kClient, kTrack, 196, "100 %")},
                    {999, 999, ""},
                });
    DestroyWindow(h);
}

// Without text the last percentage stays 0, as the check at the end shows, so each new position is
// compared with 0. 1, 2 and 4 of 1000 round to 0 % and paint nothing; 14 and 15 both repaint
// although the edge is 6 for both.
TEST(BarSetPos, TextHiddenRepaintsEveryNonZeroPercentage) {
    HWND h = MakeBar(WS_CHILD | WS_VISIBLE);
    SetRange(h, 0, 1000);
    RunSteps(h, {
                    {1, 1, ""},
                    {2, 2, ""},
                    {4, 4, ""},
                    {5, 5, RepaintTrace(kClient, kTrack, 4, nullptr)},
                    {6, 6, RepaintTrace(kClient, kTrack, 5, nullptr)},
                    {14, 14, RepaintTrace(kClient, kTrack, 6, nullptr)},
                    {15, 15, RepaintTrace(kClient, kTrack, 6, nullptr)},
                    {999, 999, RepaintTrace(kClient, kTrack, 195, nullptr)},
                });
    EXPECT_EQ(bartest::LastPct(h), 0);
    DestroyWindow(h);
}

// The upper limit has the last word: 30 is raised to 50 and then cut to 10. The percentage is (10
// - 50) / (10 - 50), or 100, and as the later values also end at 10, they cause no repaint.
TEST(BarSetPos, MinimumAboveMaximumMakesEveryValueTheMaximum) {
    HWND h = MakeBar(1);
    SetRange(h, 50, 10);
    RunSteps(h, {
                    {30, 10, RepaintTrace(kClient, kTrack, 196, "100 %")},
                    {60, 10, ""},
                    {-1000, 10, ""},
                });
    DestroyWindow(h);
}

TEST(BarSetPos, RangeSetOnAFreshWindow) {
    HWND h = MakeBar(1);
    SetRange(h, 10, 20);
    RunSteps(h, {{15, 15, RepaintTrace(kClient, kTrack, 100, "50 %")}});
    DestroyWindow(h);
}

// Changing the range neither clamps the stored position nor repaints. Only the next QVBM_SETPOS
// applies the new maximum: 50 becomes 20, and the percentage goes from 50 to 100.
TEST(BarSetPos, RangeChangeLeavesThePositionUntilTheNextSet) {
    HWND h = MakeBar(1);
    Send(h, QVBM_SETPOS, 50);
    Take(h);
    EXPECT_EQ(Send(h, QVBM_SETMAX, 20), 0);
    EXPECT_EQ(Pos(h), 50);
    EXPECT_EQ(Take(h), "");
    RunSteps(h, {{50, 20, RepaintTrace(kClient, kTrack, 196, "100 %")}});
    DestroyWindow(h);
}

TEST(BarSetPos, RangeMessagesStoreAll32Bits) {
    HWND h = MakeBar(0);
    EXPECT_EQ(Send(h, QVBM_SETMIN, -70000), 0);
    EXPECT_EQ(Send(h, QVBM_SETMAX, 0x12345678), 0);
    EXPECT_EQ(GetWindowLong(h, QVBW_MIN), -70000);
    EXPECT_EQ(GetWindowLong(h, QVBW_MAX), 0x12345678);
    // Only the low 32 bits of lParam are the value.
    Send(h, QVBM_SETPOS, static_cast<int64_t>(0x700000000LL) | 1000);
    EXPECT_EQ(Pos(h), 1000);
    // 1000 lies 71000 above the minimum in a range of about 305 million, which is 0.02 % and
    // rounds to 0, so no repaint is due.
    EXPECT_EQ(Take(h), "");
    DestroyWindow(h);
}

// The hit-test answer -1 is HTTRANSPARENT, which lets the mouse fall through to the window
// beneath, whatever the point. g_passed is cleared after creation, since creating the window
// passes messages on as well.
TEST(BarWndProc, HitTestEraseAndRangeMessagesAreAnsweredHere) {
    HWND h = MakeBar(1);
    g_passed.clear();
    for (LPARAM point : {LPARAM{0}, LPARAM{0x00050005}, LPARAM{-1}, LPARAM{0x7FFF7FFF}}) {
        EXPECT_EQ(Send(h, WM_NCHITTEST, point), -1);
    }
    EXPECT_EQ(Send(h, WM_ERASEBKGND, 0), 0);
    EXPECT_EQ(Take(h), "");
    EXPECT_EQ(Send(h, QVBM_SETMIN, 0), 0);
    EXPECT_EQ(Send(h, QVBM_SETMAX, 100), 0);
    EXPECT_EQ(Send(h, QVBM_SETPOS, 0), 0);
    EXPECT_TRUE(g_passed.empty());
    DestroyWindow(h);
}

TEST(BarWndProc, OtherMessagesPassedOnWithTheirArguments) {
    HWND h = MakeBar(1);
    const UINT messages[] = {WM_USER, WM_USER + 4, WM_USER + 100, WM_SIZE, WM_NULL};
    g_answer_enabled = true;
    for (UINT m : messages) {
        g_passed.clear();
        // A different answer for each message, so a result left over from the previous round can't
        // pass for the right one.
        g_answer = 0x1234 + m;
        EXPECT_EQ(SendMessage(h, m, 0xBEEF, 0x0CAFE00D), 0x1234 + m) << m;
        ASSERT_EQ(g_passed.size(), 1u) << m;
        EXPECT_EQ(g_passed[0].hwnd, h);
        EXPECT_EQ(g_passed[0].msg, m);
        EXPECT_EQ(g_passed[0].wParam, 0xBEEFu);
        EXPECT_EQ(g_passed[0].lParam, 0x0CAFE00D);
    }
    g_answer_enabled = false;
    DestroyWindow(h);
}

// WM_NCDESTROY is sent by hand to a live window, so that its result can be seen. The chosen answer
// must survive the deletions that follow the DefWindowProc call. Clearing the object log first
// removes the creation lines, which makes the snapshot empty unless something is deleted too
// early.
TEST(BarWndProc, NcDestroyReturnsDefWindowProcsResultThenDeletes) {
    HWND h = MakeBar(1);
    const std::string pens =
        "DeleteObject pen(0,1,#404040)\n"
        "DeleteObject pen(0,3,#000000)\n"
        "DeleteObject font(13,700,DejaVu Sans)\n";
    qv_gdi_object_log_clear();
    g_passed.clear();
    g_answer_enabled = true;
    g_answer = 0x5A5A;
    EXPECT_EQ(SendMessage(h, WM_NCDESTROY, 3, 4), 0x5A5A);
    g_answer_enabled = false;
    ASSERT_EQ(g_passed.size(), 1u);
    EXPECT_EQ(g_passed[0].wParam, 3u);
    EXPECT_EQ(g_passed[0].lParam, 4);
    EXPECT_EQ(g_log_at_ncdestroy, "");  // nothing deleted before DefWindowProc
    EXPECT_EQ(std::string(qv_gdi_object_log()), pens);
    // The window lives on; its handles are gone, so destruction frees nothing more.
    SetWindowWord(h, QVBW_FRAMEPEN, 0);
    SetWindowWord(h, QVBW_BARPEN, 0);
    SetWindowWord(h, QVBW_FONT, 0);
    DestroyWindow(h);
}

TEST(BarWndProc, DestroyWindowDeletesFramePenBarPenFontInOrder) {
    // Other objects may be alive at this point, so the test compares with a starting count: two
    // pens and a font more while the bar exists, none more afterwards.
    const int live = qv_gdi_live_objects();
    HWND h = MakeBar(1);
    EXPECT_EQ(qv_gdi_live_objects(), live + 3);
    qv_gdi_object_log_clear();
    DestroyWindow(h);
    EXPECT_EQ(std::string(qv_gdi_object_log()),
              "DeleteObject pen(0,1,#404040)\n"
              "DeleteObject pen(0,3,#000000)\n"
              "DeleteObject font(13,700,DejaVu Sans)\n");
    EXPECT_EQ(qv_gdi_live_objects(), live);
}

// The object log is empty while nobody asks for it, and bounded while
// someone does: a hundred thousand bars made, painted and destroyed.
TEST(BarWndProc, ObjectLogIsOffUnlessAskedForAndBounded) {
    bartest::RegisterOnce();
    qv_set_default_devices(0);  // painting without rendering
    // Returns the greatest log length seen, sampled every 1000 rounds and once at the end. A
    // failed creation returns npos, which fails both the comparison with 0 and the one with the
    // upper bound.
    auto cycles = [](int count) {
        size_t longest = 0;
        for (int i = 0; i < count; ++i) {
            HWND h = CreateWindow(QVBAR_CLASS, "", WS_CHILD | 1, 0, 0, 200, 20, 0, 0, bartest::kTestInstance, nullptr);
            if (h == 0) return std::string::npos;
            Send(h, QVBM_SETPOS, i % 101);
            UpdateWindow(h);
            DestroyWindow(h);
            DeleteObject(0x7777);  // a handle that names nothing
            if (i % 1000 == 0) longest = std::max(longest, std::strlen(qv_gdi_object_log()));
        }
        return std::max(longest, std::strlen(qv_gdi_object_log()));
    };
    qv_gdi_object_log_keep(0);
    EXPECT_EQ(cycles(100000), 0u) << "no log while none is kept";
    EXPECT_EQ(qv_gdi_object_log_dropped(), 0);

    EXPECT_EQ(qv_gdi_object_log_keep(1), 0);
    qv_gdi_object_log_clear();
    size_t longest = cycles(20000);
    EXPECT_LE(longest, static_cast<size_t>(QV_GDI_OBJECT_LOG_MAX));
    // The log keeps whole lines only, so it may stop short of the bound when the next line doesn't
    // fit. The allowance of 100 covers that gap; the font's creation line, for instance, takes 44
    // characters.
    EXPECT_GT(longest, static_cast<size_t>(QV_GDI_OBJECT_LOG_MAX) - 100) << "filled up to the bound";
    const std::string log = qv_gdi_object_log();
    EXPECT_EQ(log.back(), '\n') << "whole lines only";
    EXPECT_EQ(log.substr(0, 27), "CreatePen pen(0,1,#404040)\n") << "the first lines are kept";
    EXPECT_GT(qv_gdi_object_log_dropped(), 0);
    qv_gdi_object_log_clear();
    EXPECT_EQ(qv_gdi_object_log_dropped(), 0);
    EXPECT_STREQ(qv_gdi_object_log(), "");
}

// Odd rounds create the bar with text, even ones without. A single object left behind per window
// would raise the count by 10000.
TEST(BarWndProc, TenThousandWindowsLeaveNoObjects) {
    bartest::RegisterOnce();
    const int live = qv_gdi_live_objects();
    for (int i = 0; i < 10000; ++i) {
        HWND h = CreateWindow(QVBAR_CLASS, "", WS_CHILD | (i & 1), 0, 0, 200, 20, 0, 0,
                              bartest::kTestInstance, nullptr);
        ASSERT_NE(h, 0) << i;
        Send(h, QVBM_SETPOS, i % 101);
        DestroyWindow(h);
    }
    EXPECT_EQ(qv_gdi_live_objects(), live);
}

}  // namespace
