// real48_shortest.cpp - the shortest decimal of a 48-bit real: for most
// values (about 1e-15 to 9e12) one multiplication of 64 by 64 bits, else
// one of 64 by 128 bits per interval end; a choice among at most four
// candidates by selects, and its digits formed in one vector.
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
// fraction is at least 1/2. 10^-k is a 125-bit g times a power of two:
// exact for k <= 0 (5^-k has at most 119 bits), rounded up for k > 0,
// where Y = X 2^(q-2-k) / 5^k is an integer or at least 5^-k away from
// one and from every half. X is shifted left by h (0..21 bits) so that Y
// is the 192-bit product X g over 2^128: its top word is the integer
// part, the two below the fraction. With the rounded g the product is off
// by less than X units of 2^-128, far less than the 2^128 / 5^k > 2^67
// units of any fraction that is not 0. So the integer part, the integer
// test (a fraction below X units) and the half test are exact in both
// cases. Where 5^-k fits in 64 bits (k in -27..0) and c is not a power of
// two, a table by exponent byte gives the product in one word instead
// (Step, real48_shortest.h): one multiplication for v, and the ends as v's product
// plus or minus the half-width, all exact.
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
// c >= 2^39); scaled to 14, they are formed as two halves of eight at once
// in the lanes of a vector (or eight at a time in a word,
// data/digit_pairs.h), the trailing zeros counted there, and the text put
// together in registers and stored whole.
#include "data/real48_shortest.h"

#include "data/decimal.h"
#include "data/real48_text.h"

namespace qv::data {
namespace {

using namespace shortest_parts;

// 10^-k = (hi 2^64 + lo) 2^(-126 + base), exactly or rounded up, with the
// top bit of hi 2^64 + lo at bit 124. Then Y(X) = (X << h) g / 2^128 for
// h = q + base: the integer part is the top word of the 192-bit product,
// the fraction its two lower words.
struct Scale {
    uint64_t hi, lo;
    int base;
    bool exact;
};

// ceil(2^p / d) for 0 < d < 2^62 and a quotient below 2^128.
constexpr U128 ceil_pow2_over(int p, uint64_t d) {
    U128 q = 0;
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
    U128 p5 = 1;
    for (int i = 0; i < (k < 0 ? -k : k); ++i) p5 *= 5;
    const int b = bit_length(p5);
    if (k <= 0) {  // 10^-k = 5^-k 2^-k = (5^-k 2^(125-b)) 2^(-k-(125-b))
        const U128 g = p5 << (kTopBit + 1 - b);
        return {static_cast<uint64_t>(g >> 64), static_cast<uint64_t>(g), 126 + (-k - (kTopBit + 1 - b)), true};
    }
    // 10^-k = 2^-k / 5^k, about ceil(2^(124+b) / 5^k) 2^(-124-b-k)
    const U128 g = ceil_pow2_over(kTopBit + b, static_cast<uint64_t>(p5));
    return {static_cast<uint64_t>(g >> 64), static_cast<uint64_t>(g), 126 - (kTopBit + b) - k, false};
}

struct ScaleTable {
    Scale s[kLastK - kFirstK + 1];
    constexpr ScaleTable() : s() {
        for (int k = kFirstK; k <= kLastK; ++k) s[k - kFirstK] = scale_of(k);
    }
};
constexpr ScaleTable kScales;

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
    const U128 lo = static_cast<U128>(x) * g.lo;
    const U128 up = static_cast<U128>(x) * g.hi + (lo >> 64);
    const auto p0 = static_cast<uint64_t>(lo);
    const auto p1 = static_cast<uint64_t>(up);
    return {static_cast<uint64_t>(up >> 64), ((p1 == 0) & (p0 < (g.exact ? 1 : x))) != 0, (p1 >> 63) != 0};
}

}  // namespace

// The two-word path (see the opening comment).
__attribute__((noinline))
std::size_t
shortest_parts::shortest_wide(uint64_t word, char *out) {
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
    return put_text(word, choose(lo, hi, yv.i, yv.half), yv.i, k, out);
}

std::size_t shortest_fast(uint64_t word, char *out) { return shortest_parts::shortest(word, out); }

// The record converter's entry (real48_text.h).
std::size_t format_real(const uint8_t *b, char *out) { return shortest_parts::format_real_inline(b, out); }

}  // namespace qv::data
