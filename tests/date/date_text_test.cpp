// date_text_test.cpp - MAKEDATESTRING, MAKEDATESTR and JD_DATESTR: field
// texts, layouts, cuts to the maximum length and the bytes written.
#include <cstring>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "date/date_text.h"
#include "field_text.h"
#include "short_text.h"

using namespace qv::date;

namespace {
constexpr date_settings kDmyDot{1, '.'};
constexpr date_settings kMdySlash{0, '/'};
constexpr date_settings kYmdDash{2, '-'};

std::string field(const FieldText &f) {
    return std::string(f.c, f.len);
}
}  // namespace

TEST(DateText, DayAndMonthFields) {
    struct Case {
        int16_t v;
        const char *text;
    };
    const Case cases[] = {
        {1, "01"},
        {9, "09"},
        {10, "10"},
        {31, "31"},
        {0, "00"},
        {99, "99"},
        {100, "100"},
        {-5, "0-5"},
        {-10, "0-10"},
        {-999, "0-999"},
        {-1000, "0-100"},
        {12345, "12345"},
        {32767, "32767"},
        {-32768, "0-327"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(field(day_month_text(c.v)), c.text) << c.v;
}

TEST(DateText, YearFields) {
    struct Case {
        int16_t v;
        const char *padded;
        const char *plain;
    };
    const Case cases[] = {
        {1995, "1995", "1995"},
        {995, " 995", "995"},
        {95, "  95", "95"},
        {0, "   0", "0"},
        {12345, "12345", "12345"},
        {-5, "  -5", "-5"},
        {-999, "-999", "-999"},
        {-1000, "-1000", "-1000"},
        {-32768, "-3276", "-3276"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(field(year_text(c.v)), c.padded) << c.v;
        EXPECT_EQ(field(plain_year_text(c.v)), c.plain) << c.v;
    }
}

TEST(DateText, Layouts) {
    struct Case {
        date_settings s;
        int16_t d, m, y;
        const char *text;
    };
    const Case cases[] = {
        {kDmyDot, 5, 3, 1995, "05.03.1995"},
        {kDmyDot, 15, 12, 1995, "15.12.1995"},
        {kDmyDot, 1, 1, 2000, "01.01.2000"},
        {kDmyDot, 25, 3, 1995, "25.03.1995"},
        {kMdySlash, 5, 3, 1995, "03/05/1995"},
        {kYmdDash, 5, 3, 1995, "1995-03-05"},
        {date_settings{7, '/'}, 5, 3, 1995, "03/05/1995"},  // any other order: month first
        {date_settings{255, '.'}, 5, 3, 1995, "03.05.1995"},
        {kDmyDot, 0, 0, 0, "00.00.   0"},
        {kYmdDash, 0, 0, 0, "   0-00-00"},
        {kDmyDot, 31, 4, 95, "31.04.  95"},  // no century added
        {kDmyDot, -5, 3, 1995, "0-5.03.1995"},
        {kDmyDot, -32768, -32768, -32768, "0-327.0-327.-3276"},  // the longest: 17
        {kYmdDash, 12345, 12345, 12345, "12345-12345-12345"},
    };
    for (const Case &c : cases) {
        const qv_short_string r = MAKEDATESTRING(c.s, c.d, c.m, c.y);
        EXPECT_EQ(text_of(r), c.text);
    }
}

TEST(DateText, EveryValidFieldIsTwoDigits) {
    for (int16_t m = 1; m <= 12; ++m)
        for (int16_t d = 1; d <= 31; ++d) {
            const std::string t = text_of(MAKEDATESTRING(kDmyDot, d, m, 2000));
            ASSERT_EQ(t.size(), 10u);
            ASSERT_EQ(std::stoi(t.substr(0, 2)), d);
            ASSERT_EQ(std::stoi(t.substr(3, 2)), m);
        }
}

TEST(DateText, ZeroSeparatorIsWrittenAsItStands) {
    const date_settings s{1, '\0'};
    const qv_short_string r = MAKEDATESTRING(s, 5, 3, 1995);
    EXPECT_EQ(text_of(r), std::string("05\0"
                                      "03\0"
                                      "1995",
                                      10));

    char buffer[32];
    std::memset(buffer, 'G', sizeof buffer);
    MAKEDATESTR(s, buffer, 5, 3, 1995, 100);
    EXPECT_STREQ(buffer, "05");  // as zero-terminated text: the day alone
    EXPECT_EQ(std::memcmp(buffer,
                          "05\0"
                          "03\0"
                          "1995\0",
                          11),
              0);
}

// The buffer sits between guard bytes; nothing past min(maxlen + 1, 18)
// bytes, and nothing before the buffer, may change.
TEST(DateText, MakeDateStrWritesOnlyTheAllowedBytes) {
    struct Case {
        int16_t d, m, y, maxlen;
        const char *text;
    };
    const Case cases[] = {
        {5, 3, 1995, 5, "05.03"},
        {5, 3, 1995, 0, ""},
        {5, 3, 1995, 1, "0"},
        {5, 3, 1995, 9, "05.03.199"},
        {5, 3, 1995, 10, "05.03.1995"},
        {5, 3, 1995, 11, "05.03.1995"},
        {5, 3, 1995, 100, "05.03.1995"},
        {5, 3, 1995, INT16_MAX, "05.03.1995"},
        {5, 3, 1995, -1, ""},  // negative: only the zero byte
        {5, 3, 1995, INT16_MIN, ""},
        {-32768, -32768, -32768, 17, "0-327.0-327.-3276"},
        {-32768, -32768, -32768, 100, "0-327.0-327.-3276"},
        {-32768, -32768, -32768, 16, "0-327.0-327.-327"},
    };
    for (const Case &c : cases) {
        unsigned char area[64];
        std::memset(area, 0xA5, sizeof area);
        char *buffer = reinterpret_cast<char *>(area + 16);
        char *r = MAKEDATESTR(kDmyDot, buffer, c.d, c.m, c.y, c.maxlen);
        EXPECT_EQ(r, buffer);
        EXPECT_STREQ(buffer, c.text) << c.maxlen;
        const size_t written = std::strlen(c.text) + 1;
        EXPECT_LE(written, 18u);
        for (size_t i = 0; i < sizeof area; ++i)
            if (i < 16 || i >= 16 + written) {
                EXPECT_EQ(area[i], 0xA5) << "byte " << static_cast<long>(i) - 16 << " maxlen " << c.maxlen;
            }
    }
}

TEST(DateText, JdDateStr) {
    struct Case {
        date_settings s;
        int32_t jd;
        int16_t maxlen;
        const char *text;
    };
    const Case cases[] = {
        {kDmyDot, 2451545, 100, "01.01.2000"},
        {kDmyDot, 2298874, 100, "01.01.1582"},
        {kDmyDot, 2597641, 100, "31.12.2399"},
        {kDmyDot, 2597642, 100, "00.00.   0"},
        {kDmyDot, 2298873, 100, "00.00.   0"},
        {kDmyDot, 0, 100, "00.00.   0"},
        {kMdySlash, -1, 100, "00/00/   0"},
        {kYmdDash, 0, 100, "   0-00-00"},
        {kYmdDash, 2451545, 7, "2000-01"},
        {kDmyDot, 2451545, -3, ""},
    };
    for (const Case &c : cases) {
        unsigned char area[48];
        std::memset(area, 0xA5, sizeof area);
        char *buffer = reinterpret_cast<char *>(area + 8);
        EXPECT_EQ(JD_DATESTR(c.s, buffer, c.jd, c.maxlen), buffer);
        EXPECT_STREQ(buffer, c.text) << c.jd;
        const size_t written = std::strlen(c.text) + 1;
        for (size_t i = 0; i < sizeof area; ++i)
            if (i < 8 || i >= 8 + written) {
                EXPECT_EQ(area[i], 0xA5) << "byte " << i << " jd " << c.jd;
            }
    }
}

namespace {

// The field rules joined in the layout of the settings, from the field
// emitter alone: the model of every date text.
std::string joined_fields(const date_settings &s, int16_t d, int16_t m, int16_t y) {
    const std::string sep(1, s.DATE_SEPARATOR);
    const std::string day = field(day_month_text(d)), month = field(day_month_text(m)), year = field(year_text(y));
    switch (field_order(s)) {
    case field_order_t::day_month_year: return day + sep + month + sep + year;
    case field_order_t::year_month_day: return year + sep + month + sep + day;
    case field_order_t::month_day_year: break;
    }
    return month + sep + day + sep + year;
}

}  // namespace

// Every date of the supported range and the day numbers around it, in the
// three orders, through the plan of the settings: the text of each is the
// field rules' text, whichever form writes it.
TEST(DateText, EveryDateOfTheRangeInEveryOrderIsTheFieldRules) {
    for (const date_settings &s : {kDmyDot, kMdySlash, kYmdDash, date_settings{2, '\0'}}) {
        for (int32_t jd = FIRSTJD - 1; jd <= LASTJD + 1; ++jd) {
            int16_t d = 0, m = 0, y = 0;
            if (CHECK_JD(jd))
                JD_DATE(jd, &d, &m, &y);
            const std::string text = joined_fields(s, d, m, y);
            ASSERT_EQ(text_of(MAKEDATESTRING(s, d, m, y)), text) << jd;
            char buffer[18];
            ASSERT_EQ(std::string(JD_DATESTR(s, buffer, jd, 17), text.size()), text) << jd;
            ASSERT_EQ(buffer[text.size()], '\0') << jd;
        }
    }
}

// Every order byte and every separator byte, on a usual date and on dates
// that take the character by character form.
TEST(DateText, EveryOrderAndSeparatorByte) {
    const int16_t dates[][3] = {{5, 3, 1995}, {31, 12, 2399}, {0, 0, 1000}, {99, 99, 9999}, {5, 3, 999}, {100, 3, 1995}, {5, 100, 1995}, {5, 3, 10000}, {-5, 3, 1995}};
    for (int order = 0; order < 256; ++order)
        for (int sep = 0; sep < 256; ++sep) {
            const date_settings s{static_cast<uint8_t>(order), static_cast<char>(sep)};
            for (const auto &dt : dates)
                ASSERT_EQ(text_of(MAKEDATESTRING(s, dt[0], dt[1], dt[2])), joined_fields(s, dt[0], dt[1], dt[2]))
                    << order << ' ' << sep << ' ' << dt[0] << '.' << dt[1] << '.' << dt[2];
        }
}

// A short string is read as its length byte and that many characters:
// MAKEDATESTRING writes those and leaves the rest of the caller's record
// as it was.
TEST(DateText, MakeDateStringWritesTheLengthAndTheTextOnly) {
    const int16_t dates[][3] = {{5, 3, 1995}, {0, 0, 0}, {-32768, -32768, -32768}, {12345, 12345, 12345}};
    for (const date_settings &s : {kDmyDot, kMdySlash, kYmdDash})
        for (const auto &dt : dates) {
            // The result is made in place in the record (no copy between).
            unsigned char record[sizeof(qv_short_string)];
            std::memset(record, 0xA5, sizeof record);
            const qv_short_string &r = *new (record) qv_short_string(MAKEDATESTRING(s, dt[0], dt[1], dt[2]));
            EXPECT_EQ(text_of(r), joined_fields(s, dt[0], dt[1], dt[2]));
            for (std::size_t i = 1u + r.len; i < sizeof record; ++i)
                ASSERT_EQ(record[i], 0xA5) << "byte " << i << " of " << text_of(r);
        }
}
