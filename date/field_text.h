// field_text.h - the texts of the three fields of a date, as values: day and month
// with a leading zero below 10, the year right-aligned in four places or
// unpadded. Each is at most 5 characters.
#ifndef QV_DATE_FIELD_TEXT_H
#define QV_DATE_FIELD_TEXT_H

#include <cstdint>

namespace qv::date {

inline constexpr uint8_t FIELD_MAX = 5;

struct field_text {
    uint8_t len;           // 0..FIELD_MAX
    char c[FIELD_MAX];
};

// Decimal with a leading minus, cut to 5; below 10 (signed) a "0" in
// front, cut to 5 again: 5 -> "05", -5 -> "0-5", 12 -> "12".
field_text day_month_text(int16_t value);

// Decimal, cut to 5, padded with leading spaces to 4: 95 -> "  95".
field_text year_text(int16_t value);

// Decimal, cut to 5, no padding: 95 -> "95".
field_text plain_year_text(int16_t value);

}  // namespace qv::date

#endif
