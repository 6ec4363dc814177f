// cmp.cpp - compare (the order itself is cmp_bits in internal.h).
//
// Orders by the sign bit first: when the signs differ the value with the
// sign bit set is the smaller, even a zero, so a negative zero lies below
// +0. With equal signs the magnitudes are compared as (exponent, fraction),
// every exponent-0 value counting as the same zero whatever its other bits;
// with both signs set the order is reversed.
#include "math/real48/internal.h"

namespace qv::real48 {

int cmp(Real x, Real y) { return detail::cmp_bits(detail::to_bits(x), detail::to_bits(y)); }

}  // namespace qv::real48
