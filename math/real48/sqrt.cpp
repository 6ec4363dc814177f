// sqrt.cpp - square root, correctly rounded: the entries over positive_root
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

// The entries test the argument themselves, so that the common path packs
// the root without testing it for an error: a zero of either sign gives six
// zero bytes, a negative x raises 207 here.
__attribute__((noinline)) Real sqrt(Real x) {
    uint64_t v = detail::to_bits(x);
    uint64_t r = 0;
    if ((v & detail::kExpMask) != 0) {
        if (v & detail::kSignBit) [[unlikely]]
            raise_error(kInvalidArgument, __builtin_return_address(0));
        r = detail::positive_root(v);
    }
    return detail::from_bits(r);  // one return, so that the six bytes stay in a register
}

__attribute__((noinline)) uint64_t bits::sqrt(uint64_t x) {
    if ((x & detail::kExpMask) == 0)
        return 0;
    if (x & detail::kSignBit) [[unlikely]]
        raise_error(kInvalidArgument, __builtin_return_address(0));
    return detail::positive_root(x);
}

}  // namespace qv::real48
