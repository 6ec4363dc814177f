// cot.cpp - COT: the cotangent, x in radians.
//
// Method: 1 / TAN(x), through the exported TAN (bound to this library's
// own entry) with its own test.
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
// The reciprocal 1 / t through the double quotient (div_double.h), with the
// divide primitive's bits. A t below 2^-127 in magnitude has a reciprocal
// above the format's range: the divide entry then raises 205, as the
// divide primitive does.
#include <qv/qvcalc.h>

#include "math/flag.h"
#include "math/real48/bits.h"
#include "math/real48/div_core.h"
#include "math/real48/div_double.h"
#include "math/real48/frac_core.h"
#include "math/real48/real48.h"

namespace b = qv::real48::bits;
namespace d = qv::real48::detail;

namespace {

constexpr uint64_t kHalfPiBits = d::image(qv::real48::kHalfPi);
constexpr uint64_t kOneBits = d::image(qv::real48::kOne);

}  // namespace

qv_real48 COT(qv_real48 x) {
    const uint64_t v = d::to_bits(x);
    // The divisor is a non-zero constant and the quotient is smaller than
    // x: the division cannot fail.
    const uint64_t q = d::div_core<d::Known{}, kHalfPiBits>(v, kHalfPiBits);
    if ((d::frac_core(q) & d::kExpMask) == 0) {
        qv::calc::set_error_flag();
        return qv::real48::kZero;
    }
    const uint64_t t = d::to_bits(TAN(x));
    if ((t & d::kExpMask) == 0) {
        qv::calc::set_error_flag();
        return qv::real48::kZero;
    }
    // The magnitude of 1 / t, then the sign of t.
    uint64_t r = d::div_positive(kOneBits, t & d::kMagMask);
    if (d::failed(r)) [[unlikely]]
        r = b::div(kOneBits, t);
    r |= t & d::kSignBit;
    return d::from_bits(r);
}
