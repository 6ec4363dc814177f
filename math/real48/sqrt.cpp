// sqrt.cpp - square root, correctly rounded.
//
// Accuracy (real48-refcheck, 10^6 arguments against MPFR): every result
// correctly rounded (0.5 ulp), from the double stage alone.
//
// The argument is exact in a double and the double square root is correctly
// rounded to 53 bits, so rounding it again to 40 bits can only go wrong when
// it lands exactly on a midpoint of two 48-bit reals (the exact root of a
// 48-bit real never is one). Then the sign of the exact residual x - s*s
// (one fused multiply-add) tells on which side the exact root lies; below
// it, the working significand is moved one unit under the midpoint so that
// round_pack rounds down. A zero of either sign gives six zero bytes; a
// negative x raises 207 with the entry's return address.
#include <cmath>

#include "math/real48/bits.h"
#include "math/real48/internal.h"
#include "math/real48/raise.h"

namespace qv::real48 {
namespace {

constexpr detail::Known kRoot{.nonzero = true, .positive = true, .in_range = true};

__attribute__((always_inline)) inline uint64_t sqrt_image(uint64_t x) {
    if ((x & 0xFF) == 0)
        return 0;
    if (x & detail::kSignBit)
        return detail::error(kInvalidArgument);
    double v = detail::bits_to_double<kRoot>(x);
    double s = std::sqrt(v);
    detail::Wide y = detail::wide<kRoot>(s);
    if (y.place == uint64_t{1} << 63 && std::fma(-s, s, v) < 0)
        y.w.sig -= 1;
    return detail::round_pack<kRoot>(y.w);
}

}  // namespace

__attribute__((noinline)) Real sqrt(Real x) {
    uint64_t r = sqrt_image(detail::to_bits(x));
    if (detail::failed(r)) [[unlikely]]
        raise_error(detail::error_code(r), __builtin_return_address(0));
    return detail::from_bits(r);
}

__attribute__((noinline)) uint64_t bits::sqrt(uint64_t x) {
    uint64_t r = sqrt_image(x);
    if (detail::failed(r)) [[unlikely]]
        raise_error(detail::error_code(r), __builtin_return_address(0));
    return r;
}

}  // namespace qv::real48
