// correct_round.cpp - Ziv rounding of double, long double and __float128
// function values to the 48-bit format.
//
// Error margins, in units of the last place of each format: glibc's double
// functions used here (sqrt aside) stay within 1 unit, its x87 long double
// ones within a few and libquadmath's within a few; each margin is several
// times that, so a fast result is accepted only when it is certainly on one
// side of the midpoint. With 13 dropped double bits a margin of 16 sends about
// 1 argument in 256 to the long double step.
#include "math/real48/correct_round.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "math/real48/raise.h"

namespace qv::real48::detail {
namespace {

constexpr uint64_t kMarginDouble = 16;     // double units of the last place
constexpr uint64_t kMarginLong = 1024;     // long double units (24 bits dropped)
constexpr uint64_t kMarginQuad = 1 << 20;  // __float128 units (73 bits dropped)

// Rounds the integer image `bits` of a magnitude with `dropped` bits below
// the 39 fraction bits and exponent bias `bias`; false if bits - margin and
// bits + margin round differently.
template <typename U>
bool round_bits(U bits, int dropped, int bias, U margin, Rounded &out) {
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

}  // namespace

bool round_wide(double y, Rounded &out) {
    uint64_t bits = std::bit_cast<uint64_t>(std::fabs(y));
    return round_bits<uint64_t>(bits, 52 - 39, 1023, kMarginDouble, out);
}

bool round_wide(long double y, Rounded &out) {
    // x87 extended: 64-bit significand with an explicit leading 1, then a
    // 15-bit exponent. Joined without the leading 1 they form a monotone
    // 78-bit image like a double's.
    unsigned char raw[sizeof(long double)];
    long double m = std::fabs(y);
    std::memcpy(raw, &m, sizeof raw);
    uint64_t mant;
    uint16_t se;
    std::memcpy(&mant, raw, 8);
    std::memcpy(&se, raw + 8, 2);
    unsigned __int128 bits = static_cast<unsigned __int128>(se & 0x7FFFu) << 63 |
                             (mant & ~(uint64_t{1} << 63));
    return round_bits<unsigned __int128>(bits, 63 - 39, 16383, kMarginLong, out);
}

bool round_wide(__float128 y, Rounded &out) {
    unsigned __int128 bits;
    __float128 m = fabsq(y);
    std::memcpy(&bits, &m, sizeof bits);
    if (round_bits<unsigned __int128>(bits, 112 - 39, 16383, kMarginQuad, out))
        return true;
    // Closer to a midpoint than every format can tell: take the nearest
    // rounding of the widest value.
    unsigned __int128 half = static_cast<unsigned __int128>(1) << 72;
    unsigned __int128 r = (bits + half) >> 73;
    out.exp = static_cast<int>(r >> 39) - 16383 + kBias;
    out.frac = static_cast<uint64_t>(r) & kFracMask;
    return true;
}

Real pack_rounded(bool neg, Rounded r, Site site) {
    if (r.exp > kMaxExp)
        raise_error(kOutOfRange, site);
    if (r.exp < 1)
        return kZero;
    return pack_exact(neg, r.exp, r.frac);
}

Rounded correctly_rounded(const Kernel &k, double v, bool &negative) {
    Rounded r;
    double yd = k.d(v);
    negative = std::signbit(yd);
    if (round_wide(yd, r))
        return r;
    long double yl = k.l(static_cast<long double>(v));
    if (round_wide(yl, r))
        return r;
    round_wide(k.q(static_cast<__float128>(v)), r);
    return r;
}

}  // namespace qv::real48::detail
