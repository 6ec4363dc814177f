// cmp.cpp - compare.
//
// Orders by the sign bit first: when the signs differ the value with the
// sign bit set is the smaller, even a zero, so a negative zero lies below
// +0. With equal signs the magnitudes are compared as (exponent, fraction),
// every exponent-0 value counting as the same zero whatever its other bits;
// with both signs set the order is reversed.
#include "math/real48/internal.h"

namespace qv::real48 {

int cmp(Real x, Real y) {
    bool nx = (x.b[5] & 0x80u) != 0;
    bool ny = (y.b[5] & 0x80u) != 0;
    if (nx != ny)
        return nx ? -1 : 1;
    auto key = [](Real v) -> uint64_t {
        return v.b[0] == 0 ? 0 : (uint64_t{v.b[0]} << 39 | detail::fraction(v));
    };
    uint64_t kx = key(x);
    uint64_t ky = key(y);
    int order = kx < ky ? -1 : (kx > ky ? 1 : 0);
    return nx ? -order : order;
}

}  // namespace qv::real48
