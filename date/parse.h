// parse.h - reading typed date text: three runs of digits assigned to day,
// month and year in the settings' order, two-digit years widened.
#ifndef QV_DATE_PARSE_H
#define QV_DATE_PARSE_H

#include <cstdint>

#include "date/scan_three.h"
#include "date/settings.h"
#include "qv/qvtypes.h"

namespace qv::date {

namespace detail {
// The whole of GETDATUM and MAKEJDS by each path of scan_three.h (parse.cpp).
bool getdatum_portable(const date_settings &s, const qv_short_string *text,
                       int16_t *day, int16_t *month, int16_t *year);
int32_t makejds_portable(const date_settings &s, const qv_short_string *text);
bool getdatum_sse41(const date_settings &s, const qv_short_string *text,
                    int16_t *day, int16_t *month, int16_t *year);
int32_t makejds_sse41(const date_settings &s, const qv_short_string *text);
}  // namespace detail

// Reads only text->len and that many characters. On fewer than three
// numbers, or a number above kNumberLimit, returns false and leaves the out
// arguments untouched; otherwise writes them (through GETTMJ's rule) and
// returns CHECK_DATE of what it wrote. The path is the one chosen at load.
inline bool GETDATUM(const date_settings &s, const qv_short_string *text,
                     int16_t *day, int16_t *month, int16_t *year) {
#if QV_DATE_SSE41_SCAN
    if (kUseSse41)
        return detail::getdatum_sse41(s, text, day, month, year);
#endif
    return detail::getdatum_portable(s, text, day, month, year);
}

// Assigns the numbers in text order to day, month and year by the field
// order, then widens the year by the two-digit-year window.
void GETTMJ(const date_settings &s, int16_t first, int16_t second, int16_t third,
            int16_t *day, int16_t *month, int16_t *year);

// DATE_JD of the text's date, or 0 when GETDATUM rejects it.
inline int32_t MAKEJDS(const date_settings &s, const qv_short_string *text) {
#if QV_DATE_SSE41_SCAN
    if (kUseSse41)
        return detail::makejds_sse41(s, text);
#endif
    return detail::makejds_portable(s, text);
}

}  // namespace qv::date

#endif
