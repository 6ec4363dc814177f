// sin.cpp - sine and cosine.
//
// Sine: an argument below 2^-21 in magnitude is returned unchanged. A
// larger one is reduced with the 48-bit primitives, each step rounded:
// abs(x) >= 2pi gives frac(x / 2pi) * 2pi; a negative x then has 2pi added;
// x >= pi has pi subtracted and flips the sign of the result (unless it is
// zero); x >= pi/2 becomes pi - x. The reduced argument, between 0 and pi/2,
// goes to sin_kernel, the correctly rounded sine of that 48-bit value (Ziv:
// double, long double, __float128); a reduced zero gives exactly zero, so
// the sine of 0, pi and 2pi (the constants) is 0. The constants are the
// pi/2 constant times 1, 2 and 4.
// The steps work on images, each written for the operands it can meet and
// giving the bits its primitive gives: past the first step every value is
// non-negative and below 2pi, so the subtractions need neither the
// operand order nor the zero and range tests of the general add, and the
// kernel's double stage needs no range test.
// Cosine: sin(pi/2 - x), the difference formed by the subtract primitive,
// so the cosine of the pi/2 constant is exactly 0. Neither ever fails.
#include <bit>
#include <cmath>

#include "math/real48/add_core.h"
#include "math/real48/correct_round.h"

namespace qv::real48 {
namespace {

using detail::image;
using detail::kSignBit;

// 2^-21: below it sin x rounds to x.
constexpr uint64_t kTiny = image(Real{{0x6C, 0x00, 0x00, 0x00, 0x00, 0x00}});
constexpr uint64_t kHalfPiBits = image(kHalfPi);
constexpr uint64_t kPiBits = image(kPi);
constexpr uint64_t kTwoPiBits = image(kTwoPi);

// The double stage of the kernel. On [0, pi/2], where the reduction puts
// every argument, sin x is a Taylor polynomial: up to x^17 for x <= pi/4,
// else cos t up to t^16 with t = pi/2 - x formed from a two-double pi/2
// (the first difference is exact). The truncation error is below 2^-58 of
// the result. The polynomial in z = x^2 (or t^2) is evaluated by Estrin's
// scheme, in pairs, which shortens the chain of dependent operations; the
// rounding error stays within about 2 units of the last place (1.7
// measured against __float128 over 2 x 10^8 arguments), well inside the
// double stage's margin of 16. Plain products and sums: without a target
// that has them, fused multiply-adds would be library calls. Other
// arguments go to glibc's sin.
constexpr double kPiQuarter = 0.78539816339744830962;
constexpr double kHalfPiHi = 1.5707963267948966;    // pi/2 rounded to a double
constexpr double kHalfPiLo = 6.123233995736766e-17;  // pi/2 - kHalfPiHi
constexpr double kHalfPiMax = 1.5707963267948966;

// c[0] + c[1] z + ... + c[7] z^7.
inline double estrin8(const double (&c)[8], double z) {
    double z2 = z * z;
    double z4 = z2 * z2;
    double p01 = c[0] + c[1] * z;
    double p23 = c[2] + c[3] * z;
    double p45 = c[4] + c[5] * z;
    double p67 = c[6] + c[7] * z;
    return (p01 + p23 * z2) + (p45 + p67 * z2) * z4;
}

// (sin x - x) / -x^3 and (1 - cos t) / t^2 as polynomials in the square.
constexpr double kSinTail[8] = {
    1.0 / 6.0, -1.0 / 120.0, 1.0 / 5040.0, -1.0 / 362880.0, 1.0 / 39916800.0,
    -1.0 / 6227020800.0, 1.0 / 1307674368000.0, -1.0 / 355687428096000.0};
constexpr double kCosTail[8] = {
    0.5, -1.0 / 24.0, 1.0 / 720.0, -1.0 / 40320.0, 1.0 / 3628800.0,
    -1.0 / 479001600.0, 1.0 / 87178291200.0, -1.0 / 20922789888000.0};

// The polynomials, for 0 <= x <= kHalfPiMax.
__attribute__((always_inline)) inline double sin_poly(double x) {
    if (x <= kPiQuarter) {
        double z = x * x;
        return x - (x * z) * estrin8(kSinTail, z);
    }
    double t = (kHalfPiHi - x) + kHalfPiLo;
    double z = t * t;
    return 1.0 - z * estrin8(kCosTail, z);
}

double sin_d(double x) {
    if (!(x >= 0 && x <= kHalfPiMax))
        return std::sin(x);
    return sin_poly(x);
}
long double sin_l(long double v) { return sinl(v); }
__float128 sin_q(__float128 v) { return sinq(v); }
constexpr detail::Kernel kSin{sin_d, sin_l, sin_q};

// No step of the reduction can leave the range: every value stays below 2pi
// or is a quotient or product of such values.
__attribute__((always_inline)) inline uint64_t subtract(uint64_t x, uint64_t y) {
    return detail::add_core(x, y ^ kSignBit);
}

// The order of magnitudes: the exponent byte rotated above the fraction.
// A zero (exponent byte 0) gets a key below 2^39 whatever its fraction
// bits, below that of every non-zero value, so it orders as the smallest
// in each comparison the reduction makes (all against values of exponent
// 0x6C and up).
constexpr uint64_t magnitude_key(uint64_t v) { return std::rotr(v & detail::kMagMask, 8); }

constexpr uint64_t kTinyKey = magnitude_key(kTiny);
constexpr uint64_t kHalfPiKey = magnitude_key(kHalfPiBits);
constexpr uint64_t kPiKey = magnitude_key(kPiBits);
constexpr uint64_t kTwoPiKey = magnitude_key(kTwoPiBits);

constexpr int kTwoPiExp = static_cast<int>(kTwoPiBits & 0xFF);  // 0x83

// round_pack_image for a positive result whose exponent is known to stay in
// 1..255, as every step of the reduction's is (see subtract above): adds
// half a unit and lets a carry raise the exponent, without the range tests.
__attribute__((always_inline)) inline uint64_t round_pack_positive(int exp, uint64_t m48) {
    uint64_t m = m48 + detail::kHalfUlp;
    int carry = static_cast<int>(m >> 48);
    m >>= carry;
    return (m & detail::kFracField) | static_cast<uint64_t>(exp + carry);
}

// add_core's path for the difference of two positive images big - small with
// abs(big) >= abs(small), neither zero: the smaller significand shifted by
// the exponent difference d, the difference renormalised and rounded. d
// stays below kIgnore in every step: at most 1 in the last two, and in
// 2pi - abs(x) at most 39, abs(x) being at least 2^-21 or, after the first
// step, at least 2^-39 2pi (the smallest non-zero fractional part of a
// quotient of at least 1, times 2pi).
__attribute__((always_inline)) inline uint64_t difference(uint64_t big, uint64_t small) {
    int eb = static_cast<int>(big & 0xFF);
    int d = eb - static_cast<int>(small & 0xFF);
    uint64_t m = detail::working(big) - (detail::working(small) >> d);
    if (m == 0)
        return 0;
    int shift = __builtin_clzll(m) - (63 - 47);
    return round_pack_positive(eb - shift, m << shift);
}

// abs(x) >= 2pi: the magnitude of frac(x / 2pi) * 2pi, each step as its
// primitive forms it (the sign of x carries through both unchanged).
// x / 2pi: the divide primitive's truncated 48-bit quotient of the
// significands, q = floor(a 2^(47 + s) / b) (s = 1 when a < b, so that q has
// 48 bits). Here it is a multiplication with the reciprocal
// M = floor(2^(87 + s) / b) and a shift by 40: since a < 2^40, a M / 2^40
// lies within 1 below a 2^(47 + s) / b, so the estimate is q or q - 1, and
// the exact remainder, which then lies in [0, 2b), corrects it (its low 64
// bits are the remainder itself). Then rounded; the quotient is at least 1
// (exponent byte 129 or more), and its rounding never carries: q stays
// below 2^48 - 2^8, as a / b is at most 1 - 1/b for a < b and below 1.28
// for a >= b. Its fractional part is exact: the bits below the units
// place, renormalised; none (a whole number, or abs(quotient) >= 2^39)
// gives zero, and so does the product. The product with 2pi: the top 48
// bits of the 80-bit product of the significands, rounded.
__attribute__((always_inline)) inline uint64_t turn_remainder(uint64_t v) {
    constexpr uint64_t b = detail::working(kTwoPiBits) >> detail::kGuardBits;
    static constexpr uint64_t kRecip[2] = {
        static_cast<uint64_t>((static_cast<unsigned __int128>(1) << 87) / b),
        static_cast<uint64_t>((static_cast<unsigned __int128>(1) << 88) / b)};
    uint64_t a = detail::working(v) >> detail::kGuardBits;
    int smaller = a < b ? 1 : 0;
    uint64_t q = static_cast<uint64_t>((static_cast<unsigned __int128>(a) * kRecip[smaller]) >> 40);
    uint64_t rem = (a << (47 + smaller)) - q * b;
    while (rem >= b) {
        ++q;
        rem -= b;
    }
    // Rounded quotient (no carry, see above): 40 significant bits (leading 1
    // at bit 39), exponent byte eq.
    uint64_t sig = (q + detail::kHalfUlp) >> detail::kGuardBits;
    int eq = static_cast<int>(v & 0xFF) - kTwoPiExp + detail::kBias - smaller;
    // Fractional part: the significand bits below the units place (39 of
    // them at exponent byte 129).
    int below = detail::kBias + 39 - eq;
    if (below <= 0)
        return 0;
    uint64_t f = sig & ((uint64_t{1} << below) - 1);
    if (f == 0)
        return 0;
    int lz = __builtin_clzll(f);
    uint64_t t = f << (lz - (63 - 39));  // leading 1 at bit 39
    int et = eq + (63 - 39) - lz;
    // Product with 2pi: 79 or 80 bits; keep the top 48.
    unsigned __int128 p = static_cast<unsigned __int128>(t) * b;
    uint64_t m49 = static_cast<uint64_t>(p >> 31);
    int top = static_cast<int>(m49 >> 48);
    return round_pack_positive(et + kTwoPiExp - detail::kBias + top, m49 >> top);
}

// The correctly rounded sine of a reduced argument, a positive image of at
// most pi/2 or zero: the double stage inline, without sin_d's range test.
// The argument converts to a double without the zero and sign cases of
// bits_to_double, and the polynomial's value, in (0, 1], is rounded by
// round_wide's own test without its absolute value, and packs without range
// tests.
__attribute__((always_inline)) inline uint64_t kernel_reduced(uint64_t v) {
    uint64_t e = v & 0xFF;
    if (e == 0)
        return 0;
    double x = std::bit_cast<double>((e + (1023 - detail::kBias)) << 52 |
                                     (v & detail::kFracField) << (52 - 39 - 8));
    detail::Rounded r;
    if (!detail::round_bits<uint64_t>(std::bit_cast<uint64_t>(sin_poly(x)), 52 - 39, 1023,
                                      detail::kMarginDouble, r))
        r = detail::rounded_wider(kSin, x);
    return static_cast<uint64_t>(r.exp) | r.frac << 8;
}

__attribute__((always_inline)) inline uint64_t kernel_bits(uint64_t v) {
    if ((v & 0xFF) == 0)
        return 0;
    bool neg;
    detail::Rounded r = detail::correctly_rounded(kSin, detail::bits_to_double(v), neg);
    return detail::pack_rounded(neg ? kSignBit : 0, r, nullptr);
}

// The reduction, on images; every step is the primitive the method names,
// written for the operands it can meet. The comparisons are the compare
// primitive's on values whose signs are known: the magnitude of x, then
// non-negative values.
uint64_t sin_image(uint64_t v) {
    uint64_t key = magnitude_key(v);
    if (key < kTinyKey)
        return v;
    uint64_t r = v & detail::kMagMask;
    if (key >= kTwoPiKey) {
        r = turn_remainder(v);
        if (r == 0)
            return 0;
    }
    // x + 2pi for a negative x, now with 0 < abs(x) < 2pi: 2pi - abs(x).
    if (v & kSignBit)
        r = difference(kTwoPiBits, r);
    // Between 0 and 2pi (the sum can round to 2pi itself).
    bool flip = false;
    if (magnitude_key(r) >= kPiKey) {
        r = difference(r, kPiBits);  // exponents 0x82 or 0x83: d is 0 or 1
        flip = true;
    }
    if (magnitude_key(r) >= kHalfPiKey)
        r = difference(kPiBits, r);  // r at most pi: d is 0 or 1
    uint64_t s = kernel_reduced(r);
    if ((s & 0xFF) != 0)
        s ^= static_cast<uint64_t>(flip) << 47;
    return s;
}

}  // namespace

Real sin_kernel(Real x) { return detail::from_bits(kernel_bits(detail::to_bits(x))); }

Real sin(Real x) { return detail::from_bits(sin_image(detail::to_bits(x))); }

Real cos(Real x) { return detail::from_bits(sin_image(subtract(kHalfPiBits, detail::to_bits(x)))); }

}  // namespace qv::real48
