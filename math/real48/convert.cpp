// convert.cpp - conversions between 48-bit reals and doubles.
//
// To a double is exact: the 40-bit significand and exponents 2^-128..2^126
// are placed directly into the double's fields. From a double: the double
// in the working form (its top 48 significand bits, exactly what rounding
// needs) goes to round_pack, so its 52 fraction bits are rounded to 39
// halves away from zero; zero, subnormals and results below 2^-128 give six
// zero bytes, results above the range and non-finite values runtime error
// 205, raised with the entry's return address.
#include "math/real48/internal.h"
#include "math/real48/raise.h"

namespace qv::real48 {

double to_double(Real x) { return detail::bits_to_double(detail::to_bits(x)); }

__attribute__((noinline)) Real from_double(double v) {
    uint64_t r = detail::round_pack(detail::wide(v).w);
    if (detail::failed(r)) [[unlikely]]
        raise_error(detail::error_code(r), __builtin_return_address(0));
    return detail::from_bits(r);
}

}  // namespace qv::real48
