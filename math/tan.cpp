// tan.cpp - TAN: the tangent, x in radians.
//
// Method: sin(x) / cos(x), the cosine computed first and tested, then the
// sine and the division (tangent.h).
// Special cases: a cosine that is exactly 0 as the cosine primitive forms
// it (the sine of pi/2 - x with the 48-bit pi/2) sets the error flag and
// returns six zero bytes. That fires at +-pi/2 and where the sine's
// reduction leaves exactly zero (TAN(1e13)), not at every real near an odd
// multiple of pi/2. Nothing past the test can fail.
#include <qv/qvcalc.h>

#include "math/flag.h"
#include "math/real48/real48.h"
#include "math/tangent.h"

qv_real48 TAN(qv_real48 x) {
    const qv::calc::Tangent t = qv::calc::tangent(qv::real48::detail::to_bits(x));
    if (t.undefined) {
        qv::calc::set_error_flag();
        return qv::real48::kZero;
    }
    return qv::real48::detail::from_bits(t.image);
}
