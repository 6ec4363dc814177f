// scan_steps.cpp - the step-by-step scan of three numbers of a typed date,
// for the texts that scan_three does not read word-wise.
//
// One position (1-based, never past the length byte's count) is shared by
// the three number scans. Each steps over non-digits, then over one run
// of digits, keeping its first kNumberDigitsKept digits; the kept digits
// are summed in 64 bits, so the largest, 9999999999, is compared with
// kNumberLimit rather than overflowing. Non-digits are stepped over 16
// characters at a time (SSE2, which every x86-64 processor has) or 8 at a
// time (a digit mask of a word elsewhere), as long as the whole block lies
// within the text; the last few characters one at a time.
#include "date/choices.h"
#include "date/scan_three.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qv::date {

namespace {

constexpr bool is_digit(char ch) {
    return ch >= '0' && ch <= '9';
}

// The first position from p on (1-based) that holds a digit, or len + 1.
uint16_t skip_non_digits(const qv_short_string *text, uint16_t p, uint16_t len) {
#if defined(__SSE2__)
    while (p + 15 <= len) {  // positions p..p + 15 are all in the text
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text->text + p - 1));
        const __m128i v = _mm_sub_epi8(c, _mm_set1_epi8('0'));
        const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(9)), v);
        const uint32_t mask = static_cast<uint32_t>(_mm_movemask_epi8(digit));  // bit i: position p + i
        if (mask != 0)
            return static_cast<uint16_t>(p + std::countr_zero(mask));
        p = static_cast<uint16_t>(p + 16);
    }
#else
    while (p + 7 <= len) {  // positions p..p + 7 are all in the text
        const uint32_t mask = detail::digit_bits(
            detail::load_le<uint64_t>(reinterpret_cast<const unsigned char *>(text->text + p - 1)));
        if (mask != 0)
            return static_cast<uint16_t>(p + std::countr_zero(mask));
        p = static_cast<uint16_t>(p + 8);
    }
#endif
    while (p <= len && !is_digit(text->text[p - 1]))
        ++p;
    return p;
}

bool scan_number(const qv_short_string *text, uint16_t *pos, int16_t *value) {
    const uint16_t len = text->len;                 // 0..255
    uint16_t p = skip_non_digits(text, *pos, len);  // 1..256
    uint64_t number = 0;                            // 0..9999999999
    uint8_t kept = 0;                               // 0..kNumberDigitsKept
    while (p <= len && is_digit(text->text[p - 1])) {
        if (kept < kNumberDigitsKept) {
            number = number * 10 + static_cast<uint64_t>(text->text[p - 1] - '0');
            ++kept;
        }
        ++p;
    }
    *pos = p;
    if (kept == 0 || number > kNumberLimit)
        return false;
    *value = static_cast<int16_t>(static_cast<uint16_t>(number));
    return true;
}

}  // namespace

__attribute__((noinline)) ScanResult scan_three_by_steps(const qv_short_string *text) {
    ScanResult r{};
    uint16_t pos = 1;
    r.three = scan_number(text, &pos, &r.n[0]) && scan_number(text, &pos, &r.n[1]) &&
              scan_number(text, &pos, &r.n[2]);
    return r;
}

}  // namespace qv::date
