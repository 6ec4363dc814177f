// parse.cpp - GETDATUM, GETTMJ and MAKEJDS.
//
// GETDATUM runs three number scans over one shared position, so each
// continues where the last stopped; text after the third number is never
// looked at. The numbers are held in locals until all three scans have
// succeeded, so a failed scan leaves the caller's variables as they were.
#include "date/parse.h"

#include "date/calendar.h"
#include "date/number_scan.h"

namespace qv::date {

bool GETDATUM(const date_settings &s, const qv_short_string *text,
              int16_t *day, int16_t *month, int16_t *year)
{
    if (text->len == 0)
        return false;
    uint16_t pos = 1;
    int16_t first;
    int16_t second;
    int16_t third;
    if (!scan_number(text, &pos, &first) || !scan_number(text, &pos, &second) ||
        !scan_number(text, &pos, &third))
        return false;
    GETTMJ(s, first, second, third, day, month, year);
    return CHECK_DATE(*day, *month, *year);
}

void GETTMJ(const date_settings &s, int16_t first, int16_t second, int16_t third,
            int16_t *day, int16_t *month, int16_t *year)
{
    switch (s.DATE_ORDER) {
    case 1:
        *day = first;
        *month = second;
        *year = third;
        break;
    case 2:
        *day = third;
        *month = second;
        *year = first;
        break;
    default:  // 0 and any other value
        *day = second;
        *month = first;
        *year = third;
        break;
    }
    // Signed comparisons: a negative year also gains 2000 (-5 -> 1995).
    // No overflow: only years below 100 are raised.
    if (*year < 80)
        *year = static_cast<int16_t>(*year + 2000);
    else if (*year < 100)
        *year = static_cast<int16_t>(*year + 1900);
}

int32_t MAKEJDS(const date_settings &s, const qv_short_string *text)
{
    int16_t day;
    int16_t month;
    int16_t year;
    if (GETDATUM(s, text, &day, &month, &year))
        return DATE_JD(day, month, year);
    return 0;
}

}  // namespace qv::date
