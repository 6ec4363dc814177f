// date_refcheck - checks the date library's calendar core, through its
// exported functions, against the step-by-step model of date_model.h and
// against std::chrono's civil calendar, and prints a summary.
//
//   date-refcheck [--step N]
//
// With --step N only every N-th day number and every N-th date of the
// sweeps is checked (the boundaries always are). Exit status 0 when every
// check agrees, 1 otherwise.
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <qv/qvdate.h>

#include "tests/refcheck/date_model.h"

namespace {

using namespace std::chrono;
using qv::refcheck::model_date_jd;
using qv::refcheck::model_jd_date;
using qv::refcheck::Ymd;

// Day number of 1 January 1970 in the astronomers' count.
constexpr int32_t kUnixEpochJd = 2440588;
// The stated domains of the two conversions.
constexpr int32_t kJdDomainFirst = 1721120;
// This is 31 December 32767, the last date whose year fits in the int16_t that JD_DATE writes to.
constexpr int32_t kJdDomainLast = 13689325;
// The model holds the century in 8 bits: 25599 / 100 is 255, the largest that fits, while 25600 /
// 100 is 256 and would wrap to 0.
constexpr int32_t kShiftedYearLast = 25599;

// One row of the summary. A check raises checked itself, and fail raises failed, so the two
// counters are kept in step by the callers.
struct Tally {
    const char *name;
    uint64_t checked = 0;
    uint64_t failed = 0;
};

// Prints only the first five mismatches of a tally, so that a systematic error does not flood the
// output, but counts all of them. The attribute lets the compiler check the arguments against the
// format; its indices are 2 and 3 because the tally is parameter 1.
__attribute__((format(printf, 2, 3))) void fail(Tally &t, const char *fmt, ...) {
    if (t.failed < 5) {
        std::printf("  MISMATCH %s: ", t.name);
        va_list ap;
        va_start(ap, fmt);
        std::vprintf(fmt, ap);
        va_end(ap);
        std::printf("\n");
    }
    ++t.failed;
}

// sys_days counts from 1 January 1970, so the epoch's day number is added: 1 January 2000 is day
// 10957 there and 2440588 + 10957 = 2451545 here. The date must be valid, which callers ensure.
int32_t chrono_jd(int y, unsigned m, unsigned d) {
    return static_cast<int32_t>(sys_days{year{y} / month{m} / day{d}}.time_since_epoch().count()) +
           kUnixEpochJd;
}

bool chrono_valid_in_range(int d, int m, int y) {
    // Day and month are bounded as signed numbers first, because a negative one cast to unsigned
    // would be outside what chrono's day and month can hold. What remains for ok() is the length
    // of the month, such as 29 February 1900.
    if (d < 1 || d > 31 || m < 1 || m > 12) return false;
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
    return ymd.ok() && y >= 1582 && y <= 2399;
}

// JD_DATE over its whole domain: model, chrono, and DATE_JD back.
void check_jd_date(int32_t step, Tally &model, Tally &chrono, Tally &round) {
    // The loop has no condition of its own: a step past the end is pulled back to the last day
    // number, which is checked before the break. With step 1000000 the values run 1721120, 2721120
    // and so on to 12721120, then 13689325.
    for (int32_t jd = kJdDomainFirst;; jd += step) {
        if (jd > kJdDomainLast) jd = kJdDomainLast;
        // No date in this domain has -1 in any field, so an output that JD_DATE leaves unwritten
        // shows up as a mismatch.
        int16_t d = -1, m = -1, y = -1;
        JD_DATE(jd, &d, &m, &y);
        const Ymd want = model_jd_date(jd);
        ++model.checked;
        if (d != want.day || m != want.month || y != want.year)
            fail(model, "jd %d gives %d.%d.%d", jd, d, m, y);
        const year_month_day c{sys_days{days{jd - kUnixEpochJd}}};
        ++chrono.checked;
        if (int(c.year()) != y || unsigned(c.month()) != unsigned(m) || unsigned(c.day()) != unsigned(d))
            fail(chrono, "jd %d gives %d.%d.%d", jd, d, m, y);
        // The way back is defined while the shifted year stays within 0..25599.
        const int32_t shifted = m <= 2 ? y - 1 : y;
        // January and February count towards the year before, so January 25600 is still converted
        // back, while March 25600 is not.
        if (shifted <= kShiftedYearLast) {
            ++round.checked;
            if (DATE_JD(d, m, y) != jd) fail(round, "jd %d -> %d.%d.%d -> other", jd, d, m, y);
        }
        if (jd == kJdDomainLast) break;
    }
}

// DATE_JD over every valid date of the supported range, against model and
// chrono; CHECK_DATE and CHECK_JD on the way.
void check_valid_dates(int32_t step, Tally &model, Tally &chrono, Tally &valid) {
    int32_t n = 0;
    // The bounds come from the library itself; check_range compares them with 1582 and 2399, so a
    // wrong bound is reported there even though this sweep would simply follow it.
    for (int y = FIRSTJ(); y <= LASTJ(); ++y)
        for (int m = 1; m <= 12; ++m) {
            const unsigned last = unsigned(year_month_day_last{year{y} / month{unsigned(m)} / last_spec{}}.day());
            for (unsigned d = 1; d <= last; ++d) {
                // The counter advances for every date, checked or not, since its test stands
                // first. The first and last day of each month are checked at any step, because
                // month lengths and leap days show there.
                if (n++ % step != 0 && !(d == 1 || d == last)) continue;
                const auto d16 = static_cast<int16_t>(d), m16 = static_cast<int16_t>(m),
                           y16 = static_cast<int16_t>(y);
                const int32_t jd = DATE_JD(d16, m16, y16);
                ++model.checked;
                if (jd != model_date_jd(d16, m16, y16)) fail(model, "%u.%d.%d gives %d", d, m, y, jd);
                ++chrono.checked;
                if (jd != chrono_jd(y, unsigned(m), d)) fail(chrono, "%u.%d.%d gives %d", d, m, y, jd);
                ++valid.checked;
                if (CHECK_DATE(d16, m16, y16) != 1 || CHECK_JD(jd) != 1)
                    fail(valid, "%u.%d.%d (jd %d) not accepted", d, m, y, jd);
            }
        }
}

// DATE_JD over the rest of its domain: shifted years 0..25599, every month
// byte 0..255, a spread of days 0..65535.
void check_date_jd_domain(int32_t step, Tally &model) {
    // Values from 32768 up become negative when cast to int16_t: 65535 is passed as -1, yet the
    // model adds it as 65535, and DATE_JD has to do the same.
    static const uint16_t kDays[] = {0, 1, 2, 15, 28, 29, 30, 31, 32, 59, 60, 61, 100, 365, 366,
                                     1000, 32767, 32768, 40000, 65534, 65535};
    uint64_t n = 0;
    for (int32_t sy = 0; sy <= kShiftedYearLast; ++sy)
        for (int m = 0; m <= 255; ++m) {
            // Months 0..2 shift the year back by one.
            const int32_t y = m <= 2 ? sy + 1 : sy;
            if (y > INT16_MAX) continue;
            for (uint16_t d : kDays) {
                // The two end years are checked for every month byte and day in the list; the
                // years between only at every (step * 7)-th combination, which keeps the run
                // short.
                if (n++ % static_cast<uint64_t>(step * 7) != 0 && !(sy == 0 || sy == kShiftedYearLast)) continue;
                const auto d16 = static_cast<int16_t>(d), m16 = static_cast<int16_t>(m),
                           y16 = static_cast<int16_t>(y);
                ++model.checked;
                // Months above 12 and days such as 40000 are no calendar dates, so chrono cannot
                // judge them and the model is the only reference here.
                const int32_t got = DATE_JD(d16, m16, y16);
                if (got != model_date_jd(d16, m16, y16)) fail(model, "%d.%d.%d gives %d", d, m, y, got);
            }
        }
}

// CHECK_DATE against chrono over a box around the supported range,
// out-of-range days, months and years included.
void check_validation(int32_t step, Tally &t) {
    int32_t n = 0;
    for (int y = 1570; y <= 2410; ++y)
        for (int m = -1; m <= 14; ++m)
            for (int d = -1; d <= 33; ++d) {
                // Both ends of the supported range and all century years are checked at any step.
                // Century years are where the leap rule differs: 1900 has no 29 February, 2000 has
                // one.
                const bool edge = y <= 1583 || y >= 2398 || (y % 100) == 0;
                if (n++ % step != 0 && !edge) continue;
                ++t.checked;
                const bool want = chrono_valid_in_range(d, m, y);
                const bool got = CHECK_DATE(static_cast<int16_t>(d), static_cast<int16_t>(m),
                                            static_cast<int16_t>(y)) == 1;
                if (got != want) fail(t, "%d.%d.%d gives %d", d, m, y, int(got));
            }
    static const int16_t kWild[] = {INT16_MIN, -1, 0, 1581, 2400, 25600, INT16_MAX};
    for (int16_t v : kWild) {
        // Each value is tried as year, month and day in turn with the other two fields valid, so a
        // wrong acceptance points to one field. None of the values listed is a valid month, day or
        // supported year; 1581 and 2400 lie right next to the range.
        t.checked += 3;
        if (CHECK_DATE(1, 1, v) != 0) fail(t, "year %d accepted", v);
        if (CHECK_DATE(1, v, 2000) != 0 && !(v >= 1 && v <= 12)) fail(t, "month %d accepted", v);
        if (CHECK_DATE(v, 1, 2000) != 0 && !(v >= 1 && v <= 31)) fail(t, "day %d accepted", v);
    }
}

// The range constants and CHECK_JD against chrono.
void check_range(Tally &t) {
    const int32_t first = chrono_jd(1582, 1, 1), last = chrono_jd(2399, 12, 31);
    t.checked += 4;
    if (FIRSTJD() != first) fail(t, "FIRSTJD %d, chrono %d", FIRSTJD(), first);
    if (LASTJD() != last) fail(t, "LASTJD %d, chrono %d", LASTJD(), last);
    if (FIRSTJ() != 1582) fail(t, "FIRSTJ %d", FIRSTJ());
    if (LASTJ() != 2399) fail(t, "LASTJ %d", LASTJ());
    // 2298874 is 1 January 1582 and 2597641 is 31 December 2399; both are probed together with the
    // day on either side, so an off-by-one at either limit shows.
    static const int32_t kProbe[] = {INT32_MIN, -1, 0, 1, 1721120, 2298873, 2298874, 2298875,
                                     2451545, 2597640, 2597641, 2597642, 13689325, INT32_MAX};
    for (int32_t jd : kProbe) {
        ++t.checked;
        const bool want = jd >= first && jd <= last;
        if ((CHECK_JD(jd) == 1) != want) fail(t, "CHECK_JD(%d) gives %d", jd, CHECK_JD(jd));
    }
}

// The flag is only ever cleared here, so one failed tally decides the exit status whatever the
// later rows say.
void report(const Tally &t, bool &ok) {
    std::printf("%-44s %12llu checked  %s\n", t.name, static_cast<unsigned long long>(t.checked),
                t.failed ? "FAILED" : "ok");
    if (t.failed) ok = false;
}

}  // namespace

int main(int argc, char **argv) {
    int32_t step = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--step") == 0 && i + 1 < argc) {
            step = std::atoi(argv[++i]);
        } else {
            // A --step without a number after it also ends here. Status 2 keeps a usage error
            // apart from status 1 for mismatches.
            std::fprintf(stderr, "usage: %s [--step N]\n", argv[0]);
            return 2;
        }
    }
    // atoi gives 0 for text that is no number, so such a step becomes a full check. Zero would
    // make the modulo tests divide by zero and keep the day number loop from advancing.
    if (step < 1) step = 1;

    Tally jd_model{"JD_DATE = step model (1721120..13689325)"};
    Tally jd_chrono{"JD_DATE = std::chrono"};
    Tally jd_round{"DATE_JD(JD_DATE(n)) = n (DATE_JD domain)"};
    Tally dj_model{"DATE_JD = step model (valid dates)"};
    Tally dj_chrono{"DATE_JD = std::chrono (valid dates)"};
    Tally dj_valid{"CHECK_DATE, CHECK_JD accept valid dates"};
    Tally dj_domain{"DATE_JD = step model (whole domain)"};
    Tally validation{"CHECK_DATE = std::chrono and range"};
    Tally range{"range constants, CHECK_JD = std::chrono"};

    check_range(range);
    check_jd_date(step, jd_model, jd_chrono, jd_round);
    check_valid_dates(step, dj_model, dj_chrono, dj_valid);
    check_date_jd_domain(step, dj_domain);
    check_validation(step, validation);

    // Mismatch lines are printed while the checks run, so they come before this heading and the
    // table.
    std::printf("date core reference check (step %d)\n", step);
    bool ok = true;
    // The list holds pointers, so the tallies filled above are read in place, in the order of the
    // printed rows.
    for (const Tally *t : {&range, &jd_model, &jd_chrono, &jd_round, &dj_model, &dj_chrono, &dj_valid,
                           &dj_domain, &validation})
        report(*t, ok);
    std::printf("%s\n", ok ? "all checks agree" : "MISMATCHES FOUND");
    return ok ? 0 : 1;
}
