// arctanh.cpp - ARCTANH: the inverse hyperbolic tangent.
//
// Method: ln((1 + x) / (1 - x)) * 0.5, with 1 - x formed first, then
// 1 + x, then the quotient, each step rounded.
// Special cases: abs(x) >= 1 (the sign bit cleared, then compared with 1)
// sets the error flag and returns six zero bytes without computing.
// Tiny arguments give a quotient that rounds to 1, so ARCTANH(1e-13) is 0.
// Nothing past the test can fail: both 1 - x and 1 + x are positive.
#include <qv/qvcalc.h>

#include "math/flag.h"
#include "math/real48/real48.h"

namespace r = qv::real48;

qv_real48 ARCTANH(qv_real48 x) {
    const r::Real a = r::abs(x);
    if (r::cmp(a, r::kOne) >= 0) {
        qv::calc::set_error_flag();
        return r::kZero;
    }
    const r::Real d = r::sub(r::kOne, x);
    const r::Real s = r::add(r::kOne, x);
    const r::Real q = r::div(s, d);
    const r::Real l = r::ln(q);
    return r::mul(l, r::kHalf);
}
