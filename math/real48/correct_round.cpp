// correct_round.cpp - the wider stages of the Ziv rounding (the double stage
// is inline in correct_round.h) and the conversions of their values.
//
// A long double is read through frexpl and ldexpl, exact steps whatever its
// layout: its significand as the integer part of f 2^64 (f in [0.5, 1)) and
// the next 64 bits. A __float128 is read from its IEEE binary128 fields.
#include "math/real48/correct_round.h"

namespace qv::real48::detail {

Wide wide(long double y) {
    uint64_t sign = std::signbit(y) ? kSignBit : 0;
    long double m = std::fabs(y);
    if (m == 0)
        return Wide{Working{sign, 0, 0}, 0};  // rounds to zero
    int e;
    long double top = std::ldexp(std::frexp(m, &e), 64);  // in [2^63, 2^64)
    uint64_t hi = static_cast<uint64_t>(top);
    uint64_t lo = static_cast<uint64_t>(std::ldexp(top - static_cast<long double>(hi), 64));
    // value = hi 2^(e - 64) = (hi / 2^16) 2^(exp - kBias - 47)
    return Wide{Working{sign, e - 1 + kBias, hi >> 16}, hi << 40 | lo >> 24};
}

#if QV_REAL48_QUAD_STAGE
Wide wide(__float128 y) {
    unsigned __int128 b;
    static_assert(sizeof b == sizeof y);
    std::memcpy(&b, &y, sizeof b);
    uint64_t sign = static_cast<uint64_t>(b >> 127) << 47;
    int e = static_cast<int>((b >> 112) & 0x7FFF);
    unsigned __int128 sig = (b & ((static_cast<unsigned __int128>(1) << 112) - 1)) |
                            static_cast<unsigned __int128>(1) << 112;
    return Wide{Working{sign, e - 16383 + kBias, static_cast<uint64_t>(sig >> 65)},
                static_cast<uint64_t>(sig >> 9)};
}
#endif

Wide wider(const Kernel &f, double v, int &stage) {
    stage = 2;
    Wide y = wide(f.l(static_cast<long double>(v)));
#if QV_REAL48_QUAD_STAGE
    if (!decides(y, kMarginLongPlace)) {
        stage = 3;
        y = wide(f.q(static_cast<__float128>(v)));
    }
#endif
    return y;
}

int ziv_stage(const Kernel &f, double v) {
    if (decides(wide(f.d(v)), kMarginDoublePlace))
        return 1;
    int stage;
    wider(f, v, stage);
    return stage;
}

}  // namespace qv::real48::detail
