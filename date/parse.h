// parse.h - reading typed date text: three runs of digits assigned to day,
// month and year in the settings' order, two-digit years widened.
#ifndef QV_DATE_PARSE_H
#define QV_DATE_PARSE_H

#include <cstdint>

#include "date/settings.h"
#include "qv/qvtypes.h"

namespace qv::date {

// Reads only text->len and that many characters. On fewer than three
// numbers, or a number above 2147483647, returns false and leaves the out
// arguments untouched; otherwise writes them (through GETTMJ) and returns
// CHECK_DATE of what it wrote.
bool GETDATUM(const date_settings &s, const qv_short_string *text,
              int16_t *day, int16_t *month, int16_t *year);

// Assigns the numbers in text order to day, month and year by DATE_ORDER,
// then widens the year: below 80 +2000, below 100 +1900.
void GETTMJ(const date_settings &s, int16_t first, int16_t second, int16_t third,
            int16_t *day, int16_t *month, int16_t *year);

// DATE_JD of the text's date, or 0 when GETDATUM rejects it.
int32_t MAKEJDS(const date_settings &s, const qv_short_string *text);

}  // namespace qv::date

#endif
