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

#include "math/real48/real48.h"

namespace r = qv::real48;

qv_real48 SINH(qv_real48 x) {
    const r::Real t = r::exp(x);
    const r::Real rec = r::div(r::kOne, t);
    const r::Real d = r::sub(t, rec);
    return r::mul(d, r::kHalf);
}
