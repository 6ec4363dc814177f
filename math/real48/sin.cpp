// sin.cpp - sine and cosine.
//
// Accuracy (real48-refcheck against MPFR, 10^6 reduced arguments): the
// kernel's results are all correctly rounded (0.5 ulp). Double stage, the
// polynomial below: worst error 1.555 double ulp; 1 argument in 384 goes on
// to long double, 1 in 36 of those (1 in 13700 of all) to __float128. The
// sine and cosine of other arguments carry the roundings of the reduction's
// steps besides (2 x 10^6 of them checked bit for bit against the
// reduction written out with the primitives).
//
// Sine: an argument below 2^-21 in magnitude is returned unchanged
// (choices.h). A larger one is reduced with the 48-bit steps, each rounded
// as its primitive rounds: abs(x) >= 2pi gives frac(x / 2pi) * 2pi; a
// negative x then has 2pi added; x >= pi has pi subtracted and flips the
// sign of the result (unless it is zero); x >= pi/2 becomes pi - x. The
// reduced argument, between 0 and pi/2, goes to sin_kernel, the correctly
// rounded sine of that 48-bit value (correct_round.h); a reduced zero gives
// exactly zero, so the sine of 0, pi and 2pi (the constants) is 0. The
// constants are the pi/2 constant times 1, 2 and 4.
// Every step is an instance of the shared core of its primitive (add_core,
// div_core, frac_core, mul_core) told what is known of its operands: past
// the first step every value is non-negative and below 2pi, so the
// subtractions need neither the operand order nor the zero and range tests
// of the general add, the division is by the constant 2pi, and the
// kernel's double stage needs no range test.
// Cosine: sin(pi/2 - x), the difference formed by the subtract core, so the
// cosine of the pi/2 constant is exactly 0. Neither ever fails.
#include <cmath>

#include "math/real48/add_core.h"
#include "math/real48/bits.h"
#include "math/real48/correct_round.h"
#include "math/real48/div_core.h"
#include "math/real48/frac_core.h"
#include "math/real48/mul_core.h"

namespace qv::real48 {
namespace {

using detail::image;
using detail::Known;
using detail::magnitude_key;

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
// measured against __float128 over 2 x 10^8 arguments, 1.555 against MPFR
// over 10^6), well inside the double stage's margin (choices.h). Plain
// products and sums: without a target that has them, fused multiply-adds
// would be library calls. Other arguments go to glibc's sin.
constexpr double kHalfPiHi = 1.5707963267948966;     // pi/2 rounded to a double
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
    if (x <= choices::kSinPolySplit) {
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
// For a reduced argument: the polynomial without sin_d's range test.
constexpr detail::Kernel kSinReduced = QV_REAL48_KERNEL(sin_poly, sin);

// What the reduction knows: every operand is positive and non-zero, and no
// step can leave the range (every value stays below 2pi or is a quotient or
// product of such values, never below 2^-39 2pi).
constexpr Known kReduction{.nonzero = true, .positive = true, .in_range = true};

// big - small for positive images with abs(big) >= abs(small), neither zero.
// The exponent difference stays below kIgnoreDifference in every step: at
// most 1 in the last two, and in 2pi - abs(x) at most 39, abs(x) being at
// least 2^-21 or, after the first step, at least 2^-39 2pi (the smallest
// non-zero fractional part of a quotient of at least 1, times 2pi).
constexpr Known kDifference{.nonzero = true, .positive = true, .ordered = true, .near = true, .differ = true, .in_range = true};

__attribute__((always_inline)) inline uint64_t difference(uint64_t big, uint64_t small) {
    return detail::add_core<kDifference>(big, small);  // positive and differ: big - small
}

// abs(x) >= 2pi: the magnitude of frac(x / 2pi) * 2pi (the sign of x carries
// through both unchanged). The quotient is at least 1, and its rounding
// never carries: the 48-bit quotient of the significands stays below
// 2^48 - 2^8, as a / b is at most 1 - 1/b for a < b and below 1.28 for
// a >= b. A whole quotient (abs(quotient) >= 2^39 included) has no
// fractional part and gives zero.
constexpr Known kQuotient{.nonzero = true, .positive = true, .in_range = true, .no_carry = true};

__attribute__((always_inline)) inline uint64_t turn_remainder(uint64_t magnitude) {
    uint64_t q = detail::div_core<kQuotient, kTwoPiBits>(magnitude, kTwoPiBits);
    uint64_t f = detail::frac_core<kReduction>(q);
    if (f == 0)
        return 0;
    return detail::mul_core<kReduction>(f, kTwoPiBits);
}

// The correctly rounded sine of a reduced argument, a positive image of at
// most pi/2 or zero, in (0, 1]: no sign and no range to handle.
__attribute__((always_inline)) inline uint64_t kernel_reduced(uint64_t v) {
    if ((v & 0xFF) == 0)
        return 0;
    return detail::correctly_rounded<Known{.positive = true, .in_range = true}>(
        kSinReduced, detail::bits_to_double<Known{.nonzero = true, .positive = true}>(v));
}

// The reduction, on images. The comparisons are the compare primitive's on
// values whose signs are known: the magnitude of x, then non-negative
// values, whose order is that of magnitude_key (a zero orders as the
// smallest, below every bound compared with).
__attribute__((always_inline)) inline uint64_t sin_image(uint64_t v) {
    constexpr uint64_t kTinyKey = magnitude_key(static_cast<uint64_t>(choices::kSinTinyExp));
    uint64_t key = magnitude_key(v);
    if (key < kTinyKey)
        return v;
    uint64_t r = v & detail::kMagMask;
    if (key >= magnitude_key(kTwoPiBits)) {
        r = turn_remainder(r);
        if (r == 0)
            return 0;
    }
    // x + 2pi for a negative x, now with 0 < abs(x) < 2pi: 2pi - abs(x).
    if (v & detail::kSignBit)
        r = difference(kTwoPiBits, r);
    // Between 0 and 2pi (the sum can round to 2pi itself).
    bool flip = false;
    if (magnitude_key(r) >= magnitude_key(kPiBits)) {
        r = difference(r, kPiBits);  // exponents 0x82 or 0x83: d is 0 or 1
        flip = true;
    }
    if (magnitude_key(r) >= magnitude_key(kHalfPiBits))
        r = difference(kPiBits, r);  // r at most pi: d is 0 or 1
    uint64_t s = kernel_reduced(r);
    if ((s & 0xFF) != 0)
        s ^= static_cast<uint64_t>(flip) << 47;
    return s;
}

}  // namespace

namespace detail {
constexpr Kernel kSinKernel = QV_REAL48_KERNEL(sin_d, sin);
}  // namespace detail

Real sin_kernel(Real x) {
    uint64_t v = detail::to_bits(x);
    if ((v & 0xFF) == 0)
        return kZero;
    return detail::from_bits(detail::correctly_rounded(detail::kSinKernel, detail::bits_to_double(v)));
}

uint64_t bits::sin(uint64_t x) { return sin_image(x); }

uint64_t bits::cos(uint64_t x) { return sin_image(detail::add_core(kHalfPiBits, x ^ detail::kSignBit)); }

bits::SinCos bits::sin_cos(uint64_t x) {
    return SinCos{sin_image(x), sin_image(detail::add_core(kHalfPiBits, x ^ detail::kSignBit))};
}

Real sin(Real x) { return detail::from_bits(sin_image(detail::to_bits(x))); }

Real cos(Real x) {
    return detail::from_bits(sin_image(detail::add_core(kHalfPiBits, detail::to_bits(x) ^ detail::kSignBit)));
}

}  // namespace qv::real48
