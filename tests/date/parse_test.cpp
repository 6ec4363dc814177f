// parse_test.cpp - GETDATUM, GETTMJ and MAKEJDS: number scans, the order of
// the fields, the two-digit-year rule, and which failures leave the
// caller's variables untouched.
#include <string>

#include <gtest/gtest.h>

#include "date/calendar.h"
#include "date/date_text.h"
#include "date/parse.h"
#include "guarded_text.h"
#include "short_text.h"

using namespace qv::date;

namespace {
constexpr date_settings dmy{1, '.'};
constexpr date_settings mdy{0, '/'};
constexpr date_settings ymd{2, '-'};
constexpr int16_t untouched = -7777;
}  // namespace

TEST(DateParse, GetDatumDefaultOrder)
{
    struct Case { const char *text; bool ok; bool written; int16_t d, m, y; };
    const Case cases[] = {
        {"5.3.1995", true, true, 5, 3, 1995},
        {"05.03.1995", true, true, 5, 3, 1995},
        {"5/3/95", true, true, 5, 3, 1995},
        {"5-3-95", true, true, 5, 3, 1995},
        {"5 3 95", true, true, 5, 3, 1995},
        {"x5.y3.z1995", true, true, 5, 3, 1995},
        {"5.3.95", true, true, 5, 3, 1995},
        {"5.3.05", true, true, 5, 3, 2005},
        {"5.3.0", true, true, 5, 3, 2000},
        {"5.3.79", true, true, 5, 3, 2079},
        {"5.3.80", true, true, 5, 3, 1980},
        {"5.3.99", true, true, 5, 3, 1999},
        {"5.3.100", false, true, 5, 3, 100},
        {"5.3.123", false, true, 5, 3, 123},
        {"31.4.1995", false, true, 31, 4, 1995},
        {"29.2.2000", true, true, 29, 2, 2000},
        {"29.2.1900", false, true, 29, 2, 1900},
        {"1.1.1582", true, true, 1, 1, 1582},
        {"31.12.2399", true, true, 31, 12, 2399},
        {"31.12.1581", false, true, 31, 12, 1581},
        {"1.1.2400", false, true, 1, 1, 2400},
        {"5.3.1995 and more text 77", true, true, 5, 3, 1995},
        {"1.2.1993.5", true, true, 1, 2, 1993},
        {"-1.2.1993", true, true, 1, 2, 1993},
        {"+1.+2.+1993", true, true, 1, 2, 1993},
        {"1993-02-01", false, true, 1993, 2, 2001},
        {"00000000005.3.1995", false, true, 0, 3, 1995},     // 11th digit dropped
        {"12345678901.3.1995", false, true, 722, 3, 1995},   // low 16 bits of 1234567890
        {"65541.3.1995", true, true, 5, 3, 1995},
        {"40000.3.1995", false, true, -25536, 3, 1995},
        {"2147483647.3.1995", false, true, -1, 3, 1995},     // the largest accepted
        {"1.1.65535", true, true, 1, 1, 1999},               // -1, widened by 2000
        {"1.1.65536", true, true, 1, 1, 2000},
        {"\xB9.\xB2.5.3.1995", true, true, 5, 3, 1995},      // only 0..9 are digits
        {"5.3.", false, false, 0, 0, 0},
        {"", false, false, 0, 0, 0},
        {"19930201", false, false, 0, 0, 0},
        {"...", false, false, 0, 0, 0},
        {"9999999999.3.1995", false, false, 0, 0, 0},        // above 2147483647
        {"2147483648.3.1995", false, false, 0, 0, 0},
        {"1.2.99999999990000", false, false, 0, 0, 0},       // third scan fails
    };
    for (const Case &c : cases) {
        const qv_short_string text = short_string(c.text);
        int16_t d = untouched, m = untouched, y = untouched;
        EXPECT_EQ(GETDATUM(dmy, &text, &d, &m, &y), c.ok) << '"' << c.text << '"';
        if (c.written) {
            EXPECT_EQ(d, c.d) << '"' << c.text << '"';
            EXPECT_EQ(m, c.m) << '"' << c.text << '"';
            EXPECT_EQ(y, c.y) << '"' << c.text << '"';
        } else {
            EXPECT_EQ(d, untouched) << '"' << c.text << '"';
            EXPECT_EQ(m, untouched) << '"' << c.text << '"';
            EXPECT_EQ(y, untouched) << '"' << c.text << '"';
        }
        EXPECT_EQ(MAKEJDS(dmy, &text), c.ok ? DATE_JD(c.d, c.m, c.y) : 0) << '"' << c.text << '"';
    }
}

TEST(DateParse, GetDatumOtherOrders)
{
    struct Case { date_settings s; const char *text; int16_t d, m, y; };
    const Case cases[] = {
        {mdy, "3/5/95", 5, 3, 1995},
        {ymd, "95-3-5", 5, 3, 1995},
        {ymd, "1995-03-05", 5, 3, 1995},
        {date_settings{9, '/'}, "3/5/1995", 5, 3, 1995},  // any other order reads as 0
    };
    for (const Case &c : cases) {
        const qv_short_string text = short_string(c.text);
        int16_t d = untouched, m = untouched, y = untouched;
        EXPECT_TRUE(GETDATUM(c.s, &text, &d, &m, &y)) << c.text;
        EXPECT_EQ(d, c.d);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(y, c.y);
    }
}

TEST(DateParse, GetTmjAssignsAndWidensTheYear)
{
    struct Case { date_settings s; int16_t a, b, c, d, m, y; };
    const Case cases[] = {
        {dmy, 1, 2, 1995, 1, 2, 1995},
        {mdy, 1, 2, 1995, 2, 1, 1995},
        {ymd, 1995, 2, 1, 1, 2, 1995},
        {date_settings{3, 0}, 1, 2, 1995, 2, 1, 1995},
        {dmy, 1, 2, 0, 1, 2, 2000},
        {dmy, 1, 2, 79, 1, 2, 2079},
        {dmy, 1, 2, 80, 1, 2, 1980},
        {dmy, 1, 2, 99, 1, 2, 1999},
        {dmy, 1, 2, 100, 1, 2, 100},
        {dmy, 1, 2, 123, 1, 2, 123},
        {dmy, 1, 2, -5, 1, 2, 1995},
        {dmy, 1, 2, -32768, 1, 2, -30768},
        {dmy, 1, 2, 32767, 1, 2, 32767},
        {ymd, 5, 99, 40, 40, 99, 2005},    // no validation
    };
    for (const Case &c : cases) {
        int16_t d = untouched, m = untouched, y = untouched;
        GETTMJ(c.s, c.a, c.b, c.c, &d, &m, &y);
        EXPECT_EQ(d, c.d);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(y, c.y);
    }
}

// Every supported day, written in each order (with the zero separator
// too), reads back as the same Julian day number.
TEST(DateParse, MakeJdsReadsBackEveryWrittenDate)
{
    const date_settings settings[] = {dmy, mdy, ymd, date_settings{1, '\0'}, date_settings{2, ' '}};
    for (const date_settings &s : settings)
        for (int32_t jd = FIRSTJD; jd <= LASTJD; ++jd) {
            int16_t d, m, y;
            JD_DATE(jd, &d, &m, &y);
            const qv_short_string text = MAKEDATESTRING(s, d, m, y);
            ASSERT_EQ(MAKEJDS(s, &text), jd) << text_of(text);
        }
}

// The record ends right at an inaccessible page: every length of a text
// made of digits up to the end would fault if a scan went past it.
TEST(DateParse, NeverReadsPastTheLength)
{
    const std::string full = "1.2.1995" + std::string(247, '9');
    for (size_t len = 0; len <= 255; ++len) {
        guarded_text g(std::string_view(full).substr(0, len), len + 1);
        const qv_short_string plain = short_string(std::string_view(full).substr(0, len));
        int16_t d = untouched, m = untouched, y = untouched;
        int16_t pd = untouched, pm = untouched, py = untouched;
        EXPECT_EQ(GETDATUM(dmy, g.get(), &d, &m, &y), GETDATUM(dmy, &plain, &pd, &pm, &py)) << len;
        EXPECT_EQ(y, py) << len;
        EXPECT_EQ(MAKEJDS(dmy, g.get()), MAKEJDS(dmy, &plain)) << len;
    }
}
