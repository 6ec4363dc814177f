// from_int.cpp - integer to real, exact for every 32-bit signed integer
// (at most 32 significant bits fit in 40); 0 gives six zero bytes. The
// integer in the working form has a zero guard byte, so round_pack only
// packs it; it cannot fail.
#include "math/real48/internal.h"

namespace qv::real48 {

Real from_int(int32_t n) {
    if (n == 0)
        return kZero;
    bool neg = n < 0;
    uint64_t mag = neg ? uint64_t{0} - static_cast<uint64_t>(static_cast<int64_t>(n))
                       : static_cast<uint64_t>(n);
    int top = 63 - __builtin_clzll(mag);  // mag = 1.f x 2^top
    uint64_t sign = neg ? detail::kSignBit : 0;
    return detail::from_bits(detail::round_pack<detail::Known{.in_range = true, .exact = true}>(
        detail::Working{sign, detail::kBias + top, mag << (47 - top)}));
}

}  // namespace qv::real48
