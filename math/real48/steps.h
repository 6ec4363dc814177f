// steps.h - the steps of the square root and the arc tangent on images,
// inline, for their entries and for functions that chain them with other
// cores (add_core.h, mul_core.h, div_core.h, frac_core.h) in one body.
//
// Square root: the argument is exact in a double and the double square
// root is correctly rounded to 53 bits, so rounding it again to 40 bits can
// only go wrong when it lands exactly on a midpoint of two 48-bit reals (the
// exact root of a 48-bit real never is one). Then the sign of the exact
// residual x - s*s (one fused multiply-add) tells on which side the exact
// root lies; below it, the double is moved one unit under the midpoint so
// that the rounding goes down. A zero of either sign gives six
// zero bytes; a negative x gives the error 207.
//
// Arc tangent: correctly rounded (correct_round.h) from atan_double
// (atan_double.h) and the wider stages; a zero of either sign gives six zero bytes. Never fails.
//
// Natural logarithm and exponential: ln_step.h and exp_step.h.
#ifndef QV_REAL48_STEPS_H
#define QV_REAL48_STEPS_H

#include <cmath>

#include "math/real48/atan_double.h"
#include "math/real48/correct_round.h"
#include "math/real48/div_core.h"
#include "math/real48/exp_step.h"
#include "math/real48/ln_step.h"

namespace qv::real48::detail {

// For the bits b of s = sqrt(v) on a midpoint: b, or b - 1 when the exact
// root lies below s (the sign of the residual v - s s, from one fused
// multiply-add). Out of line (sqrt.cpp), so that the common path keeps no
// value across a call.
uint64_t midpoint_root(double v, uint64_t b);

// The bits of sqrt(v) for a v > 0 that is exactly a 48-bit real, moved one
// unit below a midpoint where the exact root lies below it: pack_double
// rounds them to the correctly rounded root.
__attribute__((always_inline)) inline uint64_t root_bits(double v) {
    uint64_t b = std::bit_cast<uint64_t>(std::sqrt(v));
    if ((b & kBelowMask) == kBelowHalf) [[unlikely]]
        b = midpoint_root(v, b);
    return b;
}

// The root of a non-zero image with a clear sign (in range: its exponent
// is about halved).
__attribute__((always_inline)) inline uint64_t positive_root(uint64_t x) {
    constexpr Known kRoot{.nonzero = true, .positive = true, .in_range = true};
    return pack_double<kRoot>(root_bits(bits_to_double<kRoot>(x)));
}

__attribute__((always_inline)) inline uint64_t sqrt_step(uint64_t x) {
    if ((x & kExpMask) == 0)
        return 0;
    if (x & kSignBit)
        return error(kInvalidArgument);
    return positive_root(x);
}

inline constexpr Kernel kAtanStages = QV_REAL48_KERNEL(atan_double, atan);

__attribute__((always_inline)) inline uint64_t atan_step(uint64_t v) {
    if ((v & kExpMask) == 0)
        return 0;
    // abs(atan x) is above abs(x) / 2 for abs(x) <= 1 and below pi/2: in range.
    return correctly_rounded<Known{.in_range = true}>(kAtanStages, bits_to_double<Known{.nonzero = true}>(v));
}

}  // namespace qv::real48::detail

#endif
