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

#include <cstring>

#include "math/real48/internal.h"

namespace qv::real48::detail {

// A 48-bit magnitude as an exponent byte that may lie outside 1..255 and
// the 39 fraction bits.
struct Rounded {
    int exp;
    uint64_t frac;
};

// Rounds the integer image `bits` of a magnitude with `dropped` bits below
// the 39 fraction bits and exponent bias `bias`; false if bits - margin and
// bits + margin round differently.
template <typename U>
inline bool round_bits(U bits, int dropped, int bias, U margin, Rounded &out) {
    U half = U{1} << (dropped - 1);
    U r = (bits + half) >> dropped;
    if (bits >= margin && ((bits - margin + half) >> dropped) != r)
        return false;
    if (((bits + margin + half) >> dropped) != r)
        return false;
    out.exp = static_cast<int>(r >> 39) - bias + kBias;
    out.frac = static_cast<uint64_t>(r) & kFracMask;
    return true;
}

// Error margin of the double stage, in double units of the last place:
// glibc's double functions used here stay within 1 unit; with 13 dropped
// bits a margin of 16 sends about 1 argument in 256 to the next stage.
inline constexpr uint64_t kMarginDouble = 16;

// Each returns false when y is too close to a midpoint of two 48-bit reals.
inline bool round_wide(double y, Rounded &out) {
    uint64_t bits;
    double m = y < 0 ? -y : y;
    std::memcpy(&bits, &m, sizeof bits);
    return round_bits<uint64_t>(bits, 52 - 39, 1023, kMarginDouble, out);
}
bool round_wide(long double y, Rounded &out);
bool round_wide(__float128 y, Rounded &out);  // last resort: always decides

// Packs a Rounded magnitude with a sign (kSignBit or 0) into an image:
// exponent above 255 raises 205 at site, below 1 gives zero.
inline uint64_t pack_rounded(uint64_t sign, Rounded r, Site site) {
    if (r.exp > kMaxExp)
        raise_out_of_range(site);
    if (r.exp < 1)
        return 0;
    return static_cast<uint64_t>(r.exp) | r.frac << 8 | sign;
}

// The correctly rounded value of a function at the exact wide argument v,
// each format's implementation tried in turn. Returns the magnitude of the
// function value; `negative` tells its sign. Inline, so that the double
// stage calls the glibc function directly; the wider stages are out of line.
struct Kernel {
    double (*d)(double);
    long double (*l)(long double);
    __float128 (*q)(__float128);
};
Rounded rounded_wider(const Kernel &k, double v);

inline Rounded correctly_rounded(const Kernel &k, double v, bool &negative) {
    Rounded r;
    double yd = k.d(v);
    negative = yd < 0;
    if (round_wide(yd, r))
        return r;
    return rounded_wider(k, v);
}

}  // namespace qv::real48::detail

#endif
