// Windows: the creation and destruction messages, extra bytes, handle
// reuse and calls on handles that name no window.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "qv/qvplatform.h"
#include "platform/test_hooks.h"

namespace {

// A snapshot taken when a message arrives. cs is filled only for the two creation messages, and
// its copy is shallow: the name and class pointers are copied, not their text.
struct Seen {
    UINT msg;
    std::vector<uint8_t> extra;  // the extra bytes as the procedure read them
    CREATESTRUCT cs{};
};

std::vector<Seen> g_seen;
// What logging_proc answers to the two creation messages. SetUp puts back the values that let
// creation succeed; a test changes them before CreateWindow to make it fail.
LRESULT g_nccreate_result = TRUE;
LRESULT g_create_result = 0;
int g_param_tag = 0;

constexpr int kExtra = 6;

// Records the four lifetime messages. The two creation messages return the preset results without
// reaching DefWindowProc, while the destruction messages go on to it.
LRESULT logging_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_NCCREATE || m == WM_CREATE || m == WM_DESTROY || m == WM_NCDESTROY) {
        Seen s{m, {}, {}};
        // The extra bytes are read as three words and split low byte first, so the vector holds
        // them in the order of their offsets.
        for (int i = 0; i < kExtra; i += 2) {
            WORD v = GetWindowWord(h, i);
            s.extra.push_back(static_cast<uint8_t>(v));
            s.extra.push_back(static_cast<uint8_t>(v >> 8));
        }
        if (m == WM_NCCREATE || m == WM_CREATE)
            s.cs = *reinterpret_cast<const CREATESTRUCT *>(l);
        g_seen.push_back(s);
        // Written after the snapshot was stored, so the WM_CREATE entry still shows zeros and the
        // marker first appears in the entries for destruction.
        if (m == WM_CREATE)
            SetWindowWord(h, 0, 0xBEEF);  // readable until the last message
        if (m == WM_NCCREATE)
            return g_nccreate_result;
        if (m == WM_CREATE)
            return g_create_result;
    }
    return DefWindowProc(h, m, w, l);
}

class Windows : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WNDCLASS wc{};
        wc.lpfnWndProc = logging_proc;
        wc.cbWndExtra = kExtra;
        wc.hInstance = 3;
        wc.lpszClassName = "LogWindow";
        ASSERT_NE(RegisterClass(&wc), 0);
        WNDCLASS plain{};
        plain.lpfnWndProc = DefWindowProc;
        plain.cbWndExtra = 8;
        plain.lpszClassName = "PlainWindow";
        ASSERT_NE(RegisterClass(&plain), 0);
    }
    void SetUp() override {
        g_seen.clear();
        g_nccreate_result = TRUE;
        g_create_result = 0;
        qv_set_default_devices(0);
    }
    void TearDown() override { qv_set_default_devices(QV_DEVICE_RASTER); }
};

TEST_F(Windows, CreationAndDestructionMessagesInOrder) {
    // Class names match without regard to case. The creation data reports the registered spelling,
    // "LogWindow", not the one passed in here.
    HWND h = CreateWindow("logwindow", "title", WS_CHILD | WS_VISIBLE | 0x0001, 11, 12, 130, 40, 0, 5, 3,
                          &g_param_tag);
    ASSERT_NE(h, 0);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].msg, WM_NCCREATE);
    EXPECT_EQ(g_seen[1].msg, WM_CREATE);
    for (const Seen &s : g_seen)
        EXPECT_EQ(s.extra, std::vector<uint8_t>(kExtra, 0)) << "extra bytes zero before the first message";
    const CREATESTRUCT &cs = g_seen[1].cs;
    EXPECT_EQ(cs.lpCreateParams, &g_param_tag);
    EXPECT_EQ(cs.hInstance, 3);
    EXPECT_EQ(cs.hMenu, 5);
    EXPECT_EQ(cs.hwndParent, 0);
    EXPECT_EQ(cs.cy, 40);
    EXPECT_EQ(cs.cx, 130);
    EXPECT_EQ(cs.y, 12);
    EXPECT_EQ(cs.x, 11);
    EXPECT_EQ(static_cast<uint32_t>(cs.style), WS_CHILD | WS_VISIBLE | 0x0001u);
    EXPECT_STREQ(cs.lpszName, "title");
    EXPECT_STREQ(cs.lpszClass, "LogWindow");

    // Empties the log so that entries 0 and 1 are the destruction messages.
    g_seen.clear();
    EXPECT_TRUE(DestroyWindow(h));
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].msg, WM_DESTROY);
    EXPECT_EQ(g_seen[1].msg, WM_NCDESTROY);
    EXPECT_EQ(g_seen[1].extra[0], 0xEF) << "extra bytes still readable during WM_NCDESTROY";
    EXPECT_EQ(g_seen[1].extra[1], 0xBE);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(DestroyWindow(h));
}

TEST_F(Windows, FailedCreationMessages) {
    // The list shows how far creation got. Refusing WM_NCCREATE skips both WM_CREATE and
    // WM_DESTROY, leaving only WM_NCDESTROY; answering -1 to WM_CREATE brings both destruction
    // messages. In either case CreateWindow returns 0.
    struct Case {
        LRESULT nccreate, create;
        std::vector<UINT> messages;
    };
    const Case cases[] = {
        {FALSE, 0, {WM_NCCREATE, WM_NCDESTROY}},
        {TRUE, -1, {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
        {TRUE, 5, {WM_NCCREATE, WM_CREATE}},  // any result but -1 lets creation go on
    };
    for (const Case &c : cases) {
        g_seen.clear();
        g_nccreate_result = c.nccreate;
        g_create_result = c.create;
        HWND h = CreateWindow("LogWindow", "", 0, 0, 0, 10, 10, 0, 0, 3, nullptr);
        std::vector<UINT> got;
        for (const Seen &s : g_seen)
            got.push_back(s.msg);
        EXPECT_EQ(got, c.messages);
        EXPECT_EQ(h != 0, c.create != -1 && c.nccreate != FALSE);
        if (h != 0)
            DestroyWindow(h);
    }
}

TEST_F(Windows, UnknownClassOrParentFails) {
    EXPECT_EQ(CreateWindow("NoSuchClass", "", 0, 0, 0, 1, 1, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(CreateWindow(nullptr, "", 0, 0, 0, 1, 1, 0, 0, 0, nullptr), 0);
    // 0xFFF0 is not the handle of a window, so creation fails although the class exists.
    EXPECT_EQ(CreateWindow("PlainWindow", "", WS_CHILD, 0, 0, 1, 1, 0xFFF0, 0, 0, nullptr), 0);
}

TEST_F(Windows, DestroyingAParentDestroysItsChildren) {
    HWND parent = CreateWindow("PlainWindow", "", 0, 0, 0, 100, 100, 0, 0, 0, nullptr);
    HWND child = CreateWindow("LogWindow", "", WS_CHILD, 0, 0, 10, 10, parent, 0, 3, nullptr);
    ASSERT_NE(child, 0);
    // The parent's class uses DefWindowProc directly and logs nothing, so the two entries that
    // follow both belong to the child.
    g_seen.clear();
    DestroyWindow(parent);
    EXPECT_FALSE(IsWindow(child));
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[1].msg, WM_NCDESTROY);
}

TEST_F(Windows, WordsAndLongsAtEdgesAndOutside) {
    HWND h = CreateWindow("PlainWindow", "", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);  // 8 extra bytes
    ASSERT_NE(h, 0);
    // A long at offset 4 fills bytes 4 to 7, the last of the 8 extra bytes.
    EXPECT_EQ(SetWindowLong(h, 4, 0x11223344), 0);  // last whole long
    EXPECT_EQ(GetWindowWord(h, 4), 0x3344) << "low half at the lower offset";
    EXPECT_EQ(GetWindowWord(h, 6), 0x1122);
    // Bytes 4 to 7 hold 44 33 22 11, so the word at offset 5 takes 33 as its low byte and 22 as
    // its high byte.
    EXPECT_EQ(GetWindowWord(h, 5), 0x2233);  // odd offsets are plain byte offsets
    EXPECT_EQ(SetWindowWord(h, 0, 0xA1B2), 0);
    EXPECT_EQ(GetWindowLong(h, 0), 0x0000A1B2);
    EXPECT_EQ(SetWindowLong(h, 4, -2), 0x11223344) << "previous value";
    EXPECT_EQ(GetWindowLong(h, 4), -2);

    struct Outside {
        int offset;
        int width;
    };
    // An access must fit entirely within bytes 0 to 7. A word at 7 and a long at 5 both start
    // inside but would end one byte too far, so they are refused whole and not written in part.
    // Negative offsets are refused as well.
    const Outside outside[] = {{-1, 2}, {-4, 4}, {7, 2}, {8, 2}, {5, 4}, {8, 4}, {1000, 4}, {-16, 4}};
    for (const Outside &o : outside) {
        if (o.width == 2) {
            EXPECT_EQ(SetWindowWord(h, o.offset, 0x7777), 0) << o.offset;
            EXPECT_EQ(GetWindowWord(h, o.offset), 0) << o.offset;
        } else {
            EXPECT_EQ(SetWindowLong(h, o.offset, 0x77777777), 0) << o.offset;
            EXPECT_EQ(GetWindowLong(h, o.offset), 0) << o.offset;
        }
    }
    // Nothing inside changed by the writes outside.
    EXPECT_EQ(GetWindowLong(h, 0), 0x0000A1B2);
    EXPECT_EQ(GetWindowLong(h, 4), -2);
    DestroyWindow(h);
}

TEST_F(Windows, CallsOnDeadOrUnknownHandlesDoNothing) {
    HWND h = CreateWindow("PlainWindow", "", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
    ASSERT_NE(h, 0);
    DestroyWindow(h);
    RECT r{1, 2, 3, 4};
    PAINTSTRUCT ps{};
    // Three kinds of handle are tried: one whose window was destroyed, zero, and a number that
    // names no window. Each call must return its failure value and, in the case of the recording,
    // an empty string rather than null.
    for (HWND dead : {h, HWND(0), HWND(0xFFFE)}) {
        EXPECT_EQ(SendMessage(dead, WM_NCHITTEST, 0, 0), 0);
        EXPECT_EQ(SendMessage(dead, WM_USER + 3, 0, 50), 0);
        EXPECT_EQ(GetWindowWord(dead, 0), 0);
        EXPECT_EQ(SetWindowLong(dead, 0, 5), 0);
        EXPECT_FALSE(GetClientRect(dead, &r));
        EXPECT_EQ(GetDC(dead), 0);
        EXPECT_EQ(BeginPaint(dead, &ps), 0);
        EXPECT_FALSE(InvalidateRect(dead, nullptr, TRUE));
        EXPECT_FALSE(UpdateWindow(dead));
        EXPECT_FALSE(MoveWindow(dead, 0, 0, 5, 5, TRUE));
        EXPECT_STREQ(qv_record_text(dead), "");
        EXPECT_EQ(qv_raster_pixels(dead, nullptr, nullptr), nullptr);
    }
}

TEST_F(Windows, HandlesAreFreshFirstThenLeastRecentlyFreed) {
    HWND a = CreateWindow("PlainWindow", "", 0, 0, 0, 1, 1, 0, 0, 0, nullptr);
    ASSERT_NE(a, 0);
    DestroyWindow(a);
    HWND b = CreateWindow("PlainWindow", "", 0, 0, 0, 1, 1, 0, 0, 0, nullptr);
    EXPECT_NE(b, a) << "a fresh handle before a freed one";

    // Use up every handle, then free three in a chosen order.
    std::vector<HWND> all{b};
    // Creates windows until CreateWindow returns 0, which here marks the end of the handles. They
    // all stay alive, so the next handles can come only from the ones freed below.
    for (;;) {
        HWND h = CreateWindow("PlainWindow", "", 0, 0, 0, 1, 1, 0, 0, 0, nullptr);
        if (h == 0)
            break;
        all.push_back(h);
    }
    // A set drops duplicates, so equal sizes prove that no handle was given to two living windows.
    std::set<HWND> distinct(all.begin(), all.end());
    EXPECT_EQ(distinct.size(), all.size());
    EXPECT_EQ(distinct.count(0), 0u);
    EXPECT_GE(all.size(), 60000u);
    // The indexes are deliberately out of order: reuse by lowest index would return all[5] first,
    // and reuse of the last one freed would return all[3000]. Only first freed, first reused gives
    // this sequence.
    const HWND order[] = {all[100], all[5], all[3000]};
    for (HWND h : order)
        DestroyWindow(h);
    EXPECT_EQ(SendMessage(order[0], WM_NCHITTEST, 0, 0), 0);
    for (HWND h : order)
        EXPECT_EQ(CreateWindow("PlainWindow", "", 0, 0, 0, 1, 1, 0, 0, 0, nullptr), h);
    EXPECT_EQ(SendMessage(order[0], WM_NCHITTEST, 0, 0), HTCLIENT);
    // The three reused handles are alive again and still in the list, so this destroys each window
    // once and gives the handles back for later tests.
    for (HWND h : all)
        DestroyWindow(h);
}

}  // namespace

namespace {

// A window procedure that, like a control, makes objects at creation,
// paints through GetDC and deletes its objects at WM_NCDESTROY.
LRESULT busy_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case WM_CREATE:
        // The pen's handle is kept in the window's own extra word, so each window has its own pen
        // and no state is shared between threads.
        SetWindowWord(h, 0, CreatePen(PS_SOLID, 3, RGB(0, 0, 0)));
        return 0;
    case WM_USER: {
        HDC dc = GetDC(h);
        SaveDC(dc);
        SelectObject(dc, GetWindowWord(h, 0));
        MoveTo(dc, 0, 5);
        LineTo(dc, 20, 5);
        // Puts the earlier pen back before the context is released, so the window's pen is no
        // longer selected when WM_NCDESTROY deletes it.
        RestoreDC(dc, -1);
        ReleaseDC(h, dc);
        return 0;
    }
    case WM_NCDESTROY: {
        LRESULT r = DefWindowProc(h, m, w, l);
        // The extra word can still be read after the default handling of WM_NCDESTROY. This is the
        // last message, so a pen not deleted here would remain in the live object count.
        DeleteObject(GetWindowWord(h, 0));
        return r;
    }
    default:
        return DefWindowProc(h, m, w, l);
    }
}

TEST(WindowThreads, WindowsOnSeveralThreadsAtOnce) {
    WNDCLASS wc{};
    wc.lpfnWndProc = busy_proc;
    wc.cbWndExtra = 2;
    wc.lpszClassName = "BusyWindow";
    ASSERT_NE(RegisterClass(&wc), 0);
    qv_set_default_devices(QV_DEVICE_RECORD | QV_DEVICE_RASTER);
    // The baseline for the leak check. Four threads making 300 windows each create 1200 pens, and
    // the count must return to this value.
    const int live = qv_gdi_live_objects();
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&failures] {
            for (int i = 0; i < 300; ++i) {
                HWND h = CreateWindow("BusyWindow", "", 0, 0, 0, 20, 10, 0, 0, 0, nullptr);
                if (h == 0) {
                    ++failures;
                    continue;
                }
                SendMessage(h, WM_USER, 0, 0);
                UpdateWindow(h);
                // The recording is copied into a string while the window is still alive, before
                // DestroyWindow. Finding the line shows that the drawing reached this window's own
                // recorder.
                if (std::string(qv_record_text(h)).find("LineTo 20 5\n") == std::string::npos)
                    ++failures;
                DestroyWindow(h);
            }
        });
    for (std::thread &t : threads)
        t.join();
    // The workers' CreateWindow calls depend on the default devices, so they are put back only
    // after every thread has been joined.
    qv_set_default_devices(QV_DEVICE_RASTER);
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(qv_gdi_live_objects(), live);
}

}  // namespace
