// checks.cpp - CHECK_DATE and CHECK_JD: the supported range.
//
// CHECK_DATE checks year, month and day in that order with signed 16-bit
// comparisons and stops at the first that fails; CHECK_JD is a signed
// 32-bit range comparison.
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

bool CHECK_JD(int32_t jd)
{
    return jd >= FIRSTJD && jd <= LASTJD;
}

}  // namespace qv::date
