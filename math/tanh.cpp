// tanh.cpp - TANH: the hyperbolic tangent.
//
// Method: u = 2 * x; t = exp(u); s = t + 1; q = 2 / s; 1 - q, each step
// rounded. Special cases: none; tiny arguments cancel to 0 (TANH(1e-13)),
// and from about 14 on the result rounds to 1 or -1 exactly.
// The quotient is the double quotient with the divide core's bits
// (div_double.h), the product with 2 comes from the exponent byte
// (twice_core, mul_core.h).
// Fails: abs(x) at or above about 44.0148 (86 E3 C7 33 0F 30 and beyond,
// either sign) ends the program with 205 from the exponential of 2x,
// although the value there is 1 or -1 to the format's precision. Touches
// no flag.
#include <qv/qvcalc.h>

#include "math/real48/add_core.h"
#include "math/real48/bits.h"
#include "math/real48/div_double.h"
#include "math/real48/mul_core.h"
#include "math/real48/real48.h"
#include "math/real48/steps.h"

namespace b = qv::real48::bits;
namespace d = qv::real48::detail;

qv_real48 TANH(qv_real48 x) {
    constexpr uint64_t kOne = d::image(qv::real48::kOne);
    constexpr uint64_t kTwo = d::image(qv::real48::kTwo);
    const uint64_t v = d::to_bits(x);
    uint64_t u = d::twice_core(v);  // the product with 2
    if (d::failed(u)) [[unlikely]]
        u = b::mul(kTwo, v);
    uint64_t t = d::exp_step(u);
    if (d::failed(t)) [[unlikely]]
        t = b::exp(u);
    uint64_t s = d::add_core(t, kOne);
    if (d::failed(s)) [[unlikely]]
        s = b::add(t, kOne);
    uint64_t q = d::div_positive(kTwo, s);
    if (d::failed(q)) [[unlikely]]
        q = b::div(kTwo, s);
    uint64_t r = d::add_core(kOne, b::neg(q));
    if (d::failed(r)) [[unlikely]]
        r = b::sub(kOne, q);
    return d::from_bits(r);
}
