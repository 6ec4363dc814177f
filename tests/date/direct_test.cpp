// direct_test.cpp - a program that links QVDATE directly: the library is
// started before main, its exports work through the C header, and the
// loader hands out the same copy.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "qv/qvdate.h"
#include "qv/qvplatform.h"

extern "C" int qvdate_c_calls(char *text, int size);

TEST(DateDirect, ExportsWithTheDefaultFormat) {
    // No profile: the default format dd.mm.yyyy.
    const qv_short_string s = MAKEDATESTRING(5, 3, 1995);
    EXPECT_EQ(std::string(s.text, s.len), "05.03.1995");
    char buffer[18];
    EXPECT_STREQ(JD_DATESTR(buffer, 2451545, 17), "01.01.2000");
    EXPECT_STREQ(JD_DATESTR(buffer, 0, 17), "00.00.   0");
    EXPECT_EQ(CHECK_DATE(29, 2, 1900), 0);
    EXPECT_EQ(CHECK_JD(2298874), 1);
    EXPECT_EQ(WEP(0), 1);
}

TEST(DateDirect, CallableFromC) {
    char text[64];
    ASSERT_EQ(qvdate_c_calls(text, sizeof text), 1);
    EXPECT_STREQ(text, "05.03.1995");
}

TEST(DateDirect, LoaderGivesTheLinkedCopy) {
    EXPECT_NE(GetModuleHandle("QVDATE"), 0);
    const HINSTANCE h = LoadLibrary("QVDATE");
    ASSERT_NE(h, 0);
    EXPECT_EQ(GetProcAddress(h, "MAKEDATESTRING"), reinterpret_cast<FARPROC>(&MAKEDATESTRING));
    EXPECT_EQ(GetProcAddress(h, MAKEINTRESOURCE(9)), reinterpret_cast<FARPROC>(&DATE_JD));
    FreeLibrary(h);
    // Still usable: the program itself remains a user.
    EXPECT_EQ(DATE_JD(1, 1, 2000), 2451545);
}
