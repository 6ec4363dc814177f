// round.cpp - round to the nearest 32-bit signed integer.
//
// The magnitude is rounded (a fractional part of one half or more rounds
// up), then the sign applied: 2.5 gives 3, -2.5 gives -3. The result must lie
// in -2^31 .. 2^31 - 1, else runtime error 207, raised with the entry's
// return address; so -2^31 is accepted and 2^31 - 0.5 (which rounds to
// 2^31) fails.
#include "math/real48/bits.h"
#include "math/real48/internal.h"
#include "math/real48/raise.h"

namespace qv::real48 {
namespace {

// Exponent byte of 2^32: from here on every value rounds outside the range.
constexpr int kExpTwo32 = detail::kBias + 32;
// Exponent byte of 0.5: below it every value rounds to 0.
constexpr int kExpHalf = detail::kBias - 1;

// The integer in the low 32 bits, or an error.
__attribute__((always_inline)) inline uint64_t round_image(uint64_t v) {
    detail::Working u = detail::unpack(v);
    if (u.exp < kExpHalf)
        return 0;
    if (u.exp >= kExpTwo32)
        return detail::error(kInvalidArgument);
    // value = sig 2^(exp - kBias - 47); shift is 16..48
    int shift = detail::kBias + 47 - u.exp;
    uint64_t mag = (u.sig + (uint64_t{1} << (shift - 1))) >> shift;
    uint64_t limit = u.sign ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
    if (mag > limit)
        return detail::error(kInvalidArgument);
    return (u.sign ? uint64_t{0} - mag : mag) & 0xFFFFFFFFu;
}

}  // namespace

__attribute__((noinline)) int32_t round(Real x) {
    uint64_t r = round_image(detail::to_bits(x));
    if (detail::failed(r)) [[unlikely]]
        raise_error(detail::error_code(r), __builtin_return_address(0));
    return static_cast<int32_t>(static_cast<uint32_t>(r));
}

__attribute__((noinline)) int32_t bits::round(uint64_t x) {
    uint64_t r = round_image(x);
    if (detail::failed(r)) [[unlikely]]
        raise_error(detail::error_code(r), __builtin_return_address(0));
    return static_cast<int32_t>(static_cast<uint32_t>(r));
}

}  // namespace qv::real48
