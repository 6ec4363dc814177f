// sqrt.cpp - square root, correctly rounded.
//
// The argument is exact in a double and the double square root is correctly
// rounded to 53 bits, so rounding it again to 40 bits can only go wrong when
// it lands exactly on a midpoint of two 48-bit reals (the exact root of a
// 48-bit real never is one). Then the sign of the exact residual x - s*s
// (one fused multiply-add) tells on which side the exact root lies. A zero
// of either sign gives six zero bytes; a negative x raises 207.
#include <bit>
#include <cmath>

#include "math/real48/correct_round.h"
#include "math/real48/raise.h"

namespace qv::real48 {
namespace {

constexpr uint64_t kDropped = 52 - 39;  // double bits below 39 fraction bits
constexpr uint64_t kMidpoint = uint64_t{1} << (kDropped - 1);
constexpr uint64_t kDroppedMask = (uint64_t{1} << kDropped) - 1;

uint64_t sqrt_image(uint64_t x, detail::Site site) {
    if ((x & 0xFF) == 0)
        return 0;
    if (x & detail::kSignBit)
        raise_error(kInvalidArgument, site);
    double v = detail::bits_to_double(x);
    double s = std::sqrt(v);
    uint64_t bits = std::bit_cast<uint64_t>(s);
    if ((bits & kDroppedMask) == kMidpoint) {
        // On the midpoint the rounding below goes up; step down one double
        // unit when the exact root lies below s.
        if (std::fma(-s, s, v) < 0)
            bits -= 1;
    }
    uint64_t r = (bits + kMidpoint) >> kDropped;
    detail::Rounded rounded{static_cast<int>(r >> 39) - 1023 + detail::kBias, r & detail::kFracMask};
    return detail::pack_rounded(0, rounded, site);
}

}  // namespace

__attribute__((noinline)) Real sqrt(Real x) {
    return detail::from_bits(sqrt_image(detail::to_bits(x), __builtin_return_address(0)));
}

}  // namespace qv::real48
