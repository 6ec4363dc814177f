// arcsin.cpp - ARCSIN: the arc sine, in radians from -pi/2 to pi/2.
//
// Method: arctan(x / sqrt(1 - x^2)), each step one rounded primitive.
// Special cases:
//   abs(x) > 1   sets the error flag and goes on with the fractional part
//                of x (sign kept): ARCSIN(1.5) = ARCSIN(0.5), ARCSIN(2) = 0.
//                The result is always defined.
//   abs(x) = 1   the 48-bit pi/2 constant for x = 1, -pi/2 for x = -1.
// Nothing can fail: after the fractional part abs(x) < 1, so the root gets
// a positive value and the divisor is not zero. So the steps are the
// primitives' own cores and steps, inline in one body on images.
#include <qv/qvcalc.h>

#include "math/flag.h"
#include "math/real48/add_core.h"
#include "math/real48/bits.h"
#include "math/real48/div_core.h"
#include "math/real48/frac_core.h"
#include "math/real48/mul_core.h"
#include "math/real48/real48.h"
#include "math/real48/steps.h"

namespace b = qv::real48::bits;
namespace d = qv::real48::detail;

qv_real48 ARCSIN(qv_real48 xr) {
    constexpr uint64_t kOne = d::image(qv::real48::kOne);
    uint64_t x = d::to_bits(xr);
    const uint64_t a = b::abs(x);
    if (b::cmp(a, kOne) > 0) qv::calc::set_error_flag();
    if (b::cmp(a, kOne) == 0) return b::cmp(x, kOne) == 0 ? qv::real48::kHalfPi : qv::real48::kMinusHalfPi;

    x = d::frac_core(x);
    const uint64_t s = d::mul_core(x, x);
    // 1 - s with 0 <= s < 1 (s has a clear sign): the subtract core told so.
    constexpr d::Known kLess{.positive = true, .ordered = true, .differ = true, .in_range = true};
    const uint64_t diff = d::add_core<kLess>(kOne, s);
    const uint64_t root = d::sqrt_step(diff);
    // abs(x) <= abs(q) < 2^20: in range.
    const uint64_t q = d::div_core<d::Known{.in_range = true}>(x, root);
    return d::from_bits(d::atan_step(q));
}
