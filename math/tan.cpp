// tan.cpp - TAN: the tangent, x in radians.
//
// Method: sin(x) / cos(x). The cosine (the sine of pi/2 - x, formed as the
// subtract primitive forms it) and the sine are computed in one body
// (sin_core.h), so that their two chains of steps run side by side, then
// the test, then the division.
// Special cases: a cosine that is exactly 0 as the cosine primitive forms
// it (the sine of pi/2 - x with the 48-bit pi/2) sets the error flag and
// returns six zero bytes. That fires at +-pi/2 and where the sine's
// reduction leaves exactly zero (TAN(1e13)), not at every real near an odd
// multiple of pi/2. Nothing past the test can fail.
//
// The division: both values are exact in doubles, and the double quotient,
// within half a unit of its last place of the exact one, rounds to the
// 48-bit quotient the divide primitive gives unless it lies on a midpoint
// of two 48-bit reals (near_midpoint, correct_round.h); there the divide
// core decides, on the images of both. A sine of any zero form divides as
// +0.0, to six zero bytes.
#include <qv/qvcalc.h>

#include <bit>

#include "math/flag.h"
#include "math/real48/bits.h"
#include "math/real48/div_core.h"
#include "math/real48/real48.h"
#include "math/real48/sin_core.h"

namespace b = qv::real48::bits;
namespace d = qv::real48::detail;

qv_real48 TAN(qv_real48 x) {
    const uint64_t v = d::to_bits(x);
    double s, c;
    if (d::sine::is_principal(v)) {
        const d::sine::Pair p = d::sine::principal(v);
        s = p.sin;
        c = p.cos;
    } else {
        c = d::sine_value(d::half_pi_minus(v));
        s = d::sine_value(v);
    }
    if (c == 0) {
        qv::calc::set_error_flag();
        return qv::real48::kZero;
    }
    const uint64_t q = std::bit_cast<uint64_t>(s / c);
    uint64_t r = d::pack_double(q);
    if (d::near_midpoint(q, 0) || d::failed(r)) [[unlikely]] {
        const uint64_t si = d::pack_double(std::bit_cast<uint64_t>(s));
        const uint64_t ci = d::pack_double(std::bit_cast<uint64_t>(c));
        r = d::div_core(si, ci);
        if (d::failed(r))
            r = b::div(si, ci);
    }
    return d::from_bits(r);
}
