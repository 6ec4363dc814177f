// arccos.cpp - ARCCOS: the arc cosine, in radians from 0 to pi.
//
// Method: pi/2 - ARCSIN(x), ARCSIN's own body (arcsin.h), which sets the
// error flag for abs(x) > 1 and then answers the arc sine of the fractional
// part: ARCCOS(2) is pi/2. The subtraction rounds as the subtract primitive
// does (arc_steps.h).
// Exact values: ARCCOS(1) = 0, ARCCOS(0) = pi/2, ARCCOS(-1) = the 48-bit pi.
#include <qv/qvcalc.h>

#include "math/arc_steps.h"
#include "math/arcsin.h"

namespace c = qv::calc::detail;
namespace d = qv::real48::detail;

qv_real48 ARCCOS(qv_real48 x) { return d::from_bits(c::half_pi_minus(c::arcsin(d::to_bits(x)))); }
