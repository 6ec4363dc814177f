// frac.cpp - fractional part, exact.
//
// The integer part is x with every fraction bit below the units place
// cleared; the fractional part x minus it is the cleared bits themselves,
// renormalised, with the sign of x. For abs(x) < 1 (exponent below 129, a
// zero of any bytes included) it is x itself, unchanged; for abs(x) >= 2^39
// (exponent 168 and up) every bit is above the units place and the result is
// six zero bytes, as it is for every whole number.
#include "math/real48/internal.h"

namespace qv::real48 {
namespace detail {

uint64_t frac_image(uint64_t v) {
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
    return to_bits(round_pack(u.neg, u.exp - (shift - kGuardBits), f << shift, nullptr));
}

}  // namespace detail

Real frac(Real x) { return detail::from_bits(detail::frac_image(detail::to_bits(x))); }

}  // namespace qv::real48
