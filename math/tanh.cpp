// tanh.cpp - TANH: the hyperbolic tangent.
//
// Method: u = 2 * x; t = exp(u); s = t + 1; q = 2 / s; 1 - q, each step
// rounded. Special cases: none; tiny arguments cancel to 0 (TANH(1e-13)),
// and from about 14 on the result rounds to 1 or -1 exactly.
// Fails: abs(x) at or above about 44.0148 (86 E3 C7 33 0F 30 and beyond,
// either sign) ends the program with 205 from the exponential of 2x,
// although the value there is 1 or -1 to the format's precision. Touches
// no flag.
#include <qv/qvcalc.h>

#include "math/real48/real48.h"

namespace r = qv::real48;

qv_real48 TANH(qv_real48 x) {
    const r::Real u = r::mul(r::kTwo, x);
    const r::Real t = r::exp(u);
    const r::Real s = r::add(t, r::kOne);
    const r::Real q = r::div(r::kTwo, s);
    return r::sub(r::kOne, q);
}
