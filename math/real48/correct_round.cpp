// correct_round.cpp - the wider stages of the Ziv rounding (the double stage
// is inline in correct_round.h).
//
// Error margins, in units of the last place of each format: glibc's x87
// long double functions and libquadmath's stay within a few units; each
// margin is many times that, so a result is accepted only when it is
// certainly on one side of the midpoint. About 1 argument in 8000 of those
// that reach the long double stage goes on to __float128.
#include "math/real48/correct_round.h"

#include <cstring>

namespace qv::real48::detail {
namespace {

constexpr unsigned __int128 kMarginLong = 1024;     // long double units (24 bits dropped)
constexpr unsigned __int128 kMarginQuad = 1 << 20;  // __float128 units (73 bits dropped)

}  // namespace

bool round_wide(long double y, Rounded &out) {
    // x87 extended: 64-bit significand with an explicit leading 1, then a
    // 15-bit exponent. Joined without the leading 1 they form a monotone
    // 78-bit image like a double's.
    unsigned char raw[sizeof(long double)];
    long double m = y < 0 ? -y : y;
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

Rounded rounded_wider(const Kernel &k, double v) {
    Rounded r;
    long double yl = k.l(static_cast<long double>(v));
    if (round_wide(yl, r))
        return r;
    round_wide(k.q(static_cast<__float128>(v)), r);
    return r;
}

}  // namespace qv::real48::detail
