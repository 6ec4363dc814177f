// round.cpp - round to the nearest 32-bit signed integer.
//
// The magnitude is rounded (a fractional part of one half or more rounds
// up), then the sign applied: 2.5 gives 3, -2.5 gives -3. The result must lie
// in -2^31 .. 2^31 - 1, else runtime error 207; so -2^31 is accepted and
// 2^31 - 0.5 (which rounds to 2^31) fails.
#include "math/real48/internal.h"
#include "math/real48/raise.h"

namespace qv::real48 {
namespace {

// Exponent byte of 2^32: from here on every value rounds outside the range.
constexpr int kExpTwo32 = detail::kBias + 32;
// Exponent byte of 0.5: below it every value rounds to 0.
constexpr int kExpHalf = detail::kBias - 1;

int32_t round_at(Real x, detail::Site site) {
    detail::Unpacked u = detail::unpack(x);
    if (u.exp < kExpHalf)
        return 0;
    if (u.exp >= kExpTwo32)
        raise_error(kInvalidArgument, site);
    // value = sig 2^(exp - kBias - 39); shift is 8..40
    int shift = detail::kBias + 39 - u.exp;
    uint64_t mag = (u.sig + (uint64_t{1} << (shift - 1))) >> shift;
    uint64_t limit = u.neg ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
    if (mag > limit)
        raise_error(kInvalidArgument, site);
    return u.neg ? static_cast<int32_t>(uint64_t{0} - mag) : static_cast<int32_t>(mag);
}

}  // namespace

__attribute__((noinline)) int32_t round(Real x) {
    return round_at(x, __builtin_return_address(0));
}

}  // namespace qv::real48
