// field_emit.h - the characters of one date field, handed out one at a
// time, so that each goes straight to where it is kept (a wide read of
// bytes just written one by one would stall the processor).
#ifndef QV_DATE_FIELD_EMIT_H
#define QV_DATE_FIELD_EMIT_H

#include <cstdint>

#include "date/choices.h"

namespace qv::date {

// Hands the characters of one field to put, in order: the decimal text of
// value cut to kFieldMax characters, a "0" in front when zero_below_10 and
// the value is below 10 (the field then keeps its first kFieldMax
// characters), leading blanks up to `width`.
template <typename Put>
__attribute__((always_inline)) inline void emit_field(int16_t value, bool zero_below_10, uint8_t width, Put &put) {
    // The usual fields first: a day or month of 0..99 is two digits, a year
    // of 1000..9999 four, exactly as the general rule below gives them.
    if (zero_below_10 && value >= 0 && value < 100) {
        const auto v = static_cast<uint32_t>(value);
        put(static_cast<char>('0' + v / 10));
        put(static_cast<char>('0' + v % 10));
        return;
    }
    if (!zero_below_10 && value >= 1000 && value <= 9999) {
        const auto v = static_cast<uint32_t>(value);
        put(static_cast<char>('0' + v / 1000));
        put(static_cast<char>('0' + v / 100 % 10));
        put(static_cast<char>('0' + v / 10 % 10));
        put(static_cast<char>('0' + v % 10));
        return;
    }
    char digits[5];
    uint8_t n = 0;
    uint32_t v = value < 0 ? static_cast<uint32_t>(-int32_t{value}) : static_cast<uint32_t>(value);
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    const uint8_t number_len = static_cast<uint8_t>(n + (value < 0 ? 1 : 0));  // 1..6
    uint8_t len = 0;
    auto field_put = [&](char ch) {
        if (len < kFieldMax) {
            put(ch);
            ++len;
        }
    };
    if (zero_below_10 && value < 10)
        field_put('0');
    const uint8_t kept = number_len < kFieldMax ? number_len : kFieldMax;
    for (uint8_t pad = kept; pad < width; ++pad)
        field_put(' ');
    if (value < 0)
        field_put('-');
    while (n != 0)
        field_put(digits[--n]);
}

}  // namespace qv::date

#endif
