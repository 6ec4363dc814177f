// field_text.h - the texts of the three fields of a date as small values,
// collected from the library's field emitter, so that the tests can look
// at each field on its own: day and month with a leading zero below 10,
// the year right-aligned in four places or unpadded. Each is at most 5
// characters.
#ifndef QV_TESTS_DATE_FIELD_TEXT_H
#define QV_TESTS_DATE_FIELD_TEXT_H

#include <cstdint>

#include "date/choices.h"
#include "date/field_emit.h"

namespace qv::date {

struct FieldText {
    uint8_t len;  // 0..kFieldMax
    char c[kFieldMax];
};

inline FieldText collect_field(int16_t value, bool zero_below_10, uint8_t width) {
    FieldText f{};
    auto put = [&f](char ch) { f.c[f.len++] = ch; };
    emit_field(value, zero_below_10, width, put);
    return f;
}

// Decimal with a leading minus, cut to 5; below 10 (signed) a "0" in
// front, cut to 5 again: 5 -> "05", -5 -> "0-5", 12 -> "12".
inline FieldText day_month_text(int16_t value) { return collect_field(value, true, 0); }

// Decimal, cut to 5, padded with leading spaces to 4: 95 -> "  95".
inline FieldText year_text(int16_t value) { return collect_field(value, false, kYearFieldWidth); }

// Decimal, cut to 5, no padding: 95 -> "95".
inline FieldText plain_year_text(int16_t value) { return collect_field(value, false, 0); }

}  // namespace qv::date

#endif
