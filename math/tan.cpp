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
#include "math/real48/add_core.h"
#include "math/real48/bits.h"
#include "math/real48/div_core.h"
#include "math/real48/mul_core.h"
#include "math/real48/real48.h"
#include "math/real48/steps.h"

namespace b = qv::real48::bits;
namespace d = qv::real48::detail;

qv_real48 TAN(qv_real48 x) {
    const uint64_t v = d::to_bits(x);
    // The sine is formed together with the cosine (it never fails), and
    // used only past the test.
    const auto [s, c] = b::sin_cos(v);
    if (b::cmp(c, 0) == 0) {
        qv::calc::set_error_flag();
        return qv::real48::kZero;
    }
    uint64_t r = d::div_core(s, c);
    if (d::failed(r)) [[unlikely]]
        r = b::div(s, c);
    return d::from_bits(r);
}
