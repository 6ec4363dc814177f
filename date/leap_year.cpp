// leap_year.cpp - SCHALTJAHR and ANZ_TAGE.
//
// The year is read as an unsigned 16-bit number, so a negative year is
// judged by its two's-complement value (-100 is 65436). Only a month of
// exactly 2 is February; the 30-day table is matched against the low
// 8 bits of the month, so 260 counts as April.
#include "date/calendar.h"

namespace qv::date {

bool SCHALTJAHR(int16_t year)
{
    const uint16_t y = static_cast<uint16_t>(year);  // 0..65535
    const uint16_t q = y / 100;                      // 0..655
    const uint16_t r = y % 100;                      // 0..99
    if (r == 0)
        return q % 4 == 0;
    return y % 4 == 0;
}

uint8_t ANZ_TAGE(int16_t month, int16_t year)
{
    if (month == 2)
        return SCHALTJAHR(year) ? 29 : 28;
    const uint8_t low = static_cast<uint8_t>(month);
    for (uint8_t m : thirty_day_months)
        if (m == low)
            return 30;
    return 31;
}

}  // namespace qv::date
