// correct_round.h - correct rounding of a function value computed in a wider
// format (Ziv's method) to the nearest 48-bit real.
//
// A wide result y of a function, with |y - f(x)| below `margin` units of
// y's last place, determines the nearest 48-bit real when y - margin and
// y + margin round to the same 48-bit real; otherwise the caller retries
// in a wider format. The roundings work on the bit pattern of |y| read as an
// integer: it grows with |y|, so adding half a 48-bit unit at the first
// dropped bit and shifting the dropped bits out rounds half away from zero,
// a carry running into the exponent field by itself.
#ifndef QV_REAL48_CORRECT_ROUND_H
#define QV_REAL48_CORRECT_ROUND_H

#include <quadmath.h>

#include "math/real48/internal.h"

namespace qv::real48::detail {

// A 48-bit magnitude as an exponent byte that may lie outside 1..255 and
// the 39 fraction bits.
struct Rounded {
    int exp;
    uint64_t frac;
};

// Each returns false when y is too close to a midpoint of two 48-bit reals.
bool round_wide(double y, Rounded &out);
bool round_wide(long double y, Rounded &out);
bool round_wide(__float128 y, Rounded &out);  // last resort: always decides

// Packs a Rounded magnitude with sign: exponent above 255 raises 205 at
// site, below 1 gives six zero bytes.
Real pack_rounded(bool neg, Rounded r, Site site);

// The correctly rounded value of a function at the exact wide argument v,
// each format's implementation tried in turn. Returns the magnitude of the
// function value; `negative` tells its sign.
struct Kernel {
    double (*d)(double);
    long double (*l)(long double);
    __float128 (*q)(__float128);
};
Rounded correctly_rounded(const Kernel &k, double v, bool &negative);

}  // namespace qv::real48::detail

#endif
