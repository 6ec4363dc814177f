// steps.h - the steps of the square root and the arc tangent on images,
// inline, for their entries and for functions that chain them with other
// cores (add_core.h, mul_core.h, div_core.h, frac_core.h) in one body.
//
// Square root: the argument is exact in a double and the double square
// root is correctly rounded to 53 bits, so rounding it again to 40 bits can
// only go wrong when it lands exactly on a midpoint of two 48-bit reals (the
// exact root of a 48-bit real never is one). Then the sign of the exact
// residual x - s*s (one fused multiply-add) tells on which side the exact
// root lies; below it, the working significand is moved one unit under the
// midpoint so that round_pack rounds down. A zero of either sign gives six
// zero bytes; a negative x gives the error 207.
//
// Arc tangent: correctly rounded (correct_round.h) from glibc's atan and
// the wider stages; a zero of either sign gives six zero bytes. Never fails.
#ifndef QV_REAL48_STEPS_H
#define QV_REAL48_STEPS_H

#include <cmath>

#include "math/real48/correct_round.h"

namespace qv::real48::detail {

__attribute__((always_inline)) inline uint64_t sqrt_step(uint64_t x) {
    constexpr Known kRoot{.nonzero = true, .positive = true, .in_range = true};
    if ((x & 0xFF) == 0)
        return 0;
    if (x & kSignBit)
        return error(kInvalidArgument);
    double v = bits_to_double<kRoot>(x);
    double s = std::sqrt(v);
    Wide y = wide<kRoot>(s);
    if (y.place == uint64_t{1} << 63 && std::fma(-s, s, v) < 0) [[unlikely]]
        y.w.sig -= 1;
    return round_pack<kRoot>(y.w);
}

inline constexpr Kernel kAtanStages = QV_REAL48_KERNEL([](double v) { return std::atan(v); }, atan);

__attribute__((always_inline)) inline uint64_t atan_step(uint64_t v) {
    if ((v & 0xFF) == 0)
        return 0;
    return correctly_rounded(kAtanStages, bits_to_double<Known{.nonzero = true}>(v));
}

}  // namespace qv::real48::detail

#endif
