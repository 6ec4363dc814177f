// calendar.h - the Gregorian calendar core: the leap-year rule and the
// month lengths (used by SCHALTJAHR, ANZ_TAGE and CHECK_DATE alike), the
// supported range and its checks, and the conversions between calendar
// dates and Julian day numbers (ACM Algorithm 199 with a March-based year).
//
// Pure functions of their arguments; nothing here validates its input
// unless that is its job (CHECK_DATE, CHECK_JD). Every 8- and 16-bit width
// of the library's interface is kept: the unsigned year of the leap rule,
// the low 8 bits of the month, the 8-bit century, the 16-bit quotient.
// The conversions, CHECK_DATE and CHECK_JD are inline, so that each export
// compiles to one function with no call inside it and the text functions
// use them without a call. They are written without branches and with
// unsigned arithmetic where a value may wrap; tests/date and
// tests/refcheck compare them with plain step-by-step models over their
// whole domains. The comment beside each step gives its range.
//
// DATE_JD. The year is shifted to begin in March (March is m = 0, February
// m = 11), split into century c and year of century a, and the days of the
// whole centuries, whole years, whole months and the day are summed:
//   (146097 c) div 4 + (1461 a) div 4 + (153 m + 2) div 5 + day + 1721119.
// Nothing is validated: an impossible day or month counts on from the
// start of the month or year. It is computed with three fewer products,
// and without a branch within the domain:
// - Only the low 8 bits of the month decide whether it belongs to the year
//   before (jan_feb); the shifted year y is read as an unsigned 16-bit
//   number.
// - With y = 100 c + a, the first two terms are 1461 y div 4 - c + c div 4
//   (146097 c div 4 = 36524 c + c div 4, 1461 a div 4 = 365 a + a div 4,
//   and 1461 y div 4 = 36500 c + 25 c + 365 a + a div 4). The century is
//   held in 8 bits: each 256 centuries that y holds beyond that (one from
//   y = 25600 on, two from 51200 on, both outside the domain) are
//   256 * 146097 / 4 = 9350208 days taken off again, so such years count
//   as the published steps count them. A comparison rather than a product:
//   the multiplier is the busiest unit here, and within the domain the
//   comparison always goes the same way.
// - With M = m + 3 (3..32779 for months 0..32767), (153 m + 2) div 5 =
//   (153 M - 457) div 5 = (4010803 M - 11953766) div 2^17, a product that
//   is exact over that whole range. (A negative month is read as 32768 or
//   more here.)
// - The day is added as an unsigned 16-bit number; the sum is formed
//   modulo 2^32 and its true value (718419..12130199) fits.
// So every day, every year and every month 0..32767 gives the value of the
// published steps; the defined domain is a shifted year 0..25599, months
// 0..255 and days 0..65535. A negative month gives some other value,
// without undefined behaviour.
//
// JD_DATE, the inverse: count days from 1 March of year 0, take out whole
// centuries (146097 days), whole years (1461 days per four) and whole
// months (153 days per five), then move January and February back into
// the calendar year. With n = jd - 1721120 the days since 1 March of
// year 0:
//   x = 4 n + 3;  c = x div 146097;  d = (x mod 146097) div 4
//   t = 4 d + 3;  a = t div 1461;    e = (t mod 1461) div 4   (0 = 1 March)
//   month of the March-based year m = (5 e + 2) div 153, day = that
//   remainder div 5 + 1, year 100 c + a, plus one for January and February.
// (x div 146097 is the quotient that the published form takes in two
// steps, x div 48699 in 16 bits and then div 3; over the domain that first
// quotient is at most 983, so the two agree.) The month and the day come
// from one product: 2141 e + 197913 holds the month 3..14 in its upper
// half and 2141 times the day's offset, plus less than 2141, in its lower
// half (exact for e in 0..365). Defined for 1721120..13689325; every step
// is unsigned and wraps, so any other number writes some date without
// undefined behaviour.
#ifndef QV_DATE_CALENDAR_H
#define QV_DATE_CALENDAR_H

#include <cstdint>

namespace qv::date {

inline constexpr int32_t FIRSTJD = 2298874;  // 1 January 1582
inline constexpr int32_t LASTJD = 2597641;   // 31 December 2399
inline constexpr int16_t FIRSTJ = 1582;
inline constexpr int16_t LASTJ = 2399;

// Offset between the day count of the algorithm and Julian day numbers.
inline constexpr int32_t kJdEpoch = 1721119;

// April, June, September and November, searched by ANZ_TAGE in this order.
inline constexpr uint8_t kThirtyDayMonths[4] = {4, 6, 9, 11};

// The leap-year rule, on the year read as an unsigned 16-bit number: a
// year divisible by 100 is a leap year when its hundreds are divisible by
// 4, any other when it is divisible by 4. Written as "divisible by 16 if
// divisible by 25, otherwise by 4": a year divisible by 100 is one
// divisible by 25 and by 4, and it is divisible by 400 exactly when also
// by 16; a year divisible by 25 but not by 4 fails both forms.
inline constexpr bool is_leap_year(uint16_t year) {
    return (year & (year % 25 == 0 ? 15u : 3u)) == 0;
}

namespace detail {
// Two bits per low month byte 0..31 at bit 2 * byte: the days above 28 of
// a month that is not February (2 for the 30-day months, 3 for the others,
// the byte 2 of a month other than exactly 2 included). Bytes from 16 on
// are never a 30-day month.
constexpr uint64_t month_excess() {
    uint64_t bits = 0;
    for (uint32_t m = 0; m < 32; ++m) {
        uint64_t days = 31;
        for (uint8_t t : kThirtyDayMonths)
            if (t == m)
                days = 30;
        bits |= (days - 28) << (2 * m);
    }
    return bits;
}
inline constexpr uint64_t kMonthExcessBits = month_excess();
}  // namespace detail

// The length of a month, 28..31: only a month of exactly 2 is February;
// any other is matched by its low 8 bits against the 30-day months, and
// every month that is neither has 31 days. No range check: months outside
// 1..12 fall under the last two rules. February is a branch: it takes the
// leap rule off the way of every other month, and costs a rare
// misprediction.
inline constexpr uint32_t month_length(int16_t month, int16_t year) {
    const uint32_t low = static_cast<uint8_t>(month);                                           // 0..255
    const uint32_t place = low < 31 ? low : 31;                                                 // 0..31
    const auto excess = static_cast<uint32_t>((detail::kMonthExcessBits >> (2 * place)) & 3u);  // 2..3
    if (__builtin_expect(month == 2, 0))
        return is_leap_year(static_cast<uint16_t>(year)) ? 29 : 28;
    return 28 + excess;
}

bool SCHALTJAHR(int16_t year);
uint8_t ANZ_TAGE(int16_t month, int16_t year);

// CHECK_DATE: year FIRSTJ..LASTJ, month 1..12 and day 1..ANZ_TAGE (month,
// year), all signed 16-bit comparisons. The three checks are made side by
// side, without a branch, and combined; the result is the same as checking
// them in turn and stopping at the first that fails, since none has an
// effect.
inline bool CHECK_DATE(int16_t day, int16_t month, int16_t year) {
    const bool year_ok = static_cast<uint32_t>(int32_t{year} - FIRSTJ) <=
                         static_cast<uint32_t>(LASTJ - FIRSTJ);
    const bool month_ok = static_cast<uint32_t>(int32_t{month} - 1) <= 11u;
    const bool day_ok = static_cast<uint32_t>(int32_t{day} - 1) < month_length(month, year);
    return year_ok & month_ok & day_ok;
}

inline bool CHECK_JD(int32_t jd) {
    return jd >= FIRSTJD && jd <= LASTJD;
}

// DATE_JD: calendar date to Julian day number, ACM Algorithm 199 (the
// derivation of this form is in the opening comment).
inline int32_t DATE_JD(int16_t day, int16_t month, int16_t year) {
    const uint32_t jan_feb = static_cast<uint8_t>(month) <= 2 ? 1u : 0u;
    const uint64_t y = static_cast<uint16_t>(static_cast<uint16_t>(year) - jan_feb);  // 0..65535
    // y / 100 and y / 400 from one product (exact for any 32-bit y).
    const uint64_t hundredths = y * 0x51EB851Fu;
    const uint32_t century = static_cast<uint32_t>(hundredths >> 37);        // y / 100: 0..655
    const uint32_t quad = static_cast<uint32_t>(hundredths >> 39);           // y / 400: 0..163
    uint32_t years = static_cast<uint32_t>(1461 * y >> 2) - century + quad;  // 0..9348342 after the wrap
    if (__builtin_expect(y >= 25600, 0))                                     // never within the domain
        years -= y >= 51200 ? 2 * 9350208u : 9350208u;
    // 4010803 (M + 12 jan_feb) - 11953766 with the 12 months of January
    // and February folded into the constant (the sum is never negative).
    const uint64_t bias = jan_feb ? uint64_t{4010803 * 12 - 11953766} : uint64_t{0} - 11953766;
    const uint64_t big_m = static_cast<uint16_t>(month);                            // 0..65535
    const uint32_t months = static_cast<uint32_t>((4010803 * big_m + bias) >> 17);  // 0..1002670
    const uint32_t d = static_cast<uint16_t>(day);                                  // 0..65535
    return static_cast<int32_t>(years + months + d + static_cast<uint32_t>(kJdEpoch));
}

// ---- The lane form ----------------------------------------------------
// DATE_JD and CHECK_DATE as vector loops take them (the data library's
// arrays and typed texts): every product in 32 bits, no branch, no table
// lookup. DATE_JD's steps are the same, with two narrowings: the century
// is ((y / 4) * 5243) >> 17, exact for every 16-bit shifted year y, and
// the months' product is formed in 32 bits, exact for months whose 16 bits
// are 0..255. Without the 8-bit century's correction the result is
// DATE_JD's for shifted years below 25600 only: in_lane_domain tells which
// dates those are (every date of the supported range and far beyond), and
// a loop converts the others again with DATE_JD. check_date_lane is
// CHECK_DATE for every argument, February's length by is_leap_year and the
// others from the low half of kMonthExcessBits (months 0..15).

// The shifted year of DATE_JD (January and February belong to the year
// before, by the low 8 bits of the month).
inline constexpr uint32_t shifted_year(uint32_t month16, uint32_t year16) {
    const uint32_t jan_feb = (month16 & 0xFF) <= 2 ? 1u : 0u;
    return (year16 - jan_feb) & 0xFFFFu;
}

// True when date_jd_lane gives DATE_JD's value.
inline constexpr bool in_lane_domain(int16_t month, int16_t year) {
    const uint32_t m = static_cast<uint16_t>(month);
    return (m <= 255) & (shifted_year(m, static_cast<uint16_t>(year)) < 25600);
}

inline constexpr int32_t date_jd_lane(int16_t day, int16_t month, int16_t year) {
    const uint32_t m = static_cast<uint16_t>(month);
    const uint32_t jan_feb = (m & 0xFF) <= 2 ? 1u : 0u;
    const uint32_t y = shifted_year(m, static_cast<uint16_t>(year));  // 0..65535
    const uint32_t century = ((y >> 2) * 5243) >> 17;                 // y / 100: 0..655
    const uint32_t years = (1461 * y >> 2) - century + (century >> 2);
    const uint32_t months = (4010803 * (m + 12 * jan_feb) - 11953766) >> 17;  // exact for m <= 255
    return static_cast<int32_t>(years + months + static_cast<uint16_t>(day) + static_cast<uint32_t>(kJdEpoch));
}

inline constexpr bool check_date_lane(int16_t day, int16_t month, int16_t year) {
    const uint32_t m = static_cast<uint16_t>(month);
    constexpr auto kExcess = static_cast<uint32_t>(detail::kMonthExcessBits);  // months 0..15
    const uint32_t length = m == 2 ? 28 + (is_leap_year(static_cast<uint16_t>(year)) ? 1u : 0u)
                                   : 28 + ((kExcess >> (2 * (m & 15))) & 3);
    const bool year_ok = static_cast<uint32_t>(int32_t{year} - FIRSTJ) <= static_cast<uint32_t>(LASTJ - FIRSTJ);
    const bool month_ok = static_cast<uint32_t>(int32_t{month} - 1) <= 11u;
    const bool day_ok = static_cast<uint32_t>(int32_t{day} - 1) < length;
    return year_ok & month_ok & day_ok;
}

// JD_DATE: Julian day number to calendar date, the inverse of DATE_JD
// (see the opening comment). The out arguments are written day, month,
// year.
inline void JD_DATE(int32_t jd, int16_t *day, int16_t *month, int16_t *year) {
    const uint32_t n = static_cast<uint32_t>(jd) - static_cast<uint32_t>(kJdEpoch + 1);  // 0..11968205
    const uint32_t x = 4 * n + 3;                                                        // 3..47872823
    const uint32_t c = x / 146097;                                                       // 0..327
    const uint32_t d = x % 146097 / 4;                                                   // 0..36524
    const uint32_t t = 4 * d + 3;                                                        // 3..146099
    const uint32_t a = t / 1461;                                                         // 0..99
    const uint32_t e = t % 1461 / 4;                                                     // 0..365
    const uint32_t md = 2141 * e + 197913;                                               // 197913..979378
    const uint32_t m = md >> 16;                                                         // 3..14
    const uint32_t dd = (md & 0xFFFFu) / 2141 + 1;                                       // 1..31
    const uint32_t jan_feb = m > 12 ? 1u : 0u;
    *day = static_cast<int16_t>(dd);
    *month = static_cast<int16_t>(m - 12 * jan_feb);
    *year = static_cast<int16_t>(static_cast<uint16_t>(100 * c + a + jan_feb));
}

}  // namespace qv::date

#endif
