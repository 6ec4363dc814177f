// number_scan.h - the scan of one run of digits in a short string.
#ifndef QV_DATE_NUMBER_SCAN_H
#define QV_DATE_NUMBER_SCAN_H

#include <cstdint>

#include "qv/qvtypes.h"

namespace qv::date {

// Steps `pos` (1-based, shared by successive scans) over non-digits, then
// over one run of digits. Keeps the first 10 digits of the run; fails if
// there is no digit or the kept number exceeds 2147483647. On success
// *value is the number's low 16 bits as a signed value (65537 -> 1).
bool scan_number(const qv_short_string *text, uint16_t *pos, int16_t *value);

}  // namespace qv::date

#endif
