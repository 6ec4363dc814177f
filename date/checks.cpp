// checks.cpp - CHECK_DATE: the supported range of calendar dates.
//
// CHECK_DATE checks year, month and day in that order with signed 16-bit
// comparisons and stops at the first that fails. (CHECK_JD, a signed
// 32-bit range comparison, is inline in calendar.h.)
#include "date/calendar.h"

namespace qv::date {

bool CHECK_DATE(int16_t day, int16_t month, int16_t year)
{
    if (year < FIRSTJ || year > LASTJ)
        return false;
    if (month < 1 || month > 12)
        return false;
    return day >= 1 && day <= ANZ_TAGE(month, year);
}

}  // namespace qv::date
