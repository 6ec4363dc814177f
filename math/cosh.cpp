// cosh.cpp - COSH: the hyperbolic cosine.
//
// Method: t = exp(x); r = 1 / t; (r + t) * 0.5, each step rounded.
// Special cases: none; COSH(0) is exactly 1, COSH(-x) the same as COSH(x)
// only as far as the exponential's rounding of 1 / e^abs(x) allows.
// Fails: abs(x) at or above about 88.0297, either sign, ends the program
// with 205 from the exponential. Touches no flag.
#include <qv/qvcalc.h>

#include "math/real48/bits.h"
#include "math/real48/real48.h"

namespace b = qv::real48::bits;
using qv::real48::detail::from_bits;
using qv::real48::detail::image;
using qv::real48::detail::to_bits;

qv_real48 COSH(qv_real48 x) {
    const uint64_t t = b::exp(to_bits(x));
    const uint64_t rec = b::div(image(qv::real48::kOne), t);
    const uint64_t s = b::add(rec, t);
    return from_bits(b::mul(s, image(qv::real48::kHalf)));
}
