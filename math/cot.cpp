// cot.cpp - COT: the cotangent, x in radians.
//
// Method: 1 / TAN(x), through the exported TAN (bound to this library's
// own entry) with its own test.
// Special cases: when x / (pi/2) is a whole number (fractional part of the
// quotient compares equal to 0) the error flag is set and six zero bytes
// returned without computing; that covers 0, +-pi/2, +-pi, and every x with
// abs(x) / (pi/2) at or above 2^39 (above about 8.64e11), where every
// quotient is whole. When TAN answers six zero bytes - its own test fired
// and set the flag, or the sine came out exactly 0 - the cotangent is not
// defined there: the flag is set and six zero bytes are returned instead
// of dividing 1 by zero, so no argument ends the program.
#include <qv/qvcalc.h>

#include "math/flag.h"
#include "math/real48/real48.h"

namespace r = qv::real48;

qv_real48 COT(qv_real48 x) {
    const r::Real q = r::div(x, r::kHalfPi);
    const r::Real f = r::frac(q);
    if (r::cmp(f, r::kZero) == 0) {
        qv::calc::set_error_flag();
        return r::kZero;
    }
    const r::Real t = TAN(x);
    if (r::is_zero(t)) {
        qv::calc::set_error_flag();
        return r::kZero;
    }
    return r::div(r::kOne, t);
}
