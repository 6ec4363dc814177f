// arcsin.cpp - ARCSIN: the arc sine, in radians from -pi/2 to pi/2.
//
// Method: arctan(x / sqrt(1 - x^2)), each step one rounded primitive.
// Special cases:
//   abs(x) > 1   sets the error flag and goes on with the fractional part
//                of x (sign kept): ARCSIN(1.5) = ARCSIN(0.5), ARCSIN(2) = 0.
//                The result is always defined.
//   abs(x) = 1   the 48-bit pi/2 constant for x = 1, -pi/2 for x = -1.
// Nothing can fail: after the fractional part abs(x) < 1, so the root gets
// a positive value and the divisor is not zero.
#include <qv/qvcalc.h>

#include "math/flag.h"
#include "math/real48/real48.h"

namespace r = qv::real48;

qv_real48 ARCSIN(qv_real48 x) {
    const r::Real a = r::abs(x);
    if (r::cmp(a, r::kOne) > 0) qv::calc::set_error_flag();
    if (r::cmp(a, r::kOne) == 0) return r::cmp(x, r::kOne) == 0 ? r::kHalfPi : r::kMinusHalfPi;

    x = r::frac(x);
    const r::Real s = r::sqr(x);
    const r::Real d = r::sub(r::kOne, s);
    const r::Real root = r::sqrt(d);
    const r::Real q = r::div(x, root);
    return r::atan(q);
}
