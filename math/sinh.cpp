// sinh.cpp - SINH: the hyperbolic sine.
//
// Method: t = exp(x); r = 1 / t; (t - r) * 0.5, each step rounded.
// Special cases: none are treated apart. Near 0 the subtraction cancels:
// SINH(1e-13) is 0 and SINH(1e-12) is 2^-39. The exponential never returns
// zero, so the reciprocal cannot divide by zero.
// Fails: abs(x) at or above about 88.0297 (87 E3 C7 33 0F 30 and beyond,
// either sign) ends the program with 205 from the exponential. Touches no
// flag.
#include <qv/qvcalc.h>

#include "math/real48/bits.h"
#include "math/real48/real48.h"

namespace b = qv::real48::bits;
using qv::real48::detail::from_bits;
using qv::real48::detail::image;
using qv::real48::detail::to_bits;

qv_real48 SINH(qv_real48 x) {
    const uint64_t t = b::exp(to_bits(x));
    const uint64_t rec = b::div(image(qv::real48::kOne), t);
    const uint64_t d = b::sub(t, rec);
    return from_bits(b::mul(d, image(qv::real48::kHalf)));
}
