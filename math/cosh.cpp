// cosh.cpp - COSH: the hyperbolic cosine.
//
// Method: t = exp(x); r = 1 / t; (r + t) * 0.5, each step rounded.
// Special cases: none; COSH(0) is exactly 1, COSH(-x) the same as COSH(x)
// only as far as the exponential's rounding of 1 / e^abs(x) allows.
// One e^abs(x) gives both t and r (exp_pair_step, exp_step.h): for x >= 0
// r is the double reciprocal that the exponential forms anyway, for x < 0
// t is that reciprocal rounded and r a second double quotient, each with
// the bits of the exponential and of the divide core.
// Fails: abs(x) at or above about 88.0297, either sign, ends the program
// with 205 from the exponential. Touches no flag.
#include <qv/qvcalc.h>

#include "math/real48/add_core.h"
#include "math/real48/bits.h"
#include "math/real48/mul_core.h"
#include "math/real48/real48.h"
#include "math/real48/steps.h"

namespace b = qv::real48::bits;
namespace d = qv::real48::detail;

qv_real48 COSH(qv_real48 x) {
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
    uint64_t sum = d::add_core(rec, t);
    if (d::failed(sum)) [[unlikely]]
        sum = b::add(rec, t);
    uint64_t r = d::mul_core(sum, kHalf);
    if (d::failed(r)) [[unlikely]]
        r = b::mul(sum, kHalf);
    return d::from_bits(r);
}
