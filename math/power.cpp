// power.cpp - POWER: x to the power y.
//
// Method: exponential(ln(abs x) * y) for every admissible pair, whole y
// included (no repeated multiplication), so results carry the rounding of
// the logarithm, the product and the exponential: POWER(2, 10) is about
// 1024.0000000056, the relative error growing with abs(ln(x) * y).
// The tests, each a compare against 0, in this order:
//   x = 0 and y = 0          -> error flag, six zero bytes, nothing computed
//   x > 0                    -> exp(ln(x) * y)
//   x = 0 (so y != 0)        -> six zero bytes, flag untouched, any y
//   x < 0, y not whole       -> error flag, six zero bytes
//   x < 0, y whole           -> n = round(y); exp(ln(abs x) * y), negated
//                               when n is odd
// Inputs that still end the program (runtime errors of the primitives):
// the product out of range or its exponential at or beyond about +-88.0297
// (205); x < 0 with a whole y outside the 32-bit range (207, round); a
// negative-zero x with a whole y, which compares below 0 and so takes the
// logarithm of zero (207).
#include <qv/qvcalc.h>

#include "math/flag.h"
#include "math/real48/real48.h"

namespace r = qv::real48;

qv_real48 POWER(qv_real48 x, qv_real48 y) {
    if (r::cmp(x, r::kZero) == 0 && r::cmp(y, r::kZero) == 0) {
        qv::calc::set_error_flag();
        return r::kZero;
    }
    if (r::cmp(x, r::kZero) > 0) {
        const r::Real l = r::ln(x);
        const r::Real p = r::mul(l, y);
        return r::exp(p);
    }
    if (r::cmp(x, r::kZero) == 0) return r::kZero;

    const r::Real f = r::frac(y);
    if (r::cmp(f, r::kZero) != 0) {
        qv::calc::set_error_flag();
        return r::kZero;
    }
    const int32_t n = r::round(y);
    const r::Real a = r::abs(x);
    const r::Real l = r::ln(a);
    const r::Real p = r::mul(l, y);
    r::Real result = r::exp(p);
    if ((n & 1) != 0 && !r::is_zero(result)) result = r::neg(result);
    return result;
}
