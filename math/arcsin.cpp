// arcsin.cpp - ARCSIN: the arc sine, in radians from -pi/2 to pi/2.
//
// Method: arctan(x / sqrt(1 - x^2)), each step rounded as its primitive
// rounds, in one body on images (arc_steps.h).
// Special cases:
//   abs(x) > 1   sets the error flag and goes on with the fractional part
//                of x (sign kept): ARCSIN(1.5) = ARCSIN(0.5), ARCSIN(2) = 0.
//                The result is always defined.
//   abs(x) = 1   the 48-bit pi/2 constant for x = 1, -pi/2 for x = -1.
// Nothing can fail: after the fractional part abs(x) < 1, so the root gets
// a positive value and the divisor is not zero.
#include <qv/qvcalc.h>

#include "math/arc_steps.h"
#include "math/arcsin.h"

namespace d = qv::real48::detail;

qv_real48 ARCSIN(qv_real48 x) {
    const uint64_t b = qv::calc::detail::arcsin(d::to_bits(x));
    // The double's bits are already rounded: packing them only moves the fields.
    return d::from_bits(b == 0 ? 0 : d::pack_double<d::Known{.in_range = true}>(b));
}
