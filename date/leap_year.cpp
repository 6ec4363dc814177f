// leap_year.cpp - SCHALTJAHR and ANZ_TAGE, the exported forms of the leap
// rule and the month lengths of calendar.h.
#include "date/calendar.h"

namespace qv::date {

bool SCHALTJAHR(int16_t year) {
    return is_leap_year(static_cast<uint16_t>(year));
}

uint8_t ANZ_TAGE(int16_t month, int16_t year) {
    return static_cast<uint8_t>(month_length(month, year));
}

}  // namespace qv::date
