// mpfr_reference.h - the reference for the correctly rounded functions:
// the function value computed by MPFR with 200 bits and rounded to the
// nearest 48-bit real, halves away from zero, by plain integer steps on
// its truncated 41-bit significand. Independent of the component's own
// conversions, rounding and wide formats.
#ifndef QV_TESTS_REAL48_MPFR_REFERENCE_H
#define QV_TESTS_REAL48_MPFR_REFERENCE_H

#include <mpfr.h>

#include "math/real48/real48.h"

namespace refmodel {

using MpfrFunction = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

struct Reference {
    int exp;                 // exponent byte of the nearest 48-bit real; may lie outside 1..255
                             // (2^20 for an infinite f(x))
    qv::real48::Real value;  // its bytes, when exp is in 1..255 (six zero bytes for a zero)
    double error;            // abs(candidate - f(x)) in units of the nearest's last place
};

// f(x) for the exact double x, with the error of `candidate`.
Reference reference(MpfrFunction f, double x, qv::real48::Real candidate);

// abs(candidate - f(x)) in units of the last place of a format with
// `digits` significand bits (53 for a double), at the exact value's binade.
double ulps_of(MpfrFunction f, double x, long double candidate, int digits);

}  // namespace refmodel

#endif
