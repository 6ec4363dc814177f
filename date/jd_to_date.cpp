// jd_to_date.cpp - JD_DATE: Julian day number to calendar date.
//
// The inverse of ACM Algorithm 199: count days from 1 March of year 0,
// take out whole centuries (146097 days), whole years (1461 days per four)
// and whole months (153 days per five), then move January and February
// back into the calendar year.
//
// The century quotient is taken in two steps, x div 48699 held in 16 bits
// and then div 3, the shape of a 32-by-16-bit division. The 32-bit
// steps wrap on overflow (two's complement) instead of being undefined, so
// numbers outside the domain 1721120..13689325 give some date and nothing
// worse. Ranges below are for that domain.
#include "date/calendar.h"

namespace qv::date {

namespace {
// Two's-complement 32-bit result of a wider computation.
constexpr int32_t wrap32(int64_t v)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}
}  // namespace

void JD_DATE(int32_t jd, int16_t *day, int16_t *month, int16_t *year)
{
    const int32_t j = wrap32(int64_t{jd} - JD_EPOCH);                   // 1..11968206
    int32_t x = wrap32(int64_t{4} * j - 1);                             // 3..47872823
    const int16_t q = static_cast<int16_t>(x / 48699);                  // 0..983
    const int16_t c = static_cast<int16_t>(q / 3);                      // 0..327
    x = wrap32(int64_t{x} - int64_t{146097} * c);                       // 0..146096
    const int32_t d = x / 4;                                            // 0..36524
    const int32_t t = wrap32(int64_t{4} * d + 3);                       // 3..146099
    const int32_t a = t / 1461;                                         // 0..99
    const int32_t e = (t % 1461 + 4) / 4;                               // 1..366
    const int32_t u = wrap32(int64_t{5} * e - 3);                       // 2..1827
    const int32_t m = u / 153;                                          // 0..11
    const int32_t dd = (u % 153 + 5) / 5;                               // 1..31

    // 16-bit year: 100 c + a, 0..32767 in the domain.
    uint16_t yy = static_cast<uint16_t>(100 * c + a);
    int32_t mm;
    if (m < 10) {
        mm = m + 3;
    } else {
        mm = m - 9;
        yy = static_cast<uint16_t>(yy + 1u);
    }
    *day = static_cast<int16_t>(dd);
    *month = static_cast<int16_t>(mm);
    *year = static_cast<int16_t>(yy);
}

}  // namespace qv::date
