// db_form_test.cpp - MAKEDBSTRING and DBTOPASDATUM: the database form, its
// pieces by position, and the round trip to the user's date text.
#include <string>

#include <gtest/gtest.h>

#include "date/calendar.h"
#include "date/date_text.h"
#include "date/db_form.h"
#include "guarded_text.h"
#include "short_text.h"

using namespace qv::date;

namespace {
constexpr date_settings kDmy{1, '.'};
constexpr date_settings kMdy{0, '/'};
constexpr date_settings kYmd{2, '-'};
}  // namespace

TEST(DateDbForm, MakeDbString) {
    struct Case {
        int16_t d, m, y;
        const char *text;
    };
    const Case cases[] = {
        {5, 3, 1995, "19950305"},
        {25, 12, 2000, "20001225"},
        {1, 1, 1582, "15820101"},
        {5, 3, 995, "9950305"},
        {1, 1, 93, "930101"},
        {-5, 3, 1995, "1995030-5"},
        {0, 0, 0, "00000"},
        {12345, 12345, 12345, "123451234512345"},
        {-32768, -32768, -32768, "-32760-3270-327"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(text_of(MAKEDBSTRING(c.d, c.m, c.y)), c.text);
}

TEST(DateDbForm, DbToPasDatum) {
    struct Case {
        date_settings s;
        const char *in;
        std::string out;
    };
    const Case cases[] = {
        {kDmy, "19950305", "05.03.1995"},
        {kMdy, "19950305", "03/05/1995"},
        {kYmd, "19950305", "1995-03-05"},
        {date_settings{5, ':'}, "19950305", "03:05:1995"},
        {kDmy, "1995030512", "05.03.1995"},  // past position 8 dropped
        {kDmy, "2000123", "3.12.2000"},
        {kDmy, "1995", "..1995"},
        {kDmy, "", ".."},
        {kYmd, "", "--"},
        {kDmy, "19", "..19"},
        {kMdy, "199503", "03//1995"},
        {kDmy, "abcdefgh", "gh.ef.abcd"},  // any text is cut by position
        {date_settings{1, '\0'}, "19950305", std::string("05\0"
                                                         "03\0"
                                                         "1995",
                                                         10)},
    };
    for (const Case &c : cases) {
        qv_short_string text = short_string(c.in);
        DBTOPASDATUM(c.s, &text);
        EXPECT_EQ(text_of(text), c.out) << '"' << c.in << '"';
    }
}

// The record has room for exactly 11 bytes before an inaccessible page:
// DBTOPASDATUM may read and write only the length byte and 10 characters.
TEST(DateDbForm, DbToPasDatumStaysInElevenBytes) {
    const std::string full = "1995030512";
    for (size_t len = 0; len <= full.size(); ++len) {
        GuardedText g(std::string_view(full).substr(0, len), 11);
        DBTOPASDATUM(kDmy, g.get());
        EXPECT_LE(g.get()->len, 10);
    }
}

// Every valid date's database form converts back to the same text as
// MAKEDATESTRING writes, in all three orders.
TEST(DateDbForm, RoundTripEqualsMakeDateString) {
    const date_settings settings[] = {kDmy, kMdy, kYmd, date_settings{1, '\0'}};
    for (const date_settings &s : settings)
        for (int32_t jd = FIRSTJD; jd <= LASTJD; ++jd) {
            int16_t d, m, y;
            JD_DATE(jd, &d, &m, &y);
            qv_short_string db = MAKEDBSTRING(d, m, y);
            DBTOPASDATUM(s, &db);
            ASSERT_EQ(text_of(db), text_of(MAKEDATESTRING(s, d, m, y))) << jd;
        }
}
