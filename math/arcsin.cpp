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
#include "math/real48/bits.h"
#include "math/real48/real48.h"

namespace b = qv::real48::bits;
using qv::real48::detail::from_bits;
using qv::real48::detail::image;
using qv::real48::detail::to_bits;

qv_real48 ARCSIN(qv_real48 xr) {
    constexpr uint64_t kOne = image(qv::real48::kOne);
    uint64_t x = to_bits(xr);
    const uint64_t a = b::abs(x);
    if (b::cmp(a, kOne) > 0) qv::calc::set_error_flag();
    if (b::cmp(a, kOne) == 0) return b::cmp(x, kOne) == 0 ? qv::real48::kHalfPi : qv::real48::kMinusHalfPi;

    x = b::frac(x);
    const uint64_t s = b::sqr(x);
    const uint64_t d = b::sub(kOne, s);
    const uint64_t root = b::sqrt(d);
    const uint64_t q = b::div(x, root);
    return from_bits(b::atan(q));
}
