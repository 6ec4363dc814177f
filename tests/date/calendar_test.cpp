// calendar_test.cpp - the calendar core against std::chrono's proleptic
// Gregorian calendar, and the edge cases of the 8- and 16-bit details.
#include <chrono>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "date/calendar.h"
#include "tests/refcheck/date_model.h"

using namespace qv::date;
namespace chr = std::chrono;

namespace {

// Julian day number of a civil date: day 0 of sys_days is JD 2440588.
int32_t chrono_jd(int y, unsigned m, unsigned d) {
    const chr::sys_days sd{chr::year{y} / chr::month{m} / chr::day{d}};
    return static_cast<int32_t>(sd.time_since_epoch().count()) + 2440588;
}

chr::year_month_day chrono_date(int32_t jd) {
    return chr::year_month_day{chr::sys_days{chr::days{jd - 2440588}}};
}

}  // namespace

TEST(DateCalendar, RangeConstantsDescribeTheSameSpan) {
    EXPECT_EQ(FIRSTJD, chrono_jd(FIRSTJ, 1, 1));
    EXPECT_EQ(LASTJD, chrono_jd(LASTJ, 12, 31));
}

TEST(DateCalendar, EverySupportedDayRoundTripsAndAgreesWithChrono) {
    for (int32_t jd = FIRSTJD; jd <= LASTJD; ++jd) {
        int16_t d = -1, m = -1, y = -1;
        JD_DATE(jd, &d, &m, &y);
        const chr::year_month_day c = chrono_date(jd);
        ASSERT_EQ(y, static_cast<int>(c.year())) << jd;
        ASSERT_EQ(m, static_cast<int>(static_cast<unsigned>(c.month()))) << jd;
        ASSERT_EQ(d, static_cast<int>(static_cast<unsigned>(c.day()))) << jd;
        ASSERT_TRUE(CHECK_DATE(d, m, y)) << jd;
        ASSERT_EQ(DATE_JD(d, m, y), jd);
    }
}

// The stated domains reach far beyond the supported range: JD_DATE up to
// 31 December 32767, DATE_JD for shifted years 0..25599.
TEST(DateCalendar, WholeJdDateDomainAgreesWithChrono) {
    for (int32_t jd = 1721120; jd <= 13689325; ++jd) {
        int16_t d, m, y;
        JD_DATE(jd, &d, &m, &y);
        const chr::year_month_day c = chrono_date(jd);
        ASSERT_EQ(y, static_cast<int>(c.year())) << jd;
        ASSERT_EQ(m, static_cast<int>(static_cast<unsigned>(c.month()))) << jd;
        ASSERT_EQ(d, static_cast<int>(static_cast<unsigned>(c.day()))) << jd;
    }
}

TEST(DateCalendar, WholeDateJdDomainAgreesWithChrono) {
    // From 1 March of year 0 to 29 February 25600.
    const chr::sys_days first{chr::year{0} / 3 / 1};
    const chr::sys_days last{chr::year{25600} / 2 / 29};
    for (chr::sys_days sd = first; sd <= last; sd += chr::days{1}) {
        const chr::year_month_day c{sd};
        const int32_t expected = static_cast<int32_t>(sd.time_since_epoch().count()) + 2440588;
        ASSERT_EQ(DATE_JD(static_cast<int16_t>(static_cast<unsigned>(c.day())),
                          static_cast<int16_t>(static_cast<unsigned>(c.month())),
                          static_cast<int16_t>(static_cast<int>(c.year()))),
                  expected);
    }
}

TEST(DateCalendar, LeapYearsAndMonthLengthsAgreeWithChrono) {
    for (int y = 1; y <= 9999; ++y) {
        const int16_t y16 = static_cast<int16_t>(y);
        ASSERT_EQ(SCHALTJAHR(y16), chr::year{y}.is_leap()) << y;
        for (unsigned m = 1; m <= 12; ++m) {
            const chr::year_month_day_last last{chr::year{y} / chr::month{m} / chr::last};
            ASSERT_EQ(ANZ_TAGE(static_cast<int16_t>(m), y16),
                      static_cast<unsigned>(last.day()))
                << y << '-' << m;
        }
    }
}

TEST(DateCalendar, LeapYearReadsTheYearUnsigned) {
    struct Case {
        int16_t year;
        bool leap;
    };
    const Case cases[] = {
        {1600, true},
        {2000, true},
        {2400, true},
        {1996, true},
        {0, true},
        {1700, false},
        {1900, false},
        {2100, false},
        {1999, false},
        {-100, true},    // 65436: remainder 36, and 65436 is divisible by 4
        {-4, true},      // 65532
        {-1, false},     // 65535
        {-1536, true},   // 64000: q = 640, divisible by 4
        {-1636, false},  // 63900: q = 639
        {-32768, true},  // 32768
    };
    for (const Case &c : cases)
        EXPECT_EQ(SCHALTJAHR(c.year), c.leap) << c.year;
}

TEST(DateCalendar, MonthLengthUsesLowByteButOnlyExactlyTwoIsFebruary) {
    struct Case {
        int16_t month, year;
        uint8_t days;
    };
    const Case cases[] = {
        {2, 1900, 28},
        {2, 2000, 29},
        {4, 1995, 30},
        {9, 1, 30},
        {1, 1995, 31},
        {12, 1995, 31},
        {0, 2000, 31},
        {13, 2000, 31},
        {-1, 2000, 31},
        {256 + 4, 1995, 30},
        {256 + 6, 1995, 30},
        {512 + 9, 1995, 30},
        {-256 + 11, 1995, 30},
        {256 + 2, 2000, 31},  // low byte 2, but not February
        {-254, 2000, 31},     // low byte 2 as well
        {2, -100, 29},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ANZ_TAGE(c.month, c.year), c.days) << c.month << '/' << c.year;
}

TEST(DateCalendar, CheckDate) {
    struct Case {
        int16_t d, m, y;
        bool ok;
    };
    const Case cases[] = {
        {1, 1, 1582, true},
        {31, 12, 2399, true},
        {29, 2, 2000, true},
        {15, 10, 1582, true},
        {31, 12, 1581, false},
        {1, 1, 2400, false},
        {29, 2, 1900, false},
        {31, 4, 1995, false},
        {0, 1, 2000, false},
        {1, 0, 2000, false},
        {1, 13, 2000, false},
        {-1, 1, 2000, false},
        {32, 1, 2000, false},
        {1, 256 + 1, 2000, false},
        {1, 1, -1582, false},
        {4, 260, 2000, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CHECK_DATE(c.d, c.m, c.y), c.ok) << c.d << '.' << c.m << '.' << c.y;
}

TEST(DateCalendar, CheckJd) {
    struct Case {
        int32_t jd;
        bool ok;
    };
    const Case cases[] = {
        {2298873, false},
        {2298874, true},
        {2451545, true},
        {2597641, true},
        {2597642, false},
        {0, false},
        {-1, false},
        {-2298874, false},
        {INT32_MIN, false},
        {INT32_MAX, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CHECK_JD(c.jd), c.ok) << c.jd;
}

TEST(DateCalendar, DateToJdEdgeCases) {
    struct Case {
        int16_t d, m, y;
        int32_t jd;
    };
    const Case cases[] = {
        {1, 1, 2000, 2451545},
        {1, 1, 1582, FIRSTJD},
        {31, 12, 2399, LASTJD},
        {15, 10, 1582, 2299161},
        {14, 10, 1582, 2299160},
        {1, 1, 1900, 2415021},
        {31, 4, 2000, 2451666},
        {1, 5, 2000, 2451666},  // 31 April counts on
        {0, 3, 2000, 2451604},
        {29, 2, 2000, 2451604},  // day 0 is the day before
        {1, 13, 1999, 2451545},  // month 13: January next year
        {1, 0, 2000, 2451514},   // month 0: December before
        {1, 3, 0, 1721120},
        {1, 256 + 1, 2000, 2451545 + 7834},  // low byte 1: year before, m = 266
    };
    for (const Case &c : cases)
        EXPECT_EQ(DATE_JD(c.d, c.m, c.y), c.jd) << c.d << '.' << c.m << '.' << c.y;
}

TEST(DateCalendar, DateToJdAddsTheDayUnsigned) {
    // Day -1 is 65535: 65536 days after day 0 of the month.
    EXPECT_EQ(DATE_JD(-1, 1, 2000), DATE_JD(0, 1, 2000) + 65535);
    EXPECT_EQ(DATE_JD(-32768, 1, 2000), DATE_JD(0, 1, 2000) + 32768);
}

TEST(DateCalendar, DateToJdKeepsTheCenturyInEightBits) {
    // 1 March 25600 has the shifted year 25600, century 256, which wraps
    // to century 0: the number of 1 March of year 0.
    EXPECT_EQ(DATE_JD(1, 3, 25600), DATE_JD(1, 3, 0));
    EXPECT_EQ(DATE_JD(1, 3, 25601), DATE_JD(1, 3, 1));
}

TEST(DateCalendar, JdToDateEdgeCases) {
    struct Case {
        int32_t jd;
        int16_t d, m, y;
    };
    const Case cases[] = {
        {2451545, 1, 1, 2000},
        {2299161, 15, 10, 1582},
        {2299160, 14, 10, 1582},
        {2440588, 1, 1, 1970},
        {1721120, 1, 3, 0},
        {13689325, 31, 12, 32767},
        {FIRSTJD, 1, 1, 1582},
        {LASTJD, 31, 12, 2399},
    };
    for (const Case &c : cases) {
        int16_t d, m, y;
        JD_DATE(c.jd, &d, &m, &y);
        EXPECT_EQ(d, c.d) << c.jd;
        EXPECT_EQ(m, c.m) << c.jd;
        EXPECT_EQ(y, c.y) << c.jd;
    }
}

// Outside their domains the conversions return something, with no signed
// overflow (checked under the sanitizer build); the values are only
// required to be deterministic.
TEST(DateCalendar, OutOfDomainInputsAreHarmless) {
    const int32_t jds[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 1721119, 13689326,
                           1595000000, INT32_MAX - 1, INT32_MAX};
    for (int32_t jd : jds) {
        int16_t d1, m1, y1, d2, m2, y2;
        JD_DATE(jd, &d1, &m1, &y1);
        JD_DATE(jd, &d2, &m2, &y2);
        EXPECT_EQ(d1, d2);
        EXPECT_EQ(m1, m2);
        EXPECT_EQ(y1, y2);
    }
    const int16_t extremes[] = {INT16_MIN, -1, 0, 1, 2, 3, 255, 256, 258, INT16_MAX};
    for (int16_t a : extremes)
        for (int16_t b : extremes)
            for (int16_t c : extremes)
                EXPECT_EQ(DATE_JD(a, b, c), DATE_JD(a, b, c));
}

// ---- The conversions against the published steps, one by one -------------
//
// DATE_JD and JD_DATE are computed in a shorter form (products in place of
// divisions, no branch); the plain model in tests/refcheck/date_model.h
// follows the published steps literally, with every 8- and 16-bit width,
// and the tests below compare the two over whole ranges of inputs.

namespace {
using qv::refcheck::model_date_jd;
using qv::refcheck::model_jd_date;
}  // namespace

TEST(DateCalendar, JdToDateEqualsTheStepsOverItsWholeDomain) {
    for (int32_t jd = 1721120; jd <= 13689325; ++jd) {
        int16_t d = -1, m = -1, y = -1;
        JD_DATE(jd, &d, &m, &y);
        const qv::refcheck::Ymd want = model_jd_date(jd);
        ASSERT_EQ(d, want.day) << jd;
        ASSERT_EQ(m, want.month) << jd;
        ASSERT_EQ(y, want.year) << jd;
    }
}

// Every (month, year) pair of the domain (shifted year 0..25599, months
// 0..255), each with a different day; the day only ever enters as the
// last term of the sum, and the next test takes every day.
TEST(DateCalendar, DateToJdEqualsTheStepsForEveryMonthAndYearOfItsDomain) {
    uint16_t day = 0;
    for (int32_t shifted = 0; shifted <= 25599; ++shifted)
        for (int32_t month = 0; month <= 255; ++month) {
            const int32_t year = month <= 2 ? shifted + 1 : shifted;
            if (year > INT16_MAX)
                continue;
            day = static_cast<uint16_t>(day * 31u + 7u);
            const auto d = static_cast<int16_t>(day), m = static_cast<int16_t>(month),
                       y = static_cast<int16_t>(year);
            ASSERT_EQ(DATE_JD(d, m, y), model_date_jd(d, m, y)) << d << '.' << m << '.' << y;
        }
}

TEST(DateCalendar, DateToJdEqualsTheStepsForEveryDay) {
    const int16_t years[] = {0, 1, 1582, 2000, 2399, 9999, 25599};
    for (int16_t year : years)
        for (int16_t month = 0; month <= 255; ++month)
            for (int32_t day = 0; day <= 65535; ++day) {
                const auto d = static_cast<int16_t>(static_cast<uint16_t>(day));
                ASSERT_EQ(DATE_JD(d, month, year), model_date_jd(d, month, year))
                    << day << '.' << month << '.' << year;
            }
}

// Beyond the domain the shorter form still gives the value of the steps for
// every year (16-bit wrap of the shifted year, 8-bit century) and every
// month 0..32767; only negative months differ.
TEST(DateCalendar, DateToJdEqualsTheStepsForEveryYearAndNonNegativeMonth) {
    for (int32_t year = INT16_MIN; year <= INT16_MAX; ++year)
        for (int32_t month = 0; month <= 300; ++month) {
            const auto d = static_cast<int16_t>(year ^ (month << 5)), m = static_cast<int16_t>(month),
                       y = static_cast<int16_t>(year);
            ASSERT_EQ(DATE_JD(d, m, y), model_date_jd(d, m, y)) << d << '.' << m << '.' << y;
        }
    for (int32_t year = INT16_MIN; year <= INT16_MAX; year += 97)
        for (int32_t month = 301; month <= INT16_MAX; ++month) {
            const auto d = static_cast<int16_t>(month * 3), m = static_cast<int16_t>(month),
                       y = static_cast<int16_t>(year);
            ASSERT_EQ(DATE_JD(d, m, y), model_date_jd(d, m, y)) << d << '.' << m << '.' << y;
        }
}

// CHECK_DATE decides without branches; this is the check made step by step,
// stopping at the first that fails, with ANZ_TAGE's table search.
namespace {
bool steps_check_date(int16_t day, int16_t month, int16_t year) {
    if (year < 1582 || year > 2399)
        return false;
    if (month < 1 || month > 12)
        return false;
    return day >= 1 && day <= ANZ_TAGE(month, year);
}
}  // namespace

TEST(DateCalendar, CheckDateEqualsTheStepsEverywhereItCanDiffer) {
    // Every year with the days and months around the edges; every month;
    // every day, each in the months and years that decide it.
    const int16_t days[] = {INT16_MIN, -1, 0, 1, 2, 27, 28, 29, 30, 31, 32, 33, 255, 256 + 1, INT16_MAX};
    for (int32_t year = INT16_MIN; year <= INT16_MAX; ++year)
        for (int16_t month = -1; month <= 14; ++month)
            for (int16_t day : days) {
                const auto y = static_cast<int16_t>(year);
                ASSERT_EQ(CHECK_DATE(day, month, y), steps_check_date(day, month, y))
                    << day << '.' << month << '.' << y;
            }
    const int16_t years[] = {1581, 1582, 1600, 1700, 1900, 1996, 1999, 2000, 2100, 2399, 2400};
    for (int32_t month = INT16_MIN; month <= INT16_MAX; ++month)
        for (int16_t year : years)
            for (int16_t day : days) {
                const auto m = static_cast<int16_t>(month);
                ASSERT_EQ(CHECK_DATE(day, m, year), steps_check_date(day, m, year))
                    << day << '.' << m << '.' << year;
            }
    for (int32_t day = INT16_MIN; day <= INT16_MAX; ++day)
        for (int16_t month = 0; month <= 13; ++month)
            for (int16_t year : years) {
                const auto d = static_cast<int16_t>(day);
                ASSERT_EQ(CHECK_DATE(d, month, year), steps_check_date(d, month, year))
                    << d << '.' << month << '.' << year;
            }
    // Every day of every month of the supported range.
    for (int16_t year = 1582; year <= 2399; ++year)
        for (int16_t month = 1; month <= 12; ++month)
            for (int16_t day = -1; day <= 33; ++day)
                ASSERT_EQ(CHECK_DATE(day, month, year), steps_check_date(day, month, year))
                    << day << '.' << month << '.' << year;
}

// ---- The lane form against the core ---------------------------------------

// Every (month, year) pair with a month of 0..255, each with a different
// day (the day enters both forms as the same last term): wherever
// in_lane_domain holds, date_jd_lane is DATE_JD, and it holds for every
// shifted year below 25600.
TEST(DateCalendar, LaneDateToJdIsTheCoreOverItsWholeDomain) {
    uint16_t day = 0;
    for (int32_t year = INT16_MIN; year <= INT16_MAX; ++year)
        for (int32_t month = 0; month <= 255; ++month) {
            day = static_cast<uint16_t>(day * 31u + 7u);
            const auto d = static_cast<int16_t>(day), m = static_cast<int16_t>(month),
                       y = static_cast<int16_t>(year);
            const uint32_t shifted = static_cast<uint16_t>(y - (month <= 2 ? 1 : 0));
            ASSERT_EQ(in_lane_domain(m, y), shifted < 25600) << m << '.' << y;
            if (in_lane_domain(m, y)) {
                ASSERT_EQ(date_jd_lane(d, m, y), DATE_JD(d, m, y)) << d << '.' << m << '.' << y;
            }
        }
    for (int32_t month : {256, 257, 1000, INT16_MAX, -1, -2, INT16_MIN})
        EXPECT_FALSE(in_lane_domain(static_cast<int16_t>(month), 2000)) << month;
}

// check_date_lane decides as CHECK_DATE for every year, with the months and
// days around every edge, the bytes that only look like months included.
TEST(DateCalendar, LaneCheckDateIsTheCoreEverywhereItCanDiffer) {
    const int16_t days[] = {INT16_MIN, -1, 0, 1, 27, 28, 29, 30, 31, 32, 257, INT16_MAX};
    std::vector<int16_t> months;
    for (int m = -1; m <= 18; ++m) months.push_back(static_cast<int16_t>(m));
    for (int m : {INT16_MIN, -255, 255, 256, 257, 258, 260, 268, 513, 514, INT16_MAX})
        months.push_back(static_cast<int16_t>(m));
    for (int32_t year = INT16_MIN; year <= INT16_MAX; ++year)
        for (int16_t month : months)
            for (int16_t day : days) {
                const auto y = static_cast<int16_t>(year);
                ASSERT_EQ(check_date_lane(day, month, y), CHECK_DATE(day, month, y))
                    << day << '.' << month << '.' << y;
            }
}

// One walk over every day of the supported range, in calendar order: each
// valid date is the day number after the one before, both forms agree on
// it, JD_DATE gives the date back, and the days just outside each month
// are refused by both checks.
TEST(DateCalendar, WalkOverTheWholeRangeInBothForms) {
    int32_t expect = FIRSTJD;
    for (int16_t y = FIRSTJ; y <= LASTJ; ++y)
        for (int16_t m = 1; m <= 12; ++m) {
            const auto length = static_cast<int16_t>(month_length(m, y));
            ASSERT_EQ(length, m == 2                                    ? (is_leap_year(static_cast<uint16_t>(y)) ? 29 : 28)
                              : (m == 4 || m == 6 || m == 9 || m == 11) ? 30
                                                                        : 31);
            for (const int16_t outside : {int16_t{0}, static_cast<int16_t>(length + 1)}) {
                ASSERT_FALSE(CHECK_DATE(outside, m, y)) << outside << '.' << m << '.' << y;
                ASSERT_FALSE(check_date_lane(outside, m, y)) << outside << '.' << m << '.' << y;
            }
            for (int16_t d = 1; d <= length; ++d, ++expect) {
                ASSERT_TRUE(CHECK_DATE(d, m, y) && check_date_lane(d, m, y)) << d << '.' << m << '.' << y;
                ASSERT_TRUE(in_lane_domain(m, y));
                ASSERT_EQ(DATE_JD(d, m, y), expect) << d << '.' << m << '.' << y;
                ASSERT_EQ(date_jd_lane(d, m, y), expect) << d << '.' << m << '.' << y;
                int16_t dd = 0, mm = 0, yy = 0;
                JD_DATE(expect, &dd, &mm, &yy);
                ASSERT_TRUE(dd == d && mm == m && yy == y) << expect;
                ASSERT_TRUE(CHECK_JD(expect));
            }
        }
    EXPECT_EQ(expect, LASTJD + 1);
    EXPECT_FALSE(CHECK_JD(expect));
    EXPECT_FALSE(CHECK_JD(FIRSTJD - 1));
}
