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
// The steps run in doubles that hold each rounded value exactly, in one
// body: the sums with the add core's bits (add_double.h), the quotient as
// the double quotient with the divide core's bits (div_double.h), the
// logarithm's step on the quotient's double, the product with 1/2 from the
// exponent byte (halve_core, mul_core.h).
#include <qv/qvcalc.h>

#include "math/flag.h"
#include "math/real48/add_double.h"
#include "math/real48/div_double.h"
#include "math/real48/mul_core.h"
#include "math/real48/real48.h"
#include "math/real48/steps.h"

namespace d = qv::real48::detail;

qv_real48 ARCTANH(qv_real48 x) {
    constexpr uint64_t kOne = d::image(qv::real48::kOne);
    const uint64_t v = d::to_bits(x);
    // abs(x) >= 1: an exponent byte of 1's or above (every exponent-0 value
    // is a zero, below 1).
    if ((v & d::kExpMask) >= (kOne & d::kExpMask)) {
        qv::calc::set_error_flag();
        return qv::real48::kZero;
    }
    // x exactly (0.0 for a zero, which both sums then ignore), 1 - x and
    // 1 + x as the add core rounds them, still as doubles.
    const double xd = d::bits_to_double(v);
    const uint64_t below = d::round_bits(std::bit_cast<uint64_t>(d::add_aligned(1.0, -xd)));
    const uint64_t above = d::round_bits(std::bit_cast<uint64_t>(d::add_aligned(1.0, xd)));
    // Their quotient, with the divide core's bits (div_double.h).
    const uint64_t q = std::bit_cast<uint64_t>(std::bit_cast<double>(above) / std::bit_cast<double>(below));
    uint64_t l;
    if (d::near_midpoint(q, 0)) [[unlikely]] {
        constexpr d::Known kPositive{.positive = true};
        l = d::ln_step(d::div_core<d::Known{.nonzero = true, .positive = true, .in_range = true}>(
            d::pack_double_in_range<kPositive>(above), d::pack_double_in_range<kPositive>(below)));
    } else {
        l = d::ln_step_of_double(d::round_bits(q));
    }
    return d::from_bits(d::halve_core(l));  // the product with 1/2
}
