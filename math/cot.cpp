// cot.cpp - COT: the cotangent, x in radians.
//
// Method: 1 / TAN(x), TAN with its own test; TAN's steps (tangent.h) run
// inline here, with the bits, the flag and the result of the exported TAN,
// which is bound to this library's own entry.
// Special cases: when x / (pi/2) is a whole number (fractional part of the
// quotient compares equal to 0) the error flag is set and six zero bytes
// returned without computing; that covers 0, +-pi/2, +-pi, and every x with
// abs(x) / (pi/2) at or above 2^39 (above about 8.64e11), where every
// quotient is whole, and the x below about 1.5708 x 2^-128 in magnitude,
// whose quotient is below the format's range and becomes zero. When TAN
// answers six zero bytes - its own test fired and set the flag, or the
// sine came out exactly 0 - the cotangent is not defined there: the flag
// is set and six zero bytes are returned instead of dividing 1 by zero.
//
// The quotient by pi/2 is the divide core's with that constant divisor (a
// product with its reciprocal, corrected: the divide primitive's bits).
// The reciprocal 1 / t: t is exact in a double, and the double reciprocal
// rounds as the divide primitive rounds unless it lies on a midpoint of
// two 48-bit reals, where the divide core decides (as in div_double.h). A
// t below 2^-127 in magnitude (x between about 1.5708 x 2^-128 and 2^-127,
// where the tangent is x itself) has a reciprocal above the format's
// range: the cotangent has no value in the format there, so, as where it
// is not defined, the flag is set and six zero bytes are returned; no
// argument ends the program.
#include <qv/qvcalc.h>

#include <bit>

#include "math/flag.h"
#include "math/real48/bits.h"
#include "math/real48/div_core.h"
#include "math/real48/correct_round.h"
#include "math/real48/frac_core.h"
#include "math/real48/real48.h"
#include "math/tangent.h"

namespace d = qv::real48::detail;

namespace {

constexpr uint64_t kHalfPiBits = d::image(qv::real48::kHalfPi);
constexpr uint64_t kOneBits = d::image(qv::real48::kOne);

}  // namespace

qv_real48 COT(qv_real48 x) {
    const uint64_t v = d::to_bits(x);
    // In the tangent's principal range, 2^-21 <= abs(x) <= pi/2, the quotient
    // is whole only at +-pi/2, where TAN's test fires as well (the next
    // real below pi/2 gives about 1 - 1.27 x 2^-40, which rounds to
    // 1 - 2^-40): the same flag and result without the quotient.
    if (!d::sine::is_principal(v)) {
        // The divisor is a non-zero constant and the quotient is smaller
        // than x: the division cannot fail.
        const uint64_t q = d::div_core<d::Known{}, kHalfPiBits>(v, kHalfPiBits);
        if ((d::frac_core(q) & d::kExpMask) == 0) {
            qv::calc::set_error_flag();
            return qv::real48::kZero;
        }
    }
    const qv::calc::Tangent t = qv::calc::tangent(v);
    if (t.undefined || t.value == 0) {
        qv::calc::set_error_flag();
        return qv::real48::kZero;
    }
    const uint64_t y = std::bit_cast<uint64_t>(1.0 / t.value);
    uint64_t r = d::pack_double(y);
    if (d::near_midpoint(y, 0)) [[unlikely]]
        r = d::div_core<d::Known{.nonzero = true}>(kOneBits, t.image);
    if (d::failed(r)) [[unlikely]] {
        qv::calc::set_error_flag();
        return qv::real48::kZero;
    }
    return d::from_bits(r);
}
