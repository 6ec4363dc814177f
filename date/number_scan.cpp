// number_scan.cpp - one number of a typed date.
//
// Only the characters 0..9 are digits; everything else (signs, blanks,
// letters, any separator) only separates. Positions never go past the
// text's length byte. The kept digits (at most 10) are summed in 64 bits,
// so the largest, 9999999999, is compared rather than overflowing.
#include "date/number_scan.h"

namespace qv::date {

namespace {
constexpr bool is_digit(char ch)
{
    return ch >= '0' && ch <= '9';
}
constexpr uint8_t NUMBER_TEXT_MAX = 10;
}  // namespace

bool scan_number(const qv_short_string *text, uint16_t *pos, int16_t *value)
{
    const uint16_t len = text->len;  // 0..255
    uint16_t p = *pos;               // 1..256
    while (p <= len && !is_digit(text->text[p - 1]))
        ++p;
    uint64_t number = 0;             // 0..9999999999
    uint8_t kept = 0;                // 0..10
    while (p <= len && is_digit(text->text[p - 1])) {
        if (kept < NUMBER_TEXT_MAX) {
            number = number * 10 + static_cast<uint64_t>(text->text[p - 1] - '0');
            ++kept;
        }
        ++p;
    }
    *pos = p;
    if (kept == 0 || number > 2147483647u)
        return false;
    *value = static_cast<int16_t>(static_cast<uint16_t>(number));
    return true;
}

}  // namespace qv::date
