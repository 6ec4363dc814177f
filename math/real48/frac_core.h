// frac_core.h - fractional part on images, exact; inline for frac.cpp
// and for the sine's reduction.
//
// The integer part is x with every fraction bit below the units place
// cleared; the fractional part x minus it is the cleared bits themselves,
// renormalised, with the sign of x. For abs(x) < 1 (exponent below 129, a
// zero of any bytes included) it is x itself, unchanged; for abs(x) >= 2^39
// (exponent 168 and up) every bit is above the units place and the result is
// six zero bytes, as it is for every whole number.
#ifndef QV_REAL48_FRAC_CORE_H
#define QV_REAL48_FRAC_CORE_H

#include "math/real48/internal.h"

namespace qv::real48::detail {

inline uint64_t frac_image(uint64_t v) {
    Unpacked u = unpack_bits(v);
    if (u.exp < kBias)
        return v;
    // Number of significand bits below the units place: 39 at exponent 129.
    int below = kBias + 39 - u.exp;
    if (below <= 0)
        return 0;
    uint64_t f = u.sig & ((uint64_t{1} << below) - 1);
    if (f == 0)
        return 0;
    // value = f 2^(exp - kBias - 39); normalise f to a leading 1 at bit 47.
    // Exact (the guard byte stays zero) and never below 2^-39.
    int shift = __builtin_clzll(f) - (63 - 47);
    return round_pack_image(v & kSignBit, u.exp - (shift - kGuardBits), f << shift);
}

}  // namespace qv::real48::detail

#endif
