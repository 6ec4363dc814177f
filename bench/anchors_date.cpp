// anchors_date.cpp - the calendar, parsing and formatting anchors; the
// Neri-Schneider conversions are those of bench/neri_schneider.h, behind a call.
#include "bench/anchors.h"
#include "bench/neri_schneider.h"

#include <time.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace qv::bench::anchor {

int32_t ns_to_days(int32_t year, uint32_t month, uint32_t day) { return ns_to_days_inline(year, month, day); }

Civil ns_from_days(int32_t days) { return ns_from_days_inline(days); }

int32_t chrono_to_days(int32_t year, uint32_t month, uint32_t day) {
    using namespace std::chrono;
    // The / operators only assemble a year_month_day; the conversion to sys_days does the
    // counting, with 1 January 1970 as day 0. A day past the month's end runs on, so 31 April
    // counts as 1 May.
    return static_cast<int32_t>(
        sys_days{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}}
            .time_since_epoch()
            .count());
}

Civil chrono_from_days(int32_t days) {
    using namespace std::chrono;
    const year_month_day ymd{sys_days{std::chrono::days{days}}};
    return Civil{int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day())};
}

int32_t parse_strptime(const char *text) {
    struct tm tm;
    std::memset(&tm, 0, sizeof tm);
    if (strptime(text, "%d.%m.%Y", &tm) == nullptr) return -1;
    // tm_mon counts from 0 and tm_year from 1900, hence the corrections. A day stays below 32 and
    // a month below 16, so the fields cannot overlap: 7.3.2024 gives 7 + 96 + 1036288 = 1036391.
    return tm.tm_mday + 32 * (tm.tm_mon + 1) + 512 * (tm.tm_year + 1900);
}

int32_t parse_sscanf(const char *text) {
    int d, m, y;
    // With fewer than three conversions some of d, m and y would be unset, so they are read only
    // after this test.
    if (std::sscanf(text, "%d.%d.%d", &d, &m, &y) != 3) return -1;
    return d + 32 * m + 512 * y;
}

char *format_to_chars(char *buffer, int16_t day, int16_t month, int16_t year) {
    char *p = buffer;
    char *const end = buffer + 17;
    auto two = [&](int16_t v) {
        if (v >= 0 && v < 10) *p++ = '0';
        p = std::to_chars(p, end, v).ptr;
    };
    two(day);
    *p++ = '.';
    two(month);
    *p++ = '.';
    char digits[8];
    char *const stop = std::to_chars(digits, digits + sizeof digits, year).ptr;
    // The year 800 has three digits and gets one space; from four characters on, pad is 0 or less
    // and nothing is added.
    for (long pad = 4 - (stop - digits); pad > 0; --pad) *p++ = ' ';
    std::memcpy(p, digits, static_cast<std::size_t>(stop - digits));
    p += stop - digits;
    *p = '\0';
    return buffer;
}

}  // namespace qv::bench::anchor
