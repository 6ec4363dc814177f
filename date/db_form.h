// db_form.h - the database form of a date, yyyymmdd without separators,
// and its conversion back into date text in the settings' order.
#ifndef QV_DATE_DB_FORM_H
#define QV_DATE_DB_FORM_H

#include <cstdint>

#include "date/settings.h"
#include "qv/qvtypes.h"

namespace qv::date {

// Year (unpadded, at most 5 characters), month, day: 19950305.
qv_short_string MAKEDBSTRING(int16_t day, int16_t month, int16_t year);

// Cuts the text at positions 1-4, 5-6 and 7-8 and rewrites it as date
// text. Reads only the length byte and that many characters (at most 8 of
// them) and writes at most 11 bytes: the length and up to 10 characters.
void DBTOPASDATUM(const date_settings &s, qv_short_string *text);

}  // namespace qv::date

#endif
