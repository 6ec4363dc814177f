// cosh.cpp - COSH: the hyperbolic cosine.
//
// Method: t = exp(x); r = 1 / t; (r + t) * 0.5, each step rounded.
// Special cases: none; COSH(0) is exactly 1, COSH(-x) the same as COSH(x)
// only as far as the exponential's rounding of 1 / e^abs(x) allows.
// One e^abs(x) gives both t and r (exp_pair_bits, exp_step.h): for x >= 0
// r is the double reciprocal that the exponential forms anyway, for x < 0
// t is that reciprocal rounded and r a second double quotient, each with
// the bits of the exponential and of the divide core. The sum is formed in
// doubles with the add core's bits (add_double.h), the product with 1/2
// from the exponent byte (halve_core). The rare cases take the images
// (exp_pair_step) and the entries that raise.
// Fails: abs(x) at or above about 88.0297, either sign, ends the program
// with 205 from the exponential. Touches no flag.
#include <qv/qvcalc.h>

#include <bit>

#include "math/real48/add_core.h"
#include "math/real48/add_double.h"
#include "math/real48/bits.h"
#include "math/real48/mul_core.h"
#include "math/real48/real48.h"
#include "math/real48/steps.h"

namespace b = qv::real48::bits;
namespace d = qv::real48::detail;

qv_real48 COSH(qv_real48 x) {
    constexpr uint64_t kOne = d::image(qv::real48::kOne);
    const uint64_t v = d::to_bits(x);
    const d::ExpPairBits e = d::exp_pair_bits(v);
    if (!e.ok) [[unlikely]] {
        // The images, and the entries that raise an error here.
        d::ExpPair p = d::exp_pair_step(v);
        uint64_t t = p.value;
        if (d::failed(t)) [[unlikely]]
            t = b::exp(v);
        uint64_t rec = p.reciprocal;
        if (d::failed(rec)) [[unlikely]]
            rec = b::div(kOne, t);
        uint64_t sum = d::add_core(rec, t);
        if (d::failed(sum)) [[unlikely]]
            sum = b::add(rec, t);
        return d::from_bits(d::halve_core(sum));
    }
    const uint64_t negative = 0 - ((v & d::kSignBit) >> qv::real48::Format::kSignShift);
    // r + t: the larger is t for x >= 0, r for x < 0.
    const double big = std::bit_cast<double>((e.reciprocal & negative) | (e.value & ~negative));
    const double small = std::bit_cast<double>((e.value & negative) | (e.reciprocal & ~negative));
    const uint64_t sum = std::bit_cast<uint64_t>(d::add_aligned(big, small));
    return d::from_bits(d::halve_core(d::pack_double_in_range<d::Known{.positive = true}>(sum)));
}
