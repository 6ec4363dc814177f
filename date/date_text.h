// date_text.h - date text in the order and with the separator of the
// settings: as a short string, into a caller's buffer, or from a Julian
// day number.
#ifndef QV_DATE_DATE_TEXT_H
#define QV_DATE_DATE_TEXT_H

#include <cstdint>

#include "date/settings.h"
#include "qv/qvtypes.h"

namespace qv::date {

// The joined text of three fields and two separators is at most 17
// characters; none of these validates the date it is given.
qv_short_string MAKEDATESTRING(const date_settings &s, int16_t day, int16_t month, int16_t year);

// Writes the text cut to maxlen and a zero byte; a negative maxlen writes
// only the zero byte. Never more than min(maxlen + 1, 18) bytes.
char *MAKEDATESTR(const date_settings &s, char *buffer, int16_t day, int16_t month,
                  int16_t year, int16_t maxlen);

// As MAKEDATESTR for the date of jd, or of day 0, month 0, year 0 when jd
// is outside FIRSTJD..LASTJD.
char *JD_DATESTR(const date_settings &s, char *buffer, int32_t jd, int16_t maxlen);

}  // namespace qv::date

#endif
