// arccot.cpp - ARCCOT: the arc cotangent, in radians from 0 to pi.
//
// Method: pi/2 - arctan(x), the arc tangent's step and the subtraction
// (rounded as the subtract primitive does, arc_steps.h) in one body. No
// test, the flag is never touched.
// Exact values: ARCCOT(0) = pi/2, ARCCOT(1) = pi/4 (80 21 A2 DA 0F 49),
// ARCCOT(1e30) = 0 and ARCCOT(-1e30) = the 48-bit pi.
#include <qv/qvcalc.h>

#include "math/arc_steps.h"

namespace c = qv::calc::detail;
namespace d = qv::real48::detail;

qv_real48 ARCCOT(qv_real48 x) {
    const uint64_t v = d::to_bits(x);
    const uint64_t t = (v & d::kExpMask) == 0 ? 0 : c::atan_rounded(d::bits_to_double<d::Known{.nonzero = true}>(v));
    return d::from_bits(c::half_pi_minus(t));
}
