// field_text.cpp - the field texts of a date.
//
// The number text of a 16-bit value is at most 6 characters ("-32768");
// every field keeps at most the first 5 of whatever it builds, so a long
// negative value loses its last digit rather than growing the field.
#include "date/field_text.h"

namespace qv::date {

namespace {

// Decimal number text of a 16-bit value, 1..6 characters.
struct number_text {
    uint8_t len;
    char c[6];
};

number_text decimal(int16_t value)
{
    number_text t{};
    char digits[5];
    uint8_t n = 0;
    // Magnitude in 32 bits, so that -32768 has one.
    uint32_t v = value < 0 ? static_cast<uint32_t>(-int32_t{value}) : static_cast<uint32_t>(value);
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (value < 0)
        t.c[t.len++] = '-';
    while (n != 0)
        t.c[t.len++] = digits[--n];
    return t;
}

// The first characters of a number text, at most FIELD_MAX of them.
field_text first_five(const number_text &t)
{
    field_text f{};
    f.len = t.len < FIELD_MAX ? t.len : FIELD_MAX;
    for (uint8_t i = 0; i < f.len; ++i)
        f.c[i] = t.c[i];
    return f;
}

// `count` copies of `ch` in front of the field, cut to FIELD_MAX.
field_text prefix(const field_text &f, char ch, uint8_t count)
{
    field_text r{};
    for (uint8_t i = 0; i < count && r.len < FIELD_MAX; ++i)
        r.c[r.len++] = ch;
    for (uint8_t i = 0; i < f.len && r.len < FIELD_MAX; ++i)
        r.c[r.len++] = f.c[i];
    return r;
}

}  // namespace

field_text day_month_text(int16_t value)
{
    const field_text f = first_five(decimal(value));
    return value < 10 ? prefix(f, '0', 1) : f;
}

field_text year_text(int16_t value)
{
    const field_text f = first_five(decimal(value));
    return f.len < 4 ? prefix(f, ' ', static_cast<uint8_t>(4 - f.len)) : f;
}

field_text plain_year_text(int16_t value)
{
    return first_five(decimal(value));
}

}  // namespace qv::date
