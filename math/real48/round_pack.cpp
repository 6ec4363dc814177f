// round_pack.cpp - the one rounding-and-packing routine of the arithmetic
// primitives.
//
// Rounds a working significand (40 bits and a guard byte) half away from
// zero: half a unit of the last place is added to the magnitude and the
// guard byte dropped, so a guard byte of 0x80 or more rounds the magnitude
// up. A carry out of the significand (all 40 bits ones) leaves 2^48, which
// is 1.0 at the next exponent. Underflow gives six zero bytes and is never
// an error; overflow raises 205 at the caller's site.
#include "math/real48/internal.h"
#include "math/real48/raise.h"

namespace qv::real48::detail {

Real round_pack(bool neg, int exp, uint64_t m48, Site site) {
    if (m48 == 0)
        return kZero;
    uint64_t m = m48 + kHalfUlp;
    if (m >= kCarry) {
        m >>= 1;
        ++exp;
    }
    if (exp < 1)
        return kZero;
    if (exp > kMaxExp)
        raise_error(kOutOfRange, site);
    return pack_exact(neg, exp, (m >> kGuardBits) & kFracMask);
}

}  // namespace qv::real48::detail
