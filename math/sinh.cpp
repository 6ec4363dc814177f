// sinh.cpp - SINH: the hyperbolic sine.
//
// Method: t = exp(x); r = 1 / t; (t - r) * 0.5, each step rounded.
// Special cases: none are treated apart. Near 0 the subtraction cancels:
// SINH(1e-13) is 0 and SINH(1e-12) is 2^-39. The exponential never returns
// zero, so the reciprocal cannot divide by zero.
// t and r come from one double stage (exp_pair_step, exp_step.h), with the
// bits of the exponential and of the divide core.
// Fails: abs(x) at or above about 88.0297 (87 E3 C7 33 0F 30 and beyond,
// either sign) ends the program with 205 from the exponential. Touches no
// flag.
#include <qv/qvcalc.h>

#include "math/real48/add_core.h"
#include "math/real48/bits.h"
#include "math/real48/mul_core.h"
#include "math/real48/real48.h"
#include "math/real48/steps.h"

namespace b = qv::real48::bits;
namespace d = qv::real48::detail;

qv_real48 SINH(qv_real48 x) {
    constexpr uint64_t kOne = d::image(qv::real48::kOne);
    constexpr uint64_t kHalf = d::image(qv::real48::kHalf);
    const uint64_t v = d::to_bits(x);
    d::ExpPair e = d::exp_pair_step(v);
    uint64_t t = e.value;
    if (d::failed(t)) [[unlikely]]
        t = b::exp(v);
    uint64_t rec = e.reciprocal;
    if (d::failed(rec)) [[unlikely]]
        rec = b::div(kOne, t);
    uint64_t diff = d::add_core(t, b::neg(rec));
    if (d::failed(diff)) [[unlikely]]
        diff = b::sub(t, rec);
    uint64_t r = d::mul_core(diff, kHalf);
    if (d::failed(r)) [[unlikely]]
        r = b::mul(diff, kHalf);
    return d::from_bits(r);
}
