// arcsin.h - the body of ARCSIN on an image, inline, for ARCSIN and ARCCOS
// (arc_steps.h has its steps).
#ifndef QV_MATH_ARCSIN_H
#define QV_MATH_ARCSIN_H

#include "math/arc_steps.h"
#include "math/flag.h"
#include "math/real48/frac_core.h"

namespace qv::calc::detail {

// The arc sine of x as the bits of a double (0 for a zero): the error flag
// set for abs(x) > 1, which then goes on with the fractional part of x;
// abs(x) = 1 gives the pi/2 constant with x's sign.
__attribute__((always_inline)) inline uint64_t arcsin(uint64_t x) {
    // An exponent byte below that of 1 (a zero included) is abs(x) < 1, the
    // common case: no compare with 1, and x is its own fractional part.
    if ((x & d::kExpMask) < (kOneImage & d::kExpMask)) [[likely]]
        return arcsin_below_one(x);
    const uint64_t a = x & d::kMagMask;
    const int order = d::cmp_bits(a, kOneImage);
    if (order > 0)
        set_error_flag();
    if (order == 0)
        return std::bit_cast<uint64_t>(kHalfPiDouble) | (x & d::kSignBit) << 16;
    return arcsin_below_one(d::frac_core(x));
}

}  // namespace qv::calc::detail

#endif
