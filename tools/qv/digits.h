// digits.h - decimal numbers written and read at the speed of bulk runs.
//
// Writing: numbers below 10^8 as eight digits formed in one word by
// multiplications, shorter ones two digits at a time from a table of the
// 100 pairs "00".."99", into a buffer the caller has made room in. Reading: the short unsigned
// fields of the usual bulk lines ("5 3 1995", "2451545"), scanned by hand;
// anything unusual (a sign, a long field, another separator) is left to
// the strict parser, so these only speed up what it would accept anyway.
#ifndef QV_TOOLS_QV_DIGITS_H
#define QV_TOOLS_QV_DIGITS_H

#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "data/digit_pairs.h"

namespace qv::cli {

// The project's one table of the 100 pairs (data/digit_pairs.h), under the
// name the writers of this folder use.
struct DigitPairs {
    const char *text;
};
inline constexpr DigitPairs kDigitPairs{qv::kDigitPairs};

// The number of decimal digits of v: from its bit length, then one
// comparison.
inline unsigned decimal_length(uint64_t v) {
    static constexpr uint64_t kPow10[20] = {1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull,
                                            1000000ull, 10000000ull, 100000000ull, 1000000000ull, 10000000000ull, 100000000000ull,
                                            1000000000000ull, 10000000000000ull, 100000000000000ull, 1000000000000000ull,
                                            10000000000000000ull, 100000000000000000ull, 1000000000000000000ull,
                                            10000000000000000000ull};
    unsigned bits = 64u - static_cast<unsigned>(__builtin_clzll(v | 1));
    unsigned n = (bits * 1233u) >> 12;  // floor(bits * log10(2)), at most one short
    return n + (v >= kPow10[n] ? 1u : 0u);
}

// The eight decimal digits of v < 10^8 (with leading zeros) as ASCII in
// one little-endian word, the first digit lowest, without a table
// (data/digit_pairs.h).
__attribute__((always_inline)) inline uint64_t eight_digits(uint32_t v) {
    return qv::eight_digit_values(v) + qv::kAsciiZeros;
}

// Numbers below 10^8, the usual ones: the eight digits, the leading zeros
// counted in the word and shifted out, the word stored whole.
__attribute__((always_inline)) inline char *put_below_1e8(char *dst, uint32_t v) {
    uint64_t w = eight_digits(v);
    uint64_t values = w - 0x3030303030303030ull;  // digit values, first digit lowest
    unsigned zeros = static_cast<unsigned>(__builtin_ctzll(values | (1ull << 56))) / 8;
    w >>= zeros * 8;
    std::memcpy(dst, &w, 8);
    return dst + 8 - zeros;
}

// Numbers below 10^4 (days, months, years): the same with two pairs in a
// 32-bit word. Stores 4 bytes.
__attribute__((always_inline)) inline char *put_below_1e4(char *dst, uint32_t v) {
    uint16_t p[2];
    std::memcpy(&p[0], kDigitPairs.text + 2 * (v / 100), 2);
    std::memcpy(&p[1], kDigitPairs.text + 2 * (v % 100), 2);
    uint32_t w;
    std::memcpy(&w, p, 4);
    uint32_t values = w - 0x30303030u;
    unsigned zeros = static_cast<unsigned>(__builtin_ctz(values | (1u << 24))) / 8;
    w >>= zeros * 8;
    std::memcpy(dst, &w, 4);
    return dst + 4 - zeros;
}

// 0 <= v < 100 without a branch: the pair, or its second digit alone for
// v < 10. Stores 2 bytes.
__attribute__((always_inline)) inline char *put_below_100(char *dst, uint32_t v) {
    uint16_t pair;
    std::memcpy(&pair, kDigitPairs.text + 2 * v, 2);
    unsigned one = v < 10 ? 1u : 0u;
    pair = static_cast<uint16_t>(pair >> (8 * one));
    std::memcpy(dst, &pair, 2);
    return dst + 2 - one;
}

// A 16-bit value: at most 6 bytes, stores up to 8.
__attribute__((always_inline)) inline char *put_i16(char *dst, int16_t v) {
    uint32_t u = static_cast<uint32_t>(v < 0 ? -v : v);
    *dst = '-';
    dst += v < 0 ? 1 : 0;
    if (u < 10000) return put_below_1e4(dst, u);
    return put_below_1e8(dst, u);
}

// Writes v in decimal at dst; returns the end. May store up to 20 bytes
// (more than the digits it leaves).
__attribute__((always_inline)) inline char *put_unsigned(char *dst, uint64_t v) {
    if (v < 100000000) return put_below_1e8(dst, static_cast<uint32_t>(v));
    char *end = dst + decimal_length(v);
    char *p = end;
    while (v >= 100) {
        p -= 2;
        std::memcpy(p, kDigitPairs.text + 2 * (v % 100), 2);
        v /= 100;
    }
    if (v >= 10) std::memcpy(p - 2, kDigitPairs.text + 2 * v, 2);
    else p[-1] = static_cast<char>('0' + v);
    return end;
}

// Writes v (signed) at dst; returns the end. May store up to 21 bytes.
__attribute__((always_inline)) inline char *put_signed(char *dst, int64_t v) {
    if (v < 0) {
        *dst++ = '-';
        return put_unsigned(dst, 0ull - static_cast<uint64_t>(v));
    }
    return put_unsigned(dst, static_cast<uint64_t>(v));
}

// Reads 1 to `max_digits` (at most 9) decimal digits at p into *v and
// advances p; false when p does not start with a digit or the run is
// longer. The run must be followed by a byte that is not a digit.
inline bool scan_digits(const char *&p, int max_digits, int32_t *v) {
    unsigned d = static_cast<unsigned char>(*p) - '0';
    if (d > 9) return false;
    int32_t r = static_cast<int32_t>(d);
    const char *q = p + 1;
    for (int n = 1;; ++n, ++q) {
        d = static_cast<unsigned char>(*q) - '0';
        if (d > 9) break;
        if (n == max_digits) return false;
        r = r * 10 + static_cast<int32_t>(d);
    }
    p = q;
    *v = r;
    return true;
}

// The value of the k (1..8) ASCII digits at p, eight at a time in one
// 64-bit word (the first digit in the lowest byte); reads 8 bytes at p.
// Bytes after the digits may be anything: the borrows of the subtraction
// run upwards, away from them, and the shift drops them.
__attribute__((always_inline)) inline uint32_t digits_value(const char *p, unsigned k) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    w -= 0x3030303030303030ull;
    w <<= (8 - k) * 8;  // the digits to the top, zero digits below them
    w = w * 10 + (w >> 8);
    w = (((w & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
         (((w >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
        32;
    return static_cast<uint32_t>(w);
}

// The first zero byte at or after p, 16 bytes at a time; one must come
// within the readable bytes.
inline char *find_zero(char *p) {
#ifdef __SSE2__
    for (;; p += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
        if (hits != 0) return p + __builtin_ctz(hits);
    }
#else
    return p + std::strlen(p);
#endif
}

// The value of a run of k (1..4) digits at p; reads 4 bytes at p. The
// digits are moved to the top of a 32-bit word, zero digits below them;
// two steps of pair sums give the number.
__attribute__((always_inline)) inline uint32_t run_value(const char *p, unsigned k) {
    uint32_t x;
    std::memcpy(&x, p, 4);
    x = (x - 0x30303030u) << ((4 - k) * 8);
    x = (x * 10 + (x >> 8)) & 0x00FF00FFu;  // two pairs in 16-bit lanes
    return (x * (1u + (100u << 16))) >> 16;
}

// The values of two runs of 1..4 digits (k at p, l at q) in one 64-bit
// word: the same steps as run_value on both halves at once.
__attribute__((always_inline)) inline void two_runs_value(const char *p, unsigned k, const char *q,
                                                          unsigned l, uint32_t *a, uint32_t *b) {
    uint32_t x, y;
    std::memcpy(&x, p, 4);
    std::memcpy(&y, q, 4);
    x = (x - 0x30303030u) << ((4 - k) * 8);
    y = (y - 0x30303030u) << ((4 - l) * 8);
    uint64_t w = x | static_cast<uint64_t>(y) << 32;
    w = (w * 10 + (w >> 8)) & 0x00FF00FF00FF00FFull;
    w = w * (1u + (100u << 16));
    *a = static_cast<uint32_t>(w >> 16) & 0xFFFFu;
    *b = static_cast<uint32_t>(w >> 48);
}

// What the 16 bytes at p are: one bit per byte (bit i for p[i]) for the
// digits and for the blanks, and the index of the first '\n' (16 if none).
struct Shape16 {
    unsigned digits, blanks, end;
};

__attribute__((always_inline)) inline Shape16 shape16(const char *p) {
    unsigned digits = 0, blanks = 0, newlines = 0;
#ifdef __SSE2__
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    __m128i d = _mm_sub_epi8(v, _mm_set1_epi8('0'));
    digits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d)));
    blanks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' '))));
    newlines = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
#else
    for (unsigned i = 0; i < 16; ++i) {
        digits |= (static_cast<unsigned char>(p[i] - '0') <= 9 ? 1u : 0u) << i;
        blanks |= (p[i] == ' ' ? 1u : 0u) << i;
        newlines |= (p[i] == '\n' ? 1u : 0u) << i;
    }
#endif
    return {digits, blanks, newlines != 0 ? static_cast<unsigned>(__builtin_ctz(newlines)) : 16u};
}

}  // namespace qv::cli

#endif
