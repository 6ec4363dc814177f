// arccot.cpp - ARCCOT: the arc cotangent, in radians from 0 to pi.
//
// Method: pi/2 - arctan(x). No test, the flag is never touched.
// Exact values: ARCCOT(0) = pi/2, ARCCOT(1) = pi/4 (80 21 A2 DA 0F 49),
// ARCCOT(1e30) = 0 and ARCCOT(-1e30) = the 48-bit pi.
#include <qv/qvcalc.h>

#include "math/real48/real48.h"

namespace r = qv::real48;

qv_real48 ARCCOT(qv_real48 x) {
    const r::Real t = r::atan(x);
    return r::sub(r::kHalfPi, t);
}
