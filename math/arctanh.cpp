// arctanh.cpp - ARCTANH: the inverse hyperbolic tangent.
//
// Method: ln((1 + x) / (1 - x)) * 0.5, with 1 - x formed first, then
// 1 + x, then the quotient, each step rounded.
// Special cases: abs(x) >= 1 (the sign bit cleared, then compared with 1)
// sets the error flag and returns six zero bytes without computing.
// Tiny arguments give a quotient that rounds to 1, so ARCTANH(1e-13) is 0.
// Nothing past the test can fail: 1 - x and 1 + x are positive and below
// 2, their quotient lies within 2^-41 .. 2^41, its logarithm well inside
// the range.
//
// The steps run on images in one body: the sums through the add core, the
// quotient through the double quotient (div_double.h, the divide core's
// bits), the logarithm's step and the halving through the multiply core.
#include <qv/qvcalc.h>

#include "math/flag.h"
#include "math/real48/add_core.h"
#include "math/real48/div_double.h"
#include "math/real48/mul_core.h"
#include "math/real48/real48.h"
#include "math/real48/steps.h"

namespace d = qv::real48::detail;

qv_real48 ARCTANH(qv_real48 x) {
    constexpr uint64_t kOne = d::image(qv::real48::kOne);
    constexpr uint64_t kHalf = d::image(qv::real48::kHalf);
    const uint64_t v = d::to_bits(x);
    // abs(x) >= 1: an exponent byte of 1's or above (every exponent-0 value
    // is a zero, below 1).
    if ((v & d::kExpMask) >= (kOne & d::kExpMask)) {
        qv::calc::set_error_flag();
        return qv::real48::kZero;
    }
    const uint64_t below = d::add_core(kOne, v ^ d::kSignBit);
    const uint64_t above = d::add_core(kOne, v);
    const uint64_t q = d::div_positive<d::Known{.in_range = true}>(above, below);
    const uint64_t l = d::ln_step(q);
    return d::from_bits(d::mul_core<d::Known{.in_range = true}>(l, kHalf));
}
