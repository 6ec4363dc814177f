// tanh.cpp - TANH: the hyperbolic tangent.
//
// Method: u = 2 * x; t = exp(u); s = t + 1; q = 2 / s; 1 - q, each step
// rounded. Special cases: none; tiny arguments cancel to 0 (TANH(1e-13)),
// and from about 14 on the result rounds to 1 or -1 exactly.
// Fails: abs(x) at or above about 44.0148 (86 E3 C7 33 0F 30 and beyond,
// either sign) ends the program with 205 from the exponential of 2x,
// although the value there is 1 or -1 to the format's precision. Touches
// no flag.
#include <qv/qvcalc.h>

#include "math/real48/bits.h"
#include "math/real48/real48.h"

namespace b = qv::real48::bits;
using qv::real48::detail::from_bits;
using qv::real48::detail::image;
using qv::real48::detail::to_bits;

qv_real48 TANH(qv_real48 x) {
    constexpr uint64_t kOne = image(qv::real48::kOne);
    constexpr uint64_t kTwo = image(qv::real48::kTwo);
    const uint64_t u = b::mul(kTwo, to_bits(x));
    const uint64_t t = b::exp(u);
    const uint64_t s = b::add(t, kOne);
    const uint64_t q = b::div(kTwo, s);
    return from_bits(b::sub(kOne, q));
}
