// tan.cpp - TAN: the tangent, x in radians.
//
// Method: sin(x) / cos(x); the cosine, computed once, serves the test and
// the quotient, then the sine, then the division.
// Special cases: a cosine that is exactly 0 as the cosine primitive forms
// it (the sine of pi/2 - x with the 48-bit pi/2) sets the error flag and
// returns six zero bytes without computing. That fires at +-pi/2 and where
// the sine's reduction leaves exactly zero (TAN(1e13)), not at every real
// near an odd multiple of pi/2. Nothing past the test can fail.
#include <qv/qvcalc.h>

#include "math/flag.h"
#include "math/real48/real48.h"

namespace r = qv::real48;

qv_real48 TAN(qv_real48 x) {
    const r::Real c = r::cos(x);
    if (r::cmp(c, r::kZero) == 0) {
        qv::calc::set_error_flag();
        return r::kZero;
    }
    const r::Real s = r::sin(x);
    return r::div(s, c);
}
