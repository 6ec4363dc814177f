// power.cpp - POWER: x to the power y.
//
// Method: exponential(ln(abs x) * y) for every admissible pair, whole y
// included (no repeated multiplication), so results carry the rounding of
// the logarithm, the product and the exponential: POWER(2, 10) is about
// 1024.0000000056, the relative error growing with abs(ln(x) * y).
// The tests, each a compare against 0, in this order:
//   x = 0 and y = 0          -> error flag, six zero bytes, nothing computed
//   x > 0                    -> exp(ln(x) * y)
//   x = 0 (so y != 0)        -> six zero bytes, flag untouched, any y
//   x < 0, y not whole       -> error flag, six zero bytes
//   x < 0, y whole           -> n = round(y); exp(ln(abs x) * y), negated
//                               when n is odd
// Inputs that still end the program (runtime errors of the primitives):
// the product out of range or its exponential at or beyond about +-88.0297
// (205); x < 0 with a whole y outside the 32-bit range (207, round); a
// negative-zero x with a whole y, which compares below 0 and so takes the
// logarithm of zero (207).
#include <qv/qvcalc.h>

#include <bit>

#include "math/flag.h"
#include "math/real48/add_double.h"
#include "math/real48/bits.h"
#include "math/real48/frac_core.h"
#include "math/real48/mul_core.h"
#include "math/real48/real48.h"
#include "math/real48/steps.h"

namespace b = qv::real48::bits;
namespace d = qv::real48::detail;

qv_real48 POWER(qv_real48 xr, qv_real48 yr) {
    const uint64_t x = d::to_bits(xr);
    const uint64_t y = d::to_bits(yr);
    if (b::cmp(x, 0) == 0 && b::cmp(y, 0) == 0) {
        qv::calc::set_error_flag();
        return qv::real48::kZero;
    }
    if (b::cmp(x, 0) > 0) {
        // ln(x) as a double, its product with y as the double product, which
        // rounds as the multiply core does unless it lies on a midpoint
        // (correct_round.h), and the exponential's step on that double. A
        // product on a midpoint, out of range or zero takes the images and
        // the entries that raise.
        constexpr uint64_t kLowest = uint64_t{qv::real48::Format::kMinExponent + qv::real48::Format::kDoubleBiasOffset}
                                     << qv::real48::Format::kDoubleFractionBits;
        constexpr uint64_t kTooLarge = uint64_t{qv::real48::Format::kMaxExponent + 1 + qv::real48::Format::kDoubleBiasOffset}
                                       << qv::real48::Format::kDoubleFractionBits;
        const uint64_t lb = d::ln_step_double(x);
        const uint64_t pb = std::bit_cast<uint64_t>(std::bit_cast<double>(lb) * d::bits_to_double(y));
        const uint64_t pr = d::round_bits(pb);
        const uint64_t pm = pr & ~(uint64_t{1} << 63);
        if (d::near_midpoint(pb, 0) || pm < kLowest || pm >= kTooLarge) [[unlikely]] {
            uint64_t l = d::ln_step(x);
            if (d::failed(l)) [[unlikely]]
                l = b::ln(x);
            uint64_t p = d::mul_core(l, y);
            if (d::failed(p)) [[unlikely]]
                p = b::mul(l, y);
            uint64_t r = d::exp_step(p);
            if (d::failed(r)) [[unlikely]]
                r = b::exp(p);
            return d::from_bits(r);
        }
        uint64_t r = d::exp_step_of_double(pr);
        if (d::failed(r)) [[unlikely]]
            r = b::exp(d::pack_double_in_range(pr));
        return d::from_bits(r);
    }
    if (b::cmp(x, 0) == 0) return qv::real48::kZero;

    const uint64_t f = d::frac_core(y);
    if (b::cmp(f, 0) != 0) {
        qv::calc::set_error_flag();
        return qv::real48::kZero;
    }
    const int32_t n = b::round(y);
    const uint64_t a = b::abs(x);
    const uint64_t l = b::ln(a);
    const uint64_t p = b::mul(l, y);
    uint64_t result = b::exp(p);
    if ((n & 1) != 0 && !b::is_zero(result)) result = b::neg(result);
    return d::from_bits(result);
}
