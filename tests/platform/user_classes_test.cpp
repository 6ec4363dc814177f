// Window classes: registration, duplicates, the record read back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qv/qvplatform.h"

namespace {

// Checks the table of window classes: a record is copied when registered, found by name in any
// case and from any module, and removed only by its owner once no window uses it. make_class
// supplies a valid record, which the tests then register, look up or spoil in one field. Classes
// may stay registered after a test, so each test uses class names of its own.
LRESULT plain_proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

WNDCLASS make_class(const char *name) {
    WNDCLASS wc{};
    wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = plain_proc;
    // Values other than zero here and below, so that a field that was not copied shows up in a
    // zeroed record.
    wc.cbWndExtra = 24;
    wc.hInstance = 7;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = name;
    return wc;
}

TEST(Classes, RegisterKeepsItsOwnCopyOfTheRecordAndName) {
    char name[] = "ClassCopy";
    WNDCLASS wc = make_class(name);
    ASSERT_NE(RegisterClass(&wc), 0);
    // Both names have nine characters, so the new one fits the array exactly.
    std::strcpy(name, "Changed!!");  // the caller's buffer may change afterwards
    WNDCLASS back{};
    ASSERT_TRUE(GetClassInfo(0, "ClassCopy", &back));
    // CS_GLOBALCLASS is 0x4000, CS_HREDRAW 2 and CS_VREDRAW 1.
    EXPECT_EQ(back.style, 0x4003);
    EXPECT_EQ(back.lpfnWndProc, &plain_proc);
    EXPECT_EQ(back.cbClsExtra, 0);
    EXPECT_EQ(back.cbWndExtra, 24);
    EXPECT_EQ(back.hInstance, 7);
    EXPECT_EQ(back.hIcon, 0);
    EXPECT_EQ(back.hCursor, LoadCursor(0, IDC_ARROW));
    EXPECT_EQ(back.hbrBackground, 0);
    EXPECT_EQ(back.lpszMenuName, nullptr);
    EXPECT_STREQ(back.lpszClassName, "ClassCopy");
    EXPECT_FALSE(GetClassInfo(0, "Changed!!", &back));
}

TEST(Classes, DuplicateNameFailsWithoutRegardToCase) {
    WNDCLASS wc = make_class("DupClass");
    EXPECT_NE(RegisterClass(&wc), 0);
    EXPECT_EQ(RegisterClass(&wc), 0);
    WNDCLASS upper = make_class("DUPCLASS");
    EXPECT_EQ(RegisterClass(&upper), 0);
}

TEST(Classes, EveryModuleSeesAClassAndUnregisterRemovesIt) {
    WNDCLASS wc = make_class("SeenClass");
    ASSERT_NE(RegisterClass(&wc), 0);
    WNDCLASS back{};
    // Neither the module number nor the lower case matches the registration, and the class is
    // still found.
    EXPECT_TRUE(GetClassInfo(99, "seenclass", &back));
    EXPECT_FALSE(UnregisterClass("SeenClass", 8));  // not the owner
    HWND w = CreateWindow("SeenClass", "", 0, 0, 0, 10, 10, 0, 0, 7, nullptr);
    ASSERT_NE(w, 0);
    EXPECT_FALSE(UnregisterClass("SeenClass", 7));  // still in use
    // The owner's request was refused only because of this window, so it must go before the next
    // try.
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClass("SeenClass", 7));
    EXPECT_FALSE(GetClassInfo(0, "SeenClass", &back));
    EXPECT_EQ(CreateWindow("SeenClass", "", 0, 0, 0, 10, 10, 0, 0, 7, nullptr), 0);
}

TEST(Classes, BadRecordsAreRefused) {
    EXPECT_EQ(RegisterClass(nullptr), 0);
    WNDCLASS no_name = make_class(nullptr);
    EXPECT_EQ(RegisterClass(&no_name), 0);
    WNDCLASS negative = make_class("NegativeExtra");
    // Negative extra bytes are refused, although the rest of the record is valid.
    negative.cbWndExtra = -4;
    EXPECT_EQ(RegisterClass(&negative), 0);
    EXPECT_FALSE(GetClassInfo(0, nullptr, nullptr));
}

TEST(Classes, ArrowCursorIsFixedAndNonZero) {
    HCURSOR arrow = LoadCursor(0, IDC_ARROW);
    EXPECT_NE(arrow, 0);
    EXPECT_EQ(arrow, LoadCursor(0, IDC_ARROW));
    // An identifier with no cursor behind it gives 0, not the arrow.
    EXPECT_EQ(LoadCursor(0, MAKEINTRESOURCE(1)), 0);
}

}  // namespace
