// arccos.cpp - ARCCOS: the arc cosine, in radians from 0 to pi.
//
// Method: pi/2 - ARCSIN(x), through the exported ARCSIN (bound to this
// library's own entry), which sets the error flag for abs(x) > 1 and then
// answers the arc sine of the fractional part: ARCCOS(2) is pi/2.
// Exact values: ARCCOS(1) = 0, ARCCOS(0) = pi/2, ARCCOS(-1) = the 48-bit pi.
#include <qv/qvcalc.h>

#include "math/real48/real48.h"

namespace r = qv::real48;

qv_real48 ARCCOS(qv_real48 x) {
    const r::Real s = ARCSIN(x);
    return r::sub(r::kHalfPi, s);
}
