// scan_three.h - the first three runs of digits of a short string, as
// 16-bit numbers in text order: the one scan behind GETDATUM and MAKEJDS.
//
// Only the characters 0..9 are digits; everything else separates. Each
// run keeps its first NUMBER_DIGITS_KEPT digits, the scan fails on a kept
// number above NUMBER_LIMIT, and a number that passes is its low 16 bits
// read as signed (65537 -> 1, 40000 -> -25536). Nothing beyond the length
// byte's count of characters is read; text after the third run is never
// looked at.
//
// Method. Texts of 5 to 15 characters whose first three runs have at most
// 4 digits each (every date as users type it) are read without a loop and
// without a branch on the characters: the record is taken as two words
// that together cover it (8 bytes from each end when it holds at least 8,
// otherwise 4), the digits become a bit mask (byte ^ '0' is 0..9 exactly
// for a digit; adding 0x76 to its low 7 bits reaches bit 7 otherwise, or
// bit 7 is set already), the runs' starts and ends are found in the mask
// one count of trailing zeros each, and the digits of each run, aligned in
// a 32-bit word, are turned into a value in one multiply-and-mask step per
// pair of digits (pairs, then pairs of pairs, two runs at a time). The
// first run is loaded from its start (the record holds at least 5 bytes
// from there: the run, a separator, a digit, a separator, a digit), the
// others up to their end (at least 4 bytes of the record precede each
// end). Such runs are far below the digit cut and the number limit and
// need no 16-bit wrap, so the values are those of the step-by-step scan.
// Every other text takes the step-by-step scan (scan_steps.cpp), kept out
// of line so that the common case needs no saved registers and no frame.
#ifndef QV_DATE_SCAN_THREE_H
#define QV_DATE_SCAN_THREE_H

#include <bit>
#include <cstdint>
#include <cstring>

#include "qv/qvtypes.h"

namespace qv::date {

struct scan_result {
    int16_t n[3];  // the numbers in text order; meaningful when `three`
    bool three;    // three numbers were read
};

// The step-by-step scan: three number scans over one shared position, each
// continuing where the last stopped.
scan_result scan_three_by_steps(const qv_short_string *text);

namespace detail {

template <typename T>
inline T load_le(const unsigned char *p)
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

constexpr uint64_t bytes(uint8_t b)
{
    return 0x0101010101010101u * b;
}

// One bit per byte of w (bit i for byte i): set where the byte is a digit.
inline uint32_t digit_bits(uint64_t w)
{
    const uint64_t x = w ^ bytes('0');
    const uint64_t not_digit = (x | ((x & bytes(0x7F)) + bytes(0x76))) & bytes(0x80);
    // Gathers bit 7 of every byte into the top byte, byte i at bit 56 + i.
    return static_cast<uint32_t>((not_digit * 0x0002040810204081u) >> 56) ^ 0xFFu;
}

// The values of two runs of 1..4 digits, each held as numbers 0..9 in the
// upper bytes of a 32-bit half, most significant digit lowest.
inline uint64_t four_digit_values(uint64_t v)
{
    v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFu;
    v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFu;
    return v;
}

enum class short_scan { three_numbers, fewer_numbers, not_handled };

// The word-wise reading of a text of 5..15 characters.
[[gnu::always_inline]] inline short_scan scan_short(const qv_short_string *text, int16_t n[3])
{
    const auto *rec = reinterpret_cast<const unsigned char *>(text);
    const uint32_t size = rec[0] + 1u;  // 6..16 bytes: the length byte and the characters
    uint64_t head;
    uint64_t tail;
    uint32_t tail_at;
    if (size >= 8) {
        head = load_le<uint64_t>(rec);
        tail = load_le<uint64_t>(rec + size - 8);
        tail_at = size - 8;
    } else {
        head = load_le<uint32_t>(rec);
        tail = load_le<uint32_t>(rec + size - 4);
        tail_at = size - 4;
    }
    // Bit i: byte i of the record is a digit (the length byte, 5..15, is
    // not; bits from size on are clear).
    const uint32_t digits = digit_bits(head) | (digit_bits(tail) << tail_at);
    // Run starts and ends (one past each run), bits 1..16; bit 20 stands
    // for "no more runs", so that no count is taken of zero.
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
        return short_scan::fewer_numbers;
    const uint32_t s3 = static_cast<uint32_t>(std::countr_zero(starts | none));
    const uint32_t e3 = static_cast<uint32_t>(std::countr_zero(ends | none));
    const uint32_t len1 = e1 - s1, len2 = e2 - s2, len3 = e3 - s3;  // 1..15
    if (((len1 - 1) | (len2 - 1) | (len3 - 1)) > 3)  // any run longer than 4 digits
        return short_scan::not_handled;
    const uint32_t d1 = (load_le<uint32_t>(rec + s1) ^ 0x30303030u) << (32 - 8 * len1);
    const uint32_t d2 = (load_le<uint32_t>(rec + e2 - 4) ^ 0x30303030u) & (0xFFFFFFFFu << (32 - 8 * len2));
    const uint32_t d3 = (load_le<uint32_t>(rec + e3 - 4) ^ 0x30303030u) & (0xFFFFFFFFu << (32 - 8 * len3));
    const uint64_t v12 = four_digit_values(d1 | (uint64_t{d2} << 32));  // 0..9999 each
    const uint64_t v3 = four_digit_values(d3);                          // 0..9999
    n[0] = static_cast<int16_t>(v12 & 0xFFFF);
    n[1] = static_cast<int16_t>(v12 >> 32);
    n[2] = static_cast<int16_t>(v3 & 0xFFFF);
    return short_scan::three_numbers;
}

}  // namespace detail

[[gnu::always_inline]] inline scan_result scan_three(const qv_short_string *text)
{
    if (text->len >= 5 && text->len <= 15) {
        scan_result r{};
        const detail::short_scan how = detail::scan_short(text, r.n);
        if (how != detail::short_scan::not_handled) {
            r.three = how == detail::short_scan::three_numbers;
            return r;
        }
    }
    return scan_three_by_steps(text);
}

}  // namespace qv::date

#endif
