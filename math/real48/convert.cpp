// convert.cpp - conversions between 48-bit reals and doubles.
//
// To a double is exact: the 40-bit significand and exponents 2^-128..2^126
// are placed directly into the double's fields. From a double: |v| = m 2^k,
// 1 <= m < 2; the 52 fraction bits of m are rounded to 39 at the 13th bit,
// halves away from zero (adding 2^12 to the fraction field and letting a
// carry run into the exponent field does exactly that); e = k + 129, zero
// below 1, runtime error 205 above 255. Non-finite values are out of range.
#include <bit>
#include <cmath>

#include "math/real48/internal.h"
#include "math/real48/raise.h"

namespace qv::real48 {
namespace detail {

// Double exponent field minus 48-bit exponent byte for the same power of 2.
constexpr int kDoubleBiasShift = 1023 - kBias;
constexpr int kDroppedBits = 52 - 39;  // double fraction bits below a 48-bit fraction

Real from_double_at(double v, Site site) {
    if (!std::isfinite(v))
        raise_error(kOutOfRange, site);
    if (v == 0.0)
        return kZero;
    uint64_t bits = std::bit_cast<uint64_t>(v);
    bool neg = (bits >> 63) != 0;
    bits &= ~(uint64_t{1} << 63);
    if ((bits >> 52) == 0) {
        // Subnormal doubles lie far below 2^-128.
        return kZero;
    }
    uint64_t r = (bits + (uint64_t{1} << (kDroppedBits - 1))) >> kDroppedBits;
    int exp = static_cast<int>(r >> 39) - kDoubleBiasShift;
    if (exp < 1)
        return kZero;
    if (exp > kMaxExp)
        raise_error(kOutOfRange, site);
    return pack_exact(neg, exp, r & kFracMask);
}

}  // namespace detail

double to_double(Real x) { return detail::bits_to_double(detail::to_bits(x)); }

__attribute__((noinline)) Real from_double(double v) {
    return detail::from_double_at(v, __builtin_return_address(0));
}

}  // namespace qv::real48
