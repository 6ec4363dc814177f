// frac_core.h - fractional part on images, exact; the one core for frac.cpp
// and the sine's reduction.
//
// The integer part is x with every fraction bit below the units place
// cleared; the fractional part x minus it is the cleared bits themselves,
// renormalised, with the sign of x. For abs(x) < 1 (exponent below 129, a
// zero of any bytes included) it is x itself, unchanged; for abs(x) >= 2^39
// (exponent 168 and up) every bit is above the units place and the result is
// six zero bytes, as it is for every whole number. The result is exact and
// never below 2^-39, so round_pack only packs it (Known `exact`). Known
// `positive` drops the sign.
#ifndef QV_REAL48_FRAC_CORE_H
#define QV_REAL48_FRAC_CORE_H

#include "math/real48/internal.h"

namespace qv::real48::detail {

template <Known k = Known{}>
__attribute__((always_inline)) inline uint64_t frac_core(uint64_t v) {
    Working u = unpack(v);
    if constexpr (k.positive)
        u.sign = 0;
    if (u.exp < kBias)
        return v;
    // Bits of the working significand below the units place: 47 at
    // exponent 129, the guard byte's 8 (always zero) among them.
    int below = kBias + 47 - u.exp;
    if (below <= kGuardBits)
        return 0;
    uint64_t f = u.sig & ((uint64_t{1} << below) - 1);
    if (f == 0)
        return 0;
    // value = f 2^(exp - kBias - 47); normalise f to a leading 1 at bit 47.
    int shift = __builtin_clzll(f) - (63 - 47);
    return round_pack<Known{.in_range = true, .exact = true}>(Working{u.sign, u.exp - shift, f << shift});
}

}  // namespace qv::real48::detail

#endif
