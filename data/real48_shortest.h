// real48_shortest.h - the fast path of the shortest decimal of a 48-bit
// real (real48_shortest.cpp says how it works), inline, so that a writer
// of many fields (the record converter's CSV pass) has it without a call:
// the one-word steps by exponent byte, the choice among the candidates, the
// digits in one vector and the text's layout. shortest_wide, in the .cpp,
// takes the values the steps do not cover.
#ifndef QV_DATA_REAL48_SHORTEST_H
#define QV_DATA_REAL48_SHORTEST_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "data/digit_pairs.h"
#include "data/real48_bits.h"

namespace qv::data::shortest_parts {

static_assert(std::endian::native == std::endian::little, "digits are formed in little-endian words");

__extension__ typedef unsigned __int128 U128;

inline constexpr int kFirstQ = Format::kMinExponent - Format::kBias - Format::kFractionBits;
inline constexpr int kLastQ = Format::kMaxExponent - Format::kBias - Format::kFractionBits;

// floor(q log10 2) and floor(log10(3/4 2^q)) for |q| up to a few hundred
// (the test checks every q of the format against exact powers).
constexpr int floor_log10_pow2(int q) { return (q * 315653) >> 20; }
constexpr int floor_log10_three_quarters_pow2(int q) { return (q * 315653 - 131237) >> 20; }

inline constexpr int kFirstK = floor_log10_three_quarters_pow2(kFirstQ);
inline constexpr int kLastK = floor_log10_pow2(kLastQ);

constexpr int bit_length(U128 x) {
    int n = 0;
    for (; x != 0; x >>= 1) ++n;
    return n;
}

inline constexpr int kMaxShift = 64 - 42 - 1;  // X << h stays below 2^63 (X < 2^42)

// For a point after i characters of a 16-byte text: the mask of the bytes
// before it, and the point itself in byte i (tables, so that inserting it
// takes no shift by a variable amount).
struct PointTable {
    U128 below[13], point[13];
    constexpr PointTable() : below(), point() {
        for (int i = 0; i <= 12; ++i) {
            below[i] = (static_cast<U128>(1) << (8 * i)) - 1;
            point[i] = static_cast<U128>('.') << (8 * i);
        }
    }
};
inline constexpr PointTable kPoints;

// A text integer of n = 12, 13, 14 digits is scaled by m to 14 digits, and
// its first six, (d m) / 10^8 = d / D with D = 10^8 / m, are the top word
// of d times a reciprocal r, shifted by kShift14 (the same for all three):
// r = ceil(2^(64 + kShift14) / D) exceeds 2^(64 + kShift14) / D by e / D
// with e < D, which adds less than 1/D to d / D when d e < 2^(64 +
// kShift14); every d below 10^14 passes (the check below), so the floor is
// exact. Chosen from the digits of s, which d exceeds by less
// than 10: d has one digit more only when it is the next power of ten,
// `above` itself.
struct Scale14 {
    uint64_t m, r;
    uint64_t above;  // 10^n
};

inline constexpr int kShift14 = 16;

constexpr Scale14 scale14_of(int n) {
    uint64_t ten = 1;
    for (int i = 0; i < n; ++i) ten *= 10;
    const uint64_t m = 100000000000000 / ten, divisor = 100000000 / m;
    const U128 two = static_cast<U128>(1) << (64 + kShift14);
    return {m, static_cast<uint64_t>((two + divisor - 1) / divisor), ten};
}

inline constexpr Scale14 kScale14[3] = {scale14_of(12), scale14_of(13), scale14_of(14)};

constexpr bool scale14_exact() {
    for (const Scale14 &s : kScale14) {
        const uint64_t divisor = 100000000 / s.m;
        const U128 two = static_cast<U128>(1) << (64 + kShift14);
        if ((static_cast<U128>(s.r) >> 64) != 0 || (two + divisor - 1) / divisor != s.r) return false;
        if ((static_cast<U128>(s.r) * divisor - two) * 100000000000000 >= two) return false;
    }
    return true;
}
static_assert(scale14_exact());

// A text of 16 characters in a register, the first in the lowest byte:
// a vector where there is one, else a 128-bit integer (also built on x86
// with QV_DATA_PORTABLE_DIGITS, for its test).
#if defined(__SSE2__) && !defined(QV_DATA_PORTABLE_DIGITS)
using Text16 = __m128i;
inline void store(char *p, Text16 t) { _mm_storeu_si128(reinterpret_cast<__m128i *>(p), t); }
inline Text16 load(const U128 &v) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(&v)); }
// The text with a point after its first i (1..12) characters.
inline Text16 with_point(Text16 text, int i) {
    const Text16 below = load(kPoints.below[i]);
    return _mm_or_si128(_mm_or_si128(_mm_and_si128(text, below), _mm_slli_si128(_mm_andnot_si128(below, text), 1)),
                        load(kPoints.point[i]));
}
#else
using Text16 = U128;
inline void store(char *p, Text16 t) { std::memcpy(p, &t, 16); }
inline Text16 with_point(Text16 text, int i) {
    const U128 below = kPoints.below[i];
    return (text & below) | (text & ~below) << 8 | kPoints.point[i];
}
#endif

// The 14 digits of d (10^13 <= d < 10^14, up to trailing zeros) as
// characters, and how many there are before the trailing zeros; top is
// d / 10^8.
struct Digits14 {
    Text16 text;
    int len;
};

#if defined(__SSE2__) && !defined(QV_DATA_PORTABLE_DIGITS)
// Both halves of eight digits at once, in the lanes of one vector, as
// eight_digit_values does in a word: 4-digit halves in 32-bit lanes (the
// compilers' reciprocal of 10^4 for 32-bit values, x 0xD1B71759 >> 45),
// pairs in 16-bit lanes (x 5243 >> 19 is x / 100 below 10^4), digits in
// bytes (x 6554 >> 16 is x / 10 below 100; tens t and ones x - 10 t side by
// side are (x << 8) + t (1 - 2560) modulo 2^16, one multiplication). The
// multipliers pass through an empty asm so that each stays one
// multiplication instead of a chain of shifts and adds.
inline __m128i opaque(__m128i v) {
    __asm__(""
            : "+x"(v));
    return v;
}

inline Digits14 fourteen_digits(uint64_t d, uint64_t top) {
    const __m128i v = _mm_set_epi64x(static_cast<long long>(d - top * 100000000), static_cast<long long>(top));
    const __m128i q4 = _mm_srli_epi64(_mm_mul_epu32(v, _mm_set1_epi32(static_cast<int>(0xD1B71759))), 45);
    const __m128i r4 = _mm_sub_epi64(v, _mm_mul_epu32(q4, _mm_set1_epi32(10000)));
    const __m128i x4 = _mm_or_si128(q4, _mm_slli_epi64(r4, 32));
    const __m128i q2 = _mm_srli_epi16(_mm_mulhi_epu16(x4, _mm_set1_epi16(5243)), 3);
    const __m128i r2 = _mm_sub_epi16(x4, _mm_mullo_epi16(q2, opaque(_mm_set1_epi16(100))));
    const __m128i x2 = _mm_or_si128(q2, _mm_slli_epi32(r2, 16));
    const __m128i q1 = _mm_mulhi_epu16(x2, _mm_set1_epi16(6554));
    const __m128i x1 = _mm_add_epi16(_mm_slli_epi16(x2, 8), _mm_mullo_epi16(q1, opaque(_mm_set1_epi16(1 - 2560))));
    // 16 digit values, two leading zeros; the 14 from byte 0, then two zeros.
    const __m128i values = _mm_srli_si128(x1, 2);
    const auto zero_bytes = static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(values, _mm_setzero_si128())));
    // The first digit is not 0, so some bit of ~zero_bytes is set.
    return {_mm_add_epi8(values, _mm_set1_epi8('0')), 32 - __builtin_clz(~zero_bytes & 0xFFFFu)};
}
#else
inline Digits14 fourteen_digits(uint64_t d, uint64_t top) {
    const uint64_t low8 = eight_digit_values(static_cast<uint32_t>(d - top * 100000000));
    const uint64_t top8 = eight_digit_values(static_cast<uint32_t>(top));
    const int zeros = low8 != 0 ? std::countl_zero(low8) / 8 : 8 + std::countl_zero(top8) / 8;
    return {static_cast<U128>((top8 + kAsciiZeros) >> 16) | static_cast<U128>(low8 + kAsciiZeros) << 48,
            14 - zeros};
}
#endif

// The candidate of the fewest digits among the integers [lo, hi] at scale
// 10^k, s = floor(Y(4c)) and whether Y(4c)'s fraction is at least 1/2: the
// multiple of 10 if one lies there, else s or s + 1, whichever lies there,
// the nearer when both do, s + 1 when v is halfway. The multiple of 10 to
// try is the least one not below lo: s - s % 10, or the next one (lo is at
// most s + 1). Chosen by selects, without branches: which case holds
// follows the digits, so a branch would be mispredicted about every other
// value.
// a if c, else b, by a mask (GCC makes a branch of a ?: here).
inline uint64_t pick(bool c, uint64_t a, uint64_t b) { return b ^ ((a ^ b) & (0 - static_cast<uint64_t>(c))); }

__attribute__((always_inline)) inline uint64_t choose(uint64_t lo, uint64_t hi, uint64_t s, bool half) {
    const uint64_t t = s - s % 10;
    const uint64_t u = t + 10 * static_cast<uint64_t>(t < lo);
    const bool down = s >= lo, up = s + 1 <= hi;  // at least one: the width is at least 1
    const uint64_t near = s + (up & (half | !down));
    return pick(u <= hi, u, near);
}

// The text of d (12 to 14 digits) x 10^k, with the sign of word, in the
// layout of qv_real48_format: plain from 1e-4 to below 1e12, else with an
// exponent; s is the candidate d was chosen near. Every store is of fixed
// length; out has room.
__attribute__((always_inline)) inline std::size_t put_text(uint64_t word, uint64_t d, uint64_t s, int k, char *out) {
    // Scaled up to 14 digits (so that their text has a fixed place), as the
    // characters of one 128-bit value, the first lowest.
    int n = 12 + (s >= 1000000000000) + (s >= 10000000000000);
    if (d >= kScale14[n - 12].above) [[unlikely]]
        ++n;
    const Scale14 &sc = kScale14[n - 12];
    const uint64_t top = static_cast<uint64_t>((static_cast<U128>(d) * sc.r) >> 64) >> kShift14;
    const Digits14 dg = fourteen_digits(d * sc.m, top);
    const Text16 digits = dg.text;
    const int len = dg.len;   // significant digits
    const int x = n - 1 + k;  // the power of ten of the first

    char *p = out;
    *p = '-';
    p += Format::negative(word);
    if (x >= -4 && x < 12) {
        if (x >= 0) {
            // The integer part is within the digits (zeros included): at most
            // 12 places. The point goes in after it; it is shown only when
            // digits follow.
            const int int_len = x + 1;
            store(p, with_point(digits, int_len));
            p += int_len + static_cast<int>(pick(len > int_len, static_cast<unsigned>(len + 1 - int_len), 0));
        } else {
            std::memcpy(p, "0.000000", 8);
            p += 1 - x;
            store(p, digits);
            p += len;
        }
    } else {
        store(p, with_point(digits, 1));
        p += 1 + static_cast<int>(pick(len > 1, static_cast<unsigned>(len), 0));
        const unsigned ax = static_cast<unsigned>(x < 0 ? -x : x);  // below 100 for every 48-bit real
        uint16_t pair;
        std::memcpy(&pair, kDigitPairs + 2 * ax, 2);
        const uint32_t tail = 'e' | (x < 0 ? '-' : '+') << 8 | uint32_t{pair} << 16;
        std::memcpy(p, &tail, 4);
        p += 4;
    }
    return static_cast<std::size_t>(p - out);
}

// Every non-zero value through the two-word scales (real48_shortest.cpp):
// the powers of two, and the exponents that the one-word steps below do
// not cover. 0 for a zero.
std::size_t shortest_wide(uint64_t word, char *out);

// For the exponents whose k lies in -27..0 (values from about 1e-15 to
// 9e12, where 5^-k < 2^64), 10^-k is a 64-bit g = 5^-k 2^j exactly and
// Y(X) 2^64 = (X << h) g, a product of 64 by 64 bits: its top word is the
// integer part, the bottom word the fraction, both exact. The interval's
// half-width D = g << (h + 1) (2 in units of X) is added in 128 bits:
// ceil(Y(X_l)) is the top word of P - D + 2^64 - 1 and the largest integer
// below Y(X_r) the top word of P + D - 1, with P the product for X = 4c.
// Indexed by the exponent byte; g = 0 where the two-word path decides.
struct Step {
    uint64_t g = 0;
    uint64_t below_lo = 0, below_hi = 0;  // 2^64 - 1 - D, modulo 2^128
    uint64_t above_lo = 0, above_hi = 0;  // D - 1
    int h = 0, k = 0;
};

struct StepTable {
    Step s[256];
    constexpr StepTable() : s() {
        for (int e = Format::kMinExponent; e <= Format::kMaxExponent; ++e) {
            const int q = e - Format::kBias - Format::kFractionBits;
            const int k = floor_log10_pow2(q);
            if (k > 0) continue;
            U128 p5 = 1;
            for (int i = 0; i < -k; ++i) p5 *= 5;
            const int b = bit_length(p5);
            for (int h = 0; h <= kMaxShift + 1; ++h) {
                const int j = 62 + q - k - h;  // h + j = 64 + (q - 2 - k)
                if (j < 0 || b + j > 64) continue;
                const uint64_t g = static_cast<uint64_t>(p5 << j);
                const U128 d = static_cast<U128>(g) << (h + 1);
                const U128 below = (static_cast<U128>(1) << 64) - 1 - d, above = d - 1;
                s[e] = {g,
                        static_cast<uint64_t>(below),
                        static_cast<uint64_t>(below >> 64),
                        static_cast<uint64_t>(above),
                        static_cast<uint64_t>(above >> 64),
                        h,
                        k};
                break;
            }
        }
    }
};
inline constexpr StepTable kSteps;

// 4c < 2^42, so (4c << h) stays below 2^64 for h up to 22.
constexpr bool steps_fit() {
    int covered = 0;
    for (const Step &st : kSteps.s) {
        if (st.g == 0) continue;
        if (st.h < 0 || st.h > 22) return false;
        ++covered;
    }
    return covered == 93;  // exponent bytes 79..171
}
static_assert(steps_fit());

__attribute__((always_inline)) inline std::size_t shortest(uint64_t word, char *out) {
    const Step &st = kSteps.s[Format::exponent(word)];
    const uint64_t f = Format::fraction(word);
    if ((st.g == 0) | (f == 0)) return shortest_wide(word, out);
    const uint64_t c = f | uint64_t{1} << Format::kFractionBits;
    const U128 p = static_cast<U128>((4 * c) << st.h) * st.g;
    const auto p0 = static_cast<uint64_t>(p), sv = static_cast<uint64_t>(p >> 64);
    const uint64_t lo = sv + st.below_hi + (p0 + st.below_lo < p0);  // top words of the sums
    const uint64_t hi = sv + st.above_hi + (p0 + st.above_lo < p0);
    return put_text(word, choose(lo, hi, sv, (p0 >> 63) != 0), sv, st.k, out);
}

// The text of the six bytes at b: the shortest decimal of a normal value,
// "-0" for the negative zero, "0" for six zero bytes and the zeros with
// fraction bits (no text reads back as those). out has kShortestRoom bytes.
__attribute__((always_inline)) inline std::size_t format_real_inline(const uint8_t *b, char *out) {
    const uint64_t w = word_of(b);
    if (Format::exponent(w) != 0) return shortest(w, out);
    if (w == Format::kSignMask) {
        out[0] = '-';
        out[1] = '0';
        return 2;
    }
    out[0] = '0';
    return 1;
}

}  // namespace qv::data::shortest_parts

#endif
