// sqrt.cpp - square root, correctly rounded: the entries over sqrt_step
// (steps.h, which says how the double square root is rounded again).
//
// Accuracy (real48-refcheck, 10^6 arguments against MPFR): every result
// correctly rounded (0.5 ulp), from the double stage alone. A negative x
// raises 207 with the entry's return address.
#include <bit>
#include <cmath>

#include "math/real48/bits.h"
#include "math/real48/raise.h"
#include "math/real48/steps.h"

namespace qv::real48 {

__attribute__((noinline)) uint64_t detail::midpoint_root(double v, uint64_t b) {
    double s = std::bit_cast<double>(b);
    return b - (std::fma(-s, s, v) < 0);
}

__attribute__((noinline)) Real sqrt(Real x) {
    uint64_t r = detail::sqrt_step(detail::to_bits(x));
    if (detail::failed(r)) [[unlikely]]
        raise_error(detail::error_code(r), __builtin_return_address(0));
    return detail::from_bits(r);
}

__attribute__((noinline)) uint64_t bits::sqrt(uint64_t x) {
    uint64_t r = detail::sqrt_step(x);
    if (detail::failed(r)) [[unlikely]]
        raise_error(detail::error_code(r), __builtin_return_address(0));
    return r;
}

}  // namespace qv::real48
