// scan_steps.cpp - the step-by-step scan of three numbers of a typed date,
// for the texts that scan_three does not read word-wise.
//
// One position (1-based, never past the length byte's count) is shared by
// the three number scans. Each steps over non-digits, then over one run
// of digits, keeping its first NUMBER_DIGITS_KEPT digits; the kept digits
// are summed in 64 bits, so the largest, 9999999999, is compared with
// NUMBER_LIMIT rather than overflowing.
#include "date/choices.h"
#include "date/scan_three.h"

namespace qv::date {

namespace {

constexpr bool is_digit(char ch)
{
    return ch >= '0' && ch <= '9';
}

bool scan_number(const qv_short_string *text, uint16_t *pos, int16_t *value)
{
    const uint16_t len = text->len;  // 0..255
    uint16_t p = *pos;               // 1..256
    while (p <= len && !is_digit(text->text[p - 1]))
        ++p;
    uint64_t number = 0;             // 0..9999999999
    uint8_t kept = 0;                // 0..NUMBER_DIGITS_KEPT
    while (p <= len && is_digit(text->text[p - 1])) {
        if (kept < NUMBER_DIGITS_KEPT) {
            number = number * 10 + static_cast<uint64_t>(text->text[p - 1] - '0');
            ++kept;
        }
        ++p;
    }
    *pos = p;
    if (kept == 0 || number > NUMBER_LIMIT)
        return false;
    *value = static_cast<int16_t>(static_cast<uint16_t>(number));
    return true;
}

}  // namespace

[[gnu::noinline]] scan_result scan_three_by_steps(const qv_short_string *text)
{
    scan_result r{};
    uint16_t pos = 1;
    r.three = scan_number(text, &pos, &r.n[0]) && scan_number(text, &pos, &r.n[1]) &&
              scan_number(text, &pos, &r.n[2]);
    return r;
}

}  // namespace qv::date
