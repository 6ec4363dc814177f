// parse.cpp - GETDATUM, GETTMJ and MAKEJDS.
//
// GETDATUM runs three number scans over one shared position, so each
// continues where the last stopped; text after the third number is never
// looked at. The numbers are held in locals until all three scans have
// succeeded, so a failed scan leaves the caller's variables as they were.
//
// Texts of 5 to 15 characters whose first three runs of digits have at
// most 4 digits each (every date as users type it) are read without a loop
// and, for such texts, without a branch on the characters: the record is
// taken as whole words, the digits become a bit mask, the runs are found
// in the mask and each run's value is formed in one product step per pair
// of digits. Such runs are far below the 10-digit cut and the limit of
// 2147483647 and need no 16-bit wrap, so the values are those of the scan.
// Every other text goes through the scan itself (scan_number). Either way
// nothing beyond the length byte's count of characters is read.
#include "date/parse.h"

#include <bit>
#include <cstring>

#include "date/calendar.h"
#include "date/number_scan.h"

namespace qv::date {

namespace {

enum class scan_result { three_numbers, fewer_numbers, not_handled };

template <typename T>
T load(const unsigned char *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) {
        if constexpr (sizeof v == 8)
            v = __builtin_bswap64(v);
        else
            v = __builtin_bswap32(v);
    }
    return v;
}

// All bits set when c holds, none otherwise. The value is hidden from the
// optimiser, so that choices made with it stay arithmetic instead of
// becoming branches on the characters of the text.
inline uint64_t mask_if(bool c)
{
    uint64_t m = -static_cast<uint64_t>(c);
    asm("" : "+r"(m));
    return m;
}

constexpr uint64_t bytes(uint8_t b)
{
    return 0x0101010101010101u * b;
}

// One bit per byte of w (bit i for byte i): set where the byte is a digit.
// Byte ^ '0' is 0..9 exactly for the digits; it is 10 or more where adding
// 0x76 to its low 7 bits reaches bit 7, or where bit 7 is set already.
inline uint32_t digit_bits(uint64_t w)
{
    const uint64_t x = w ^ bytes('0');
    const uint64_t not_digit = (x | ((x & bytes(0x7F)) + bytes(0x76))) & bytes(0x80);
    // Gathers bit 7 of every byte into the top byte, byte i at bit 56 + i.
    return static_cast<uint32_t>((not_digit * 0x0002040810204081u) >> 56) ^ 0xFFu;
}

// The value of 1 to 4 digits held as numbers 0..9 in the upper `len` bytes
// of a 32-bit word, most significant digit lowest, the other bytes zero.
// Two words at a time: pairs of digits, then pairs of pairs.
inline uint64_t four_digit_values(uint64_t v)
{
    v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFu;
    v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFu;
    return v;
}

// The first three numbers of a text of 5..15 characters, when each has at
// most 4 digits. Bytes are read only from the record's length byte up to
// its last character.
[[gnu::always_inline]] inline scan_result scan_three_short(const qv_short_string *text, int16_t n[3])
{
    const auto *rec = reinterpret_cast<const unsigned char *>(text);
    const uint32_t size = rec[0] + 1u;  // 6..16 bytes: the length byte and the characters
    // Two words that together cover the record: 8 bytes from each end when
    // there are at least 8, otherwise 4 from each end. The length byte
    // (5..15) is not a digit, so it separates like any other character.
    uint64_t head;
    uint64_t tail;
    uint32_t tail_at;
    if (size >= 8) {
        head = load<uint64_t>(rec);
        tail = load<uint64_t>(rec + size - 8);
        tail_at = size - 8;
    } else {
        head = load<uint32_t>(rec);
        tail = load<uint32_t>(rec + size - 4);
        tail_at = size - 4;
    }
    // Bit i: byte i of the record is a digit (bits from size on are clear).
    const uint32_t digits = digit_bits(head) | (digit_bits(tail) << tail_at);
    // Run starts and ends (one past each run), bits 1..16; bit 20 stands
    // for "no more runs", so that no count below is taken of zero.
    constexpr uint32_t none = 1u << 20;
    uint32_t starts = digits & ~(digits << 1);
    uint32_t ends = (digits << 1) & ~digits;
    const uint32_t s1 = static_cast<uint32_t>(std::countr_zero(starts | none));
    const uint32_t e1 = static_cast<uint32_t>(std::countr_zero(ends | none));
    starts &= starts - 1;
    ends &= ends - 1;
    const uint32_t s2 = static_cast<uint32_t>(std::countr_zero(starts | none));
    const uint32_t e2 = static_cast<uint32_t>(std::countr_zero(ends | none));
    starts &= starts - 1;
    ends &= ends - 1;
    if (starts == 0)
        return scan_result::fewer_numbers;
    const uint32_t s3 = static_cast<uint32_t>(std::countr_zero(starts | none));
    const uint32_t e3 = static_cast<uint32_t>(std::countr_zero(ends | none));
    const uint32_t len1 = e1 - s1, len2 = e2 - s2, len3 = e3 - s3;  // 1..15
    if (((len1 - 1) | (len2 - 1) | (len3 - 1)) > 3)  // any run longer than 4 digits
        return scan_result::not_handled;
    // The digits of each run, right-aligned in a 32-bit word. The first run
    // is read from its start (the record holds at least 5 bytes from there:
    // the run, a separator, a digit, a separator, a digit), the others up
    // to their end (at least 4 bytes of the record precede each end).
    const uint32_t d1 = (load<uint32_t>(rec + s1) ^ 0x30303030u) << (32 - 8 * len1);
    const uint32_t d2 = (load<uint32_t>(rec + e2 - 4) ^ 0x30303030u) & (0xFFFFFFFFu << (32 - 8 * len2));
    const uint32_t d3 = (load<uint32_t>(rec + e3 - 4) ^ 0x30303030u) & (0xFFFFFFFFu << (32 - 8 * len3));
    const uint64_t v12 = four_digit_values(d1 | (uint64_t{d2} << 32));
    const uint64_t v3 = four_digit_values(d3);
    n[0] = static_cast<int16_t>(v12 & 0xFFFF);
    n[1] = static_cast<int16_t>(v12 >> 32);
    n[2] = static_cast<int16_t>(v3 & 0xFFFF);
    return scan_result::three_numbers;
}

// The three numbers by the scan itself, for texts that the word-wise
// reading leaves alone. Kept out of line, so that the common case needs
// no registers saved and no frame.
[[gnu::noinline]] bool scan_three_by_steps(const qv_short_string *text, int16_t n[3])
{
    uint16_t pos = 1;
    return scan_number(text, &pos, &n[0]) && scan_number(text, &pos, &n[1]) &&
           scan_number(text, &pos, &n[2]);
}

struct dmy {
    int16_t day, month, year;
};

// GETTMJ's assignment and two-digit-year rule, on values.
[[gnu::always_inline]] inline dmy assign(const date_settings &s, int16_t first, int16_t second, int16_t third)
{
    dmy r;
    switch (s.DATE_ORDER) {
    case 1:
        r = {first, second, third};
        break;
    case 2:
        r = {third, second, first};
        break;
    default:  // 0 and any other value
        r = {second, first, third};
        break;
    }
    // Signed comparisons: a negative year also gains 2000 (-5 -> 1995).
    // No overflow: only years below 100 are raised.
    // Below 80: 1900 + 100; 80..99: 1900. Added without a branch.
    const uint32_t widen = static_cast<uint32_t>((mask_if(r.year < 100) & 1900) + (mask_if(r.year < 80) & 100));
    r.year = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(r.year) + widen));
    return r;
}

}  // namespace

namespace {

[[gnu::always_inline]] inline bool finish_getdatum(const date_settings &s, const int16_t n[3],
                                                   int16_t *day, int16_t *month, int16_t *year)
{
    const dmy r = assign(s, n[0], n[1], n[2]);
    *day = r.day;
    *month = r.month;
    *year = r.year;
    return CHECK_DATE(r.day, r.month, r.year);
}

[[gnu::always_inline]] inline int32_t finish_makejds(const date_settings &s, const int16_t n[3])
{
    const dmy r = assign(s, n[0], n[1], n[2]);
    const int32_t jd = DATE_JD(r.day, r.month, r.year);
    return CHECK_DATE(r.day, r.month, r.year) ? jd : 0;
}

[[gnu::noinline]] bool getdatum_by_steps(const date_settings &s, const qv_short_string *text,
                                         int16_t *day, int16_t *month, int16_t *year)
{
    int16_t n[3];
    if (!scan_three_by_steps(text, n))
        return false;
    return finish_getdatum(s, n, day, month, year);
}

[[gnu::noinline]] int32_t makejds_by_steps(const date_settings &s, const qv_short_string *text)
{
    int16_t n[3];
    if (!scan_three_by_steps(text, n))
        return 0;
    return finish_makejds(s, n);
}

}  // namespace

bool GETDATUM(const date_settings &s, const qv_short_string *text,
              int16_t *day, int16_t *month, int16_t *year)
{
    if (text->len == 0)
        return false;
    if (text->len >= 5 && text->len <= 15) {
        int16_t n[3];
        const scan_result r = scan_three_short(text, n);
        if (r == scan_result::three_numbers)
            return finish_getdatum(s, n, day, month, year);
        if (r == scan_result::fewer_numbers)
            return false;
    }
    return getdatum_by_steps(s, text, day, month, year);
}

void GETTMJ(const date_settings &s, int16_t first, int16_t second, int16_t third,
            int16_t *day, int16_t *month, int16_t *year)
{
    const dmy r = assign(s, first, second, third);
    *day = r.day;
    *month = r.month;
    *year = r.year;
}

int32_t MAKEJDS(const date_settings &s, const qv_short_string *text)
{
    if (text->len == 0)
        return 0;
    if (text->len >= 5 && text->len <= 15) {
        int16_t n[3];
        const scan_result r = scan_three_short(text, n);
        if (r == scan_result::three_numbers)
            return finish_makejds(s, n);
        if (r == scan_result::fewer_numbers)
            return 0;
    }
    return makejds_by_steps(s, text);
}

}  // namespace qv::date
