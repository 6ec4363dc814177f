// sin.cpp - sine and cosine: their entries, the steps on images that the
// reduction in doubles (sin_core.h, where the method is) leaves to them,
// and the wider stages of the kernel.
//
// Accuracy (real48-refcheck against MPFR, 10^6 reduced arguments): the
// kernel's results are all correctly rounded (0.5 ulp). Double stage, the
// polynomial of sin_core.h: worst error 1.555 double ulp (1.650 over 10^8
// seeded arguments, the long check, README); 1 argument in 384 goes on
// to long double, 1 in 36 of those (1 in 13700 of all) to __float128. The
// sine and cosine of other arguments carry the roundings of the reduction's
// steps besides (2 x 10^6 of them checked bit for bit against the
// reduction written out with the primitives).
#include "math/real48/add_core.h"
#include "math/real48/bits.h"
#include "math/real48/correct_round.h"
#include "math/real48/div_core.h"
#include "math/real48/frac_core.h"
#include "math/real48/mul_core.h"
#include "math/real48/sin_core.h"

namespace qv::real48 {

namespace detail::sine {

uint64_t sin_wider(double r) {
    int stage;
    return round_pack<Known{.positive = true, .in_range = true}>(wider(kReduced, r, stage).w);
}

namespace {

// Other arguments of the kernel's own entry go to glibc's sin.
double sin_d(double x) {
    if (!(x >= 0 && x <= kHalfPiHi))
        return std::sin(x);
    return sin_poly(x);
}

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
    return add_core<kDifference>(big, small);  // positive and differ: big - small
}

// abs(x) >= 2pi: the magnitude of frac(x / 2pi) * 2pi (the sign of x carries
// through both unchanged). The quotient is at least 1, and its rounding
// never carries: the 48-bit quotient of the significands stays below
// 2^48 - 2^8, as a / b is at most 1 - 1/b for a < b and below 1.28 for
// a >= b. A whole quotient (abs(quotient) >= 2^39 included) has no
// fractional part and gives zero.
constexpr Known kQuotient{.nonzero = true, .positive = true, .in_range = true, .no_carry = true};

__attribute__((always_inline)) inline uint64_t turn_remainder(uint64_t magnitude) {
    uint64_t q = div_core<kQuotient, kTwoPiBits>(magnitude, kTwoPiBits);
    uint64_t f = frac_core<kReduction>(q);
    if (f == 0)
        return 0;
    return mul_core<kReduction>(f, kTwoPiBits);
}

// The correctly rounded sine of a reduced argument, a positive image of at
// most pi/2 or zero, in (0, 1]: no sign and no range to handle.
__attribute__((always_inline)) inline uint64_t kernel_reduced(uint64_t v) {
    if ((v & 0xFF) == 0)
        return 0;
    return correctly_rounded<Known{.positive = true, .in_range = true}>(
        kReduced, bits_to_double<Known{.nonzero = true, .positive = true}>(v));
}

}  // namespace

// The reduction, on images, step by step as the primitives compute it. The
// comparisons are the compare primitive's on values whose signs are known:
// the magnitude of x, then non-negative values, whose order is that of
// magnitude_key (a zero orders as the smallest, below every bound compared
// with). reduced() takes this path only for the arguments whose quotient or
// product it cannot round from a double.
__attribute__((noinline)) uint64_t sin_steps(uint64_t v) {
    uint64_t r = v & kMagMask;
    if (magnitude_key(v) >= magnitude_key(kTwoPiBits)) {
        r = turn_remainder(r);
        if (r == 0)
            return 0;
    }
    // x + 2pi for a negative x, now with 0 < abs(x) < 2pi: 2pi - abs(x).
    if (v & kSignBit)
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

}  // namespace detail::sine

namespace detail {
constexpr Kernel kSinKernel = QV_REAL48_KERNEL(sine::sin_d, sin);
}  // namespace detail

Real sin_kernel(Real x) {
    uint64_t v = detail::to_bits(x);
    if ((v & 0xFF) == 0)
        return kZero;
    return detail::from_bits(detail::correctly_rounded(detail::kSinKernel, detail::bits_to_double(v)));
}

uint64_t bits::sin(uint64_t x) { return detail::sine_step(x); }

uint64_t bits::cos(uint64_t x) { return detail::cosine_step(x); }

bits::SinCos bits::sin_cos(uint64_t x) {
    return SinCos{detail::sine_step(x), detail::cosine_step(x)};
}

Real sin(Real x) { return detail::from_bits(detail::sine_step(detail::to_bits(x))); }

Real cos(Real x) { return detail::from_bits(detail::cosine_step(detail::to_bits(x))); }

}  // namespace qv::real48
