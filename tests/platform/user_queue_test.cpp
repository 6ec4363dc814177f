// The message queue, headless: posted messages before the quit request,
// timers and WM_PAINT; filters; PM_NOREMOVE; timers in due order;
// update regions made and taken away; resize invalidation by class style;
// WM_CLOSE; a post from another thread waking GetMessage.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "qv/qvplatform.h"

namespace {

// Window and message pairs in the order queue_proc received them, which lets a test check both the
// order of messages and whose they were.
std::vector<std::pair<HWND, UINT>> g_log;

// Logs a chosen set of messages before the default handling. Creation and erase messages stay out,
// so tests can compare exact counts.
LRESULT queue_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT || m == WM_TIMER || m == WM_CLOSE || m == WM_MOVE || m == WM_SIZE || m >= WM_USER)
        g_log.push_back({h, m});
    return DefWindowProc(h, m, w, l);
}

class Queue : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WNDCLASS wc{};
        wc.lpfnWndProc = queue_proc;
        wc.lpszClassName = "QueueTest";
        ASSERT_NE(RegisterClass(&wc), 0);
        // The same structure is registered again with only the style and the name changed, so
        // CS_HREDRAW is the one difference in behaviour between the two classes.
        wc.style = CS_HREDRAW;
        wc.lpszClassName = "QueueTestHRedraw";
        ASSERT_NE(RegisterClass(&wc), 0);
    }
    void SetUp() override {
        g_log.clear();
        MSG m;
        // Clears out what an earlier test left behind. It stops at WM_PAINT because removing that
        // message does not empty the update region: the same WM_PAINT would be returned again and
        // the loop would not end.
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE) && m.message != WM_PAINT) {
        }
    }
    // A new window starts out needing paint. Tests that want a quiet queue therefore call
    // ValidateRect on it first.
    HWND shown(const char *cls = "QueueTest", HWND parent = 0) {
        return CreateWindow(cls, "", WS_VISIBLE | (parent ? WS_CHILD : 0), 0, 0, 20, 10, parent, 0, 0, nullptr);
    }
    // Takes every waiting message except WM_PAINT, which it dispatches.
    static std::vector<UINT> drain() {
        std::vector<UINT> got;
        MSG m;
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
            got.push_back(m.message);
            // Dispatching WM_PAINT reaches DefWindowProc, which validates the window. Without that
            // step PeekMessage would keep returning it and the loop would never finish.
            DispatchMessage(&m);
        }
        return got;
    }
};

TEST_F(Queue, PostedMessagesComeFirstThenQuitThenPaint) {
    HWND h = shown();
    ASSERT_NE(h, 0);
    PostMessage(h, WM_USER + 1, 7, 8);
    // The quit request is made between two posts, yet it is delivered only once no posted message
    // is left, so WM_USER + 2 still comes out ahead of it.
    PostQuitMessage(3);
    PostMessage(h, WM_USER + 2, 0, 0);
    MSG m{};
    ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.message, WM_USER + 1);
    EXPECT_EQ(m.hwnd, h);
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_EQ(m.lParam, 8);
    ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.message, WM_USER + 2);
    // GetMessage returns FALSE for WM_QUIT but still fills in the message, with the exit code 3 in
    // wParam.
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0)) << "WM_QUIT";
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
    // The quit request is delivered once. After it GetMessage works normally again and reaches the
    // pending paint.
    ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.message, WM_PAINT) << "a new shown window needs painting, last of all";
    EXPECT_EQ(m.hwnd, h);
    DispatchMessage(&m);  // DefWindowProc validates
    EXPECT_FALSE(PeekMessage(&m, 0, 0, 0, PM_NOREMOVE));
    DestroyWindow(h);
}

TEST_F(Queue, PeekFiltersAndNoRemoveLeavesTheMessage) {
    HWND a = shown(), b = shown();
    ValidateRect(a, nullptr);
    ValidateRect(b, nullptr);
    PostMessage(a, WM_USER + 1, 0, 0);
    PostMessage(b, WM_USER + 2, 0, 0);
    PostMessage(a, WM_USER + 3, 0, 0);
    MSG m{};
    // The window filter passes over the older message for a. PM_NOREMOVE leaves WM_USER + 2
    // queued, which is why drain finds it further down.
    ASSERT_TRUE(PeekMessage(&m, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_USER + 2);
    // Equal bounds select a single message number, while 0 and 0 set no bounds. Taking this one
    // out of the middle keeps the order of the others.
    ASSERT_TRUE(PeekMessage(&m, 0, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER + 3);
    EXPECT_FALSE(PeekMessage(&m, 0, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(drain(), (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
    EXPECT_FALSE(PostMessage(0x7FFF, WM_USER, 0, 0)) << "no such window";
    DestroyWindow(a);
    DestroyWindow(b);
}

TEST_F(Queue, PaintOnlyForShownWindowsParentFirstAndClippedToTheRegion) {
    HWND hidden = CreateWindow("QueueTest", "", 0, 0, 0, 20, 10, 0, 0, 0, nullptr);
    HWND parent = shown();
    HWND child = shown("QueueTest", parent);
    // Three windows have an update region but only two paints arrive, since the hidden one is
    // passed over.
    EXPECT_EQ(drain(), (std::vector<UINT>{WM_PAINT, WM_PAINT}));
    ASSERT_EQ(g_log.size(), 2u);
    EXPECT_EQ(g_log[0].first, parent);
    EXPECT_EQ(g_log[1].first, child);
    RECT r{};
    EXPECT_TRUE(GetUpdateRect(hidden, &r, FALSE)) << "a hidden window keeps its region, unpainted";
    EXPECT_FALSE(GetUpdateRect(parent, &r, FALSE));
    // Showing the window makes its kept region eligible, so one paint arrives without a new
    // InvalidateRect.
    ShowWindow(hidden, SW_SHOW);
    EXPECT_EQ(drain(), (std::vector<UINT>{WM_PAINT}));
    // ShowWindow returns the earlier visibility, not success, so hiding a visible window gives a
    // nonzero result.
    EXPECT_FALSE(ShowWindow(parent, SW_HIDE) == FALSE) << "it was visible";
    EXPECT_FALSE(IsWindowVisible(child)) << "its parent is hidden";
    DestroyWindow(parent);
    DestroyWindow(hidden);
}

TEST_F(Queue, InvalidateAccumulatesValidateTakesAway) {
    HWND h = shown();
    ValidateRect(h, nullptr);
    // The update region is one bounding rectangle. Joining a and b takes the smallest left and top
    // and the largest right and bottom: 2, 1, 10, 5.
    RECT a{2, 2, 5, 5}, b{8, 1, 10, 4}, r{};
    InvalidateRect(h, &a, FALSE);
    InvalidateRect(h, &b, FALSE);
    ASSERT_TRUE(GetUpdateRect(h, &r, FALSE));
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.top, 1);
    EXPECT_EQ(r.right, 10);
    EXPECT_EQ(r.bottom, 5);
    // This band spans the full width and covers rows 0 to 2, so the remaining rectangle is cut
    // from the top: top goes from 1 to 3.
    RECT top{0, 0, 20, 3};
    ValidateRect(h, &top);
    GetUpdateRect(h, &r, FALSE);
    EXPECT_EQ(r.top, 3) << "a band across the whole width at the top";
    // Removing columns 4 and 5 would leave two pieces, which one rectangle cannot express, so the
    // region stays as it was from 2 to 10.
    RECT middle{4, 0, 6, 10};
    ValidateRect(h, &middle);
    GetUpdateRect(h, &r, FALSE);
    EXPECT_EQ(r.left, 2) << "a band in the middle leaves the rectangle";
    EXPECT_EQ(r.right, 10);
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(h, &ps);
    EXPECT_EQ(ps.rcPaint.top, 3);
    EndPaint(h, &ps);
    (void)dc;
    EXPECT_FALSE(GetUpdateRect(h, &r, FALSE)) << "BeginPaint validates";
    DestroyWindow(h);
}

TEST_F(Queue, TimersFireInDueOrderAndKillTimerStopsThem) {
    HWND h = shown();
    ValidateRect(h, nullptr);
    // The timers are set in the order 1, 2, 3 with periods of 60, 20 and 40 ms, so their first due
    // times give the order 2, 3, 1.
    ASSERT_NE(SetTimer(h, 1, 60, nullptr), 0);
    ASSERT_NE(SetTimer(h, 2, 20, nullptr), 0);
    ASSERT_NE(SetTimer(h, 3, 40, nullptr), 0);
    std::vector<WPARAM> ids;
    MSG m{};
    while (ids.size() < 3 && GetMessage(&m, 0, 0, 0)) {
        if (m.message == WM_TIMER) {
            ids.push_back(m.wParam);
            // Each timer is stopped at its first tick. Left running, timer 2 would be due again at
            // 40 ms and could put a second 2 in the list.
            KillTimer(h, static_cast<UINT>(m.wParam));
        }
    }
    EXPECT_EQ(ids, (std::vector<WPARAM>{2, 3, 1}));
    EXPECT_FALSE(KillTimer(h, 2)) << "already gone";
    EXPECT_FALSE(PeekMessage(&m, 0, 0, 0, PM_NOREMOVE));
    DestroyWindow(h);
}

int g_proc_calls = 0;
void count_timer(HWND, UINT msg, UINT, DWORD) {
    if (msg == WM_TIMER)
        ++g_proc_calls;
}

TEST_F(Queue, ATimerRepeatsAndItsProcedureRunsFromDispatch) {
    g_proc_calls = 0;
    // With no window the identifier is chosen by the platform. The returned value is the one
    // KillTimer needs.
    UINT id = SetTimer(0, 0, 5, count_timer);
    ASSERT_NE(id, 0);
    MSG m{};
    for (int got = 0; got < 3 && GetMessage(&m, 0, 0, 0);) {
        if (m.message == WM_TIMER) {
            ++got;
            // The procedure runs from here and not from GetMessage, so the number of calls equals
            // the number of dispatched ticks.
            DispatchMessage(&m);
        }
    }
    EXPECT_EQ(g_proc_calls, 3);
    EXPECT_TRUE(KillTimer(0, id));
}

TEST_F(Queue, ResizeInvalidatesForRedrawClassesOnly) {
    HWND plain = shown(), redraw = shown("QueueTestHRedraw");
    ValidateRect(plain, nullptr);
    ValidateRect(redraw, nullptr);
    g_log.clear();
    // From 0, 0 to 1, 2 and from width 20 to 30: both position and size change, giving WM_MOVE and
    // then WM_SIZE. The other window keeps its position and gets WM_SIZE alone.
    MoveWindow(plain, 1, 2, 30, 10, FALSE);
    MoveWindow(redraw, 0, 0, 30, 10, FALSE);
    RECT r{};
    EXPECT_FALSE(GetUpdateRect(plain, &r, FALSE));
    ASSERT_TRUE(GetUpdateRect(redraw, &r, FALSE));
    EXPECT_EQ(r.right, 30);
    EXPECT_EQ(r.bottom, 10);
    ASSERT_EQ(g_log.size(), 3u);
    EXPECT_EQ(g_log[0], std::make_pair(plain, static_cast<UINT>(WM_MOVE)));
    EXPECT_EQ(g_log[1], std::make_pair(plain, static_cast<UINT>(WM_SIZE)));
    EXPECT_EQ(g_log[2], std::make_pair(redraw, static_cast<UINT>(WM_SIZE)));
    MoveWindow(redraw, 0, 0, 30, 12, FALSE);
    ValidateRect(redraw, nullptr);
    // The width stays at 30 and only the height goes from 12 to 14, so a class with CS_HREDRAW
    // alone is not invalidated.
    MoveWindow(redraw, 0, 0, 30, 14, FALSE);
    EXPECT_FALSE(GetUpdateRect(redraw, &r, FALSE)) << "CS_HREDRAW alone: a change of height only";
    DestroyWindow(plain);
    DestroyWindow(redraw);
}

TEST_F(Queue, CloseDestroysAndDestroyingDropsTheWindowsMessages) {
    HWND h = shown();
    PostMessage(h, WM_USER + 5, 0, 0);
    PostMessage(h, WM_CLOSE, 0, 0);
    SetTimer(h, 9, 1, nullptr);
    MSG m{};
    // This takes WM_USER + 5 and the next call takes WM_CLOSE. Posted messages precede the timer,
    // even if its 1 ms has already run out.
    ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
    ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.message, WM_CLOSE);
    // DefWindowProc answers WM_CLOSE by destroying the window, which also drops its timer and its
    // pending paint.
    DispatchMessage(&m);
    EXPECT_FALSE(IsWindow(h));
    HWND g = shown();
    PostMessage(g, WM_USER + 6, 0, 0);
    DestroyWindow(g);
    EXPECT_FALSE(PeekMessage(&m, 0, 0, 0, PM_NOREMOVE)) << "nothing left of either window";
}

TEST_F(Queue, TextShowAndTranslate) {
    HWND h = CreateWindow("QueueTest", "first", 0, 0, 0, 5, 5, 0, 0, 0, nullptr);
    // Eight bytes hold seven characters and the terminator, so the longer title is cut to "a
    // longe" and the returned length is 7.
    char text[8];
    EXPECT_EQ(GetWindowText(h, text, sizeof text), 5);
    EXPECT_STREQ(text, "first");
    SetWindowText(h, "a longer title");
    EXPECT_EQ(GetWindowText(h, text, sizeof text), 7);
    EXPECT_STREQ(text, "a longe");
    EXPECT_FALSE(ShowWindow(h, SW_SHOW));
    EXPECT_TRUE(ShowWindow(h, SW_SHOW));
    MSG key{h, WM_KEYDOWN, 'Q', 1, 0, {0, 0}};
    EXPECT_TRUE(TranslateMessage(&key));
    // The high word of lParam carries a character here, and it takes precedence over the virtual
    // key: the result is 'Z', not a space. The first key has no such character, so 'Q' becomes
    // 'q'.
    MSG with_char{h, WM_KEYDOWN, VK_SPACE, 1 | ('Z' << 16), 0, {0, 0}};
    EXPECT_TRUE(TranslateMessage(&with_char));
    MSG arrow{h, WM_KEYDOWN, VK_LEFT, 1, 0, {0, 0}};
    EXPECT_FALSE(TranslateMessage(&arrow));
    MSG m{};
    ASSERT_TRUE(PeekMessage(&m, 0, WM_CHAR, WM_CHAR, PM_REMOVE));
    EXPECT_EQ(m.wParam, static_cast<WPARAM>('q'));
    ASSERT_TRUE(PeekMessage(&m, 0, WM_CHAR, WM_CHAR, PM_REMOVE));
    EXPECT_EQ(m.wParam, static_cast<WPARAM>('Z'));
    DestroyWindow(h);
}

TEST_F(Queue, APostFromAnotherThreadWakesGetMessage) {
    HWND h = shown();
    // Without this the pending WM_PAINT would be returned at once and GetMessage would never have
    // to wait for the other thread.
    ValidateRect(h, nullptr);
    std::thread poster([h] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        PostMessage(h, WM_USER + 9, 1, 2);
    });
    MSG m{};
    ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.message, WM_USER + 9);
    poster.join();
    DestroyWindow(h);
}

}  // namespace
