// sinh.cpp - SINH: the hyperbolic sine.
//
// Method: t = exp(x); r = 1 / t; (t - r) * 0.5, each step rounded.
// Special cases: none are treated apart. Near 0 the subtraction cancels:
// SINH(1e-13) is 0 and SINH(1e-12) is 2^-39. The exponential never returns
// zero, so the reciprocal cannot divide by zero.
// t and r come from one double stage (exp_pair_bits, exp_step.h), with the
// bits of the exponential and of the divide core, and the difference is
// formed in doubles with the add core's bits (add_double.h); the product
// with 1/2 comes from the exponent byte (halve_core). The rare cases take
// the images (exp_pair_step) and the entries that raise.
// Fails: abs(x) at or above about 88.0297 (87 E3 C7 33 0F 30 and beyond,
// either sign) ends the program with 205 from the exponential. Touches no
// flag.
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

qv_real48 SINH(qv_real48 x) {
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
        uint64_t diff = d::add_core(t, b::neg(rec));
        if (d::failed(diff)) [[unlikely]]
            diff = b::sub(t, rec);
        return d::from_bits(d::halve_core(diff));
    }
    const uint64_t negative = 0 - ((v & d::kSignBit) >> qv::real48::Format::kSignShift);
    // t - r: the larger magnitude is t for x >= 0, -r for x < 0.
    const uint64_t nr = e.reciprocal | (uint64_t{1} << 63);
    const double big = std::bit_cast<double>((nr & negative) | (e.value & ~negative));
    const double small = std::bit_cast<double>((e.value & negative) | (nr & ~negative));
    const uint64_t diff = std::bit_cast<uint64_t>(d::add_aligned(big, small));
    if ((diff << 1) == 0)
        return qv::real48::kZero;  // t = r: an exact cancellation
    return d::from_bits(d::halve_core(d::pack_double_in_range(diff)));
}
