// log.cpp - LOG: the logarithm to base 10.
//
// Method: ln(x) / ln(10). The logarithm of the constant 10 is the same
// bits on every call, so it is the constant kLnTen (the logarithm
// primitive's own result for 10); the logarithm of x is divided by it.
// Special cases: x <= 0 by the compare primitive (a negative zero compares
// below +0, any real with exponent byte 0 and a clear sign equals 0) sets
// the error flag and returns six zero bytes without computing.
// Accuracy: two correctly rounded logarithms and one rounded division;
// LOG(1) = 0, LOG(10) = 1 and LOG(100) = 2 exactly, other results within a
// few units in the last place. Nothing past the test can fail.
//
// The logarithm's step gives its value as a double (ln_step_double,
// ln_step.h), and the quotient is its product with the nearest double to
// 1 / ln(10), with the divide core's bits: the divide core decides where
// the product lies too near a midpoint to tell.
#include <qv/qvcalc.h>

#include <bit>

#include "math/flag.h"
#include "math/real48/bits.h"
#include "math/real48/div_core.h"
#include "math/real48/real48.h"
#include "math/real48/steps.h"

namespace b = qv::real48::bits;
namespace d = qv::real48::detail;

qv_real48 LOG(qv_real48 x) {
    constexpr uint64_t kLnTen = d::image(qv::real48::kLnTen);
    // The value of kLnTen as a double (exact), and the nearest double to
    // its reciprocal.
    constexpr double kLnTenValue = std::bit_cast<double>(
        ((kLnTen & d::kExpMask) + qv::real48::Format::kDoubleBiasOffset) << qv::real48::Format::kDoubleFractionBits |
        (kLnTen & d::kFracField) << (qv::real48::Format::kDoubleExtraBits - qv::real48::Format::kFractionShift));
    constexpr double kInvLnTen = 1.0 / kLnTenValue;
    const uint64_t v = d::to_bits(x);
    if (b::cmp(v, 0) <= 0) {
        qv::calc::set_error_flag();
        return qv::real48::kZero;
    }
    const uint64_t l = d::ln_step_double(v);
    if (l == 0)
        return qv::real48::kZero;  // ln 1, divided
    // The product is within 2 units of its last place of the exact quotient
    // (two roundings of 2^-53 each, relative), so outside a window of 4
    // units around a midpoint it rounds as the quotient does; inside it the
    // divide core decides.
    const uint64_t q = std::bit_cast<uint64_t>(std::bit_cast<double>(l) * kInvLnTen);
    if (d::near_midpoint(q, 4)) [[unlikely]]
        return d::from_bits(d::div_core<d::Known{}, kLnTen>(d::pack_double_in_range(l), kLnTen));
    return d::from_bits(d::pack_double_in_range(q));
}
