// real48_shortest.cpp - the shortest decimal of a 48-bit real in two
// multiplications of 64 by 128 bits per interval end, a choice among at
// most four candidates, and digits eight at a time.
//
// A non-zero value is v = c 2^q with a 40-bit c (q = e - 129 - 39), and
// the texts that read back as v are the decimals in [X_l, X_r) 2^(q-2)
// with X_l = 4c - 2 (4c - 1 when c is a power of two, where the binade
// below is finer) and X_r = 4c + 2: the lower end reads back as v since
// halves go away from zero, the upper end does not.
//
// k is chosen so that the interval's width in units of 10^k lies in
// [1, 10): k = floor(log10(2^q)), or floor(log10(3/4 2^q)) for a power of
// two. Then Y(X) = X 2^(q-2) 10^-k is formed for the two ends and for
// v (X = 4c): its integer part, whether it is an integer, and whether its
// fraction is at least 1/2. 10^-k is a 128-bit g (top bit set) times a
// power of two: exact for k <= 0 (5^-k has at most 119 bits), rounded up
// for k > 0, where Y = X 2^(q-2-k) / 5^k is an integer or at least 5^-k
// away from one and from every half, while the product with the rounded g
// is off by less than X in units of 2^-S (S >= 125), far less than that.
// So the integer part, the integer test (fraction below X units) and the
// half test are exact in both cases.
//
// The integers in [Y(X_l), Y(X_r)) are the candidates of the fewest
// digits at scale 10^k (the width is at least 1), and at most one multiple
// of 10 lies there (the width is below 10). If one does, it is the text
// (with its trailing zeros dropped, the shorter texts are the multiples of
// 100, 1000, ... that would also be it). Else the text is floor(Y(4c)) or
// the next integer, whichever lies in the interval, the nearer to v when
// both do, the upper one when v is halfway (away from zero). These are
// the digits that the exact path (decimal_format.cpp) finds by trying
// lengths 1, 2, ... with exact decimals; the tests compare both over
// every exponent and the values whose interval ends fall on decimals.
//
// The text's integer has 12 to 14 digits (it lies near c 10^(0..1) with
// c >= 2^39); they are formed eight at a time in one 64-bit word
// (data/digit_pairs.h), and the trailing zeros are counted on that word.
#include <bit>
#include <cstring>

#include "data/decimal.h"
#include "data/digit_pairs.h"
#include "data/real48_bits.h"

namespace qv::data {
namespace {

static_assert(std::endian::native == std::endian::little, "digits are formed in little-endian words");

__extension__ typedef unsigned __int128 u128;

constexpr int kFirstQ = Format::kMinExponent - Format::kBias - Format::kFractionBits;
constexpr int kLastQ = Format::kMaxExponent - Format::kBias - Format::kFractionBits;

// floor(q log10 2) and floor(log10(3/4 2^q)) for |q| up to a few hundred
// (the test checks every q of the format against exact powers).
constexpr int floor_log10_pow2(int q) { return (q * 315653) >> 20; }
constexpr int floor_log10_three_quarters_pow2(int q) { return (q * 315653 - 131237) >> 20; }

constexpr int kFirstK = floor_log10_three_quarters_pow2(kFirstQ);
constexpr int kLastK = floor_log10_pow2(kLastQ);

// 10^-k = (hi 2^64 + lo) 2^(-126 + base), exactly or rounded up, with the
// top bit of hi 2^64 + lo at bit 124. Then Y(X) = (X << h) g / 2^128 for
// h = q + base: the integer part is the top word of the 192-bit product,
// the fraction its two lower words.
struct Scale {
    uint64_t hi, lo;
    int base;
    bool exact;
};

constexpr int bit_length(u128 x) {
    int n = 0;
    for (; x != 0; x >>= 1) ++n;
    return n;
}

// ceil(2^p / d) for 0 < d < 2^62 and a quotient below 2^128.
constexpr u128 ceil_pow2_over(int p, uint64_t d) {
    u128 q = 0;
    uint64_t r = 0;
    for (int i = p; i >= 0; --i) {
        r = 2 * r + (i == p ? 1 : 0);
        q <<= 1;
        if (r >= d) {
            r -= d;
            q |= 1;
        }
    }
    return q + (r != 0 ? 1 : 0);
}

constexpr int kTopBit = 124;

constexpr Scale scale_of(int k) {
    u128 p5 = 1;
    for (int i = 0; i < (k < 0 ? -k : k); ++i) p5 *= 5;
    const int b = bit_length(p5);
    if (k <= 0) {  // 10^-k = 5^-k 2^-k = (5^-k 2^(125-b)) 2^(-k-(125-b))
        const u128 g = p5 << (kTopBit + 1 - b);
        return {static_cast<uint64_t>(g >> 64), static_cast<uint64_t>(g), 126 + (-k - (kTopBit + 1 - b)), true};
    }
    // 10^-k = 2^-k / 5^k, about ceil(2^(124+b) / 5^k) 2^(-124-b-k)
    const u128 g = ceil_pow2_over(kTopBit + b, static_cast<uint64_t>(p5));
    return {static_cast<uint64_t>(g >> 64), static_cast<uint64_t>(g), 126 - (kTopBit + b) - k, false};
}

struct ScaleTable {
    Scale s[kLastK - kFirstK + 1];
    constexpr ScaleTable() : s() {
        for (int k = kFirstK; k <= kLastK; ++k) s[k - kFirstK] = scale_of(k);
    }
};
constexpr ScaleTable kScales;

constexpr int kMaxShift = 64 - 42 - 1;  // X << h stays below 2^63 (X < 2^42)

// Every q of the format gets a shift h in 0..kMaxShift, so that the
// integer part of Y is the whole top word.
constexpr bool shifts_fit() {
    for (int q = kFirstQ; q <= kLastQ; ++q) {
        const int ks[2] = {floor_log10_pow2(q), floor_log10_three_quarters_pow2(q)};
        for (int k : ks) {
            const int h = q + kScales.s[k - kFirstK].base;
            if (h < 0 || h > kMaxShift) return false;
        }
    }
    return true;
}
static_assert(shifts_fit());

// Y(X) for one X (already shifted by h): its integer part, whether it is
// one, and whether its fraction is at least 1/2. For a rounded-up g the
// product exceeds the exact one by less than X units of 2^-128, while a
// fraction that is not 0 is at least 2^128 / 5^k > 2^67 units.
struct Scaled {
    uint64_t i;
    bool integer, half;
};

inline Scaled scale(uint64_t x, const Scale &g) {
    const u128 lo = static_cast<u128>(x) * g.lo;
    const u128 up = static_cast<u128>(x) * g.hi + (lo >> 64);
    const auto p0 = static_cast<uint64_t>(lo);
    const auto p1 = static_cast<uint64_t>(up);
    return {static_cast<uint64_t>(up >> 64), p1 == 0 && p0 < (g.exact ? 1 : x), (p1 >> 63) != 0};
}

// For a point after i characters of a 16-byte text: the mask of the bytes
// before it, and the point itself in byte i (tables, so that inserting it
// takes no shift by a variable amount).
struct PointTable {
    u128 below[13], point[13];
    constexpr PointTable() : below(), point() {
        for (int i = 0; i <= 12; ++i) {
            below[i] = (static_cast<u128>(1) << (8 * i)) - 1;
            point[i] = static_cast<u128>('.') << (8 * i);
        }
    }
};
constexpr PointTable kPoints;

}  // namespace

std::size_t shortest_fast(uint64_t word, char *out) {
    const int e = Format::exponent(word);
    if (e == 0) return 0;
    const uint64_t f = Format::fraction(word);
    const uint64_t c = f | uint64_t{1} << Format::kFractionBits;
    const int q = e - Format::kBias - Format::kFractionBits;
    const bool power_of_two = f == 0;
    const int k = power_of_two ? floor_log10_three_quarters_pow2(q) : floor_log10_pow2(q);
    const Scale &g = kScales.s[k - kFirstK];
    const int h = q + g.base;

    const Scaled yl = scale((4 * c - 2 + power_of_two) << h, g);
    const Scaled yv = scale((4 * c) << h, g);
    const Scaled yr = scale((4 * c + 2) << h, g);
    const uint64_t lo = yl.i + !yl.integer;  // the lower end belongs to the interval
    const uint64_t hi = yr.i - yr.integer;   // the upper end does not
    const uint64_t s = yv.i;
    const uint64_t t = s - s % 10;
    uint64_t d;
    if (t >= lo) {
        d = t;
    } else if (t + 10 <= hi) {
        d = t + 10;
    } else {
        const bool down = s >= lo, up = s + 1 <= hi;
        if (!down && !up) return 0;  // never: the width is at least 1
        d = down && up ? s + yv.half : s + up;
    }

    // 12 to 14 digits: the top four to six, then eight, as the bytes of
    // one 128-bit value (the first digit lowest), so that the text is put
    // together in registers and stored whole.
    const uint64_t top = d / 100000000;
    const uint64_t low8 = eight_digit_values(static_cast<uint32_t>(d - top * 100000000));
    const uint64_t top8 = eight_digit_values(static_cast<uint32_t>(top));
    const int n = 12 + (d >= 1000000000000) + (d >= 10000000000000);
    const int n_top = n - 8;
    const int zeros = low8 != 0 ? std::countl_zero(low8) / 8 : 8 + std::countl_zero(top8) / 8;
    const u128 digits = static_cast<u128>((top8 + kAsciiZeros) >> (8 * (8 - n_top))) |
                        static_cast<u128>(low8 + kAsciiZeros) << (8 * n_top);
    const int len = n - zeros;  // significant digits
    const int x = n - 1 + k;    // the power of ten of the first

    // The layout of qv_real48_format: plain from 1e-4 to below 1e12, else
    // with an exponent. Every store is of fixed length; out has room.
    char *p = out;
    *p = '-';
    p += Format::negative(word);
    u128 text;
    if (x >= -4 && x < 12) {
        if (x >= 0) {
            // The integer part is within the digits (zeros included): at most
            // 12 places. The point goes in after it; it is shown only when
            // digits follow.
            const int int_len = x + 1;
            const u128 below = kPoints.below[int_len];
            text = (digits & below) | (digits & ~below) << 8 | kPoints.point[int_len];
            std::memcpy(p, &text, 16);
            p += len > int_len ? len + 1 : int_len;
        } else {
            std::memcpy(p, "0.000", 5);
            p += 1 - x;
            text = digits;
            std::memcpy(p, &text, 16);
            p += len;
        }
    } else {
        text = (digits & 0xFF) | static_cast<u128>('.') << 8 | (digits >> 8) << 16;
        std::memcpy(p, &text, 16);
        p += len > 1 ? len + 1 : 1;
        const int ax = x < 0 ? -x : x;  // below 100 for every 48-bit real
        char tail[4] = {'e', x < 0 ? '-' : '+', kDigitPairs[2 * ax], kDigitPairs[2 * ax + 1]};
        std::memcpy(p, tail, 4);
        p += 4;
    }
    return static_cast<std::size_t>(p - out);
}

}  // namespace qv::data
