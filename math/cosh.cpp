// cosh.cpp - COSH: the hyperbolic cosine.
//
// Method: t = exp(x); r = 1 / t; (r + t) * 0.5, each step rounded.
// Special cases: none; COSH(0) is exactly 1, COSH(-x) the same as COSH(x)
// only as far as the exponential's rounding of 1 / e^abs(x) allows.
// Fails: abs(x) at or above about 88.0297, either sign, ends the program
// with 205 from the exponential. Touches no flag.
#include <qv/qvcalc.h>

#include "math/real48/real48.h"

namespace r = qv::real48;

qv_real48 COSH(qv_real48 x) {
    const r::Real t = r::exp(x);
    const r::Real rec = r::div(r::kOne, t);
    const r::Real s = r::add(rec, t);
    return r::mul(s, r::kHalf);
}
