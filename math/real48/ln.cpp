// ln.cpp - natural logarithm, correctly rounded (correct_round.h).
//
// Accuracy (real48-refcheck, 10^6 arguments against MPFR): every result
// correctly rounded (0.5 ulp). Double stage, glibc's log: worst error 0.515
// double ulp; 1 argument in 257 goes on to long double, 1 in 32 of those
// (1 in 8300 of all) to __float128.
//
// ln(1) is exactly zero; a zero of either sign or a negative argument gives
// 207, raised with the entry's return address. The result always lies well
// inside the range.
#include <cmath>

#include "math/real48/correct_round.h"
#include "math/real48/bits.h"
#include "math/real48/raise.h"

namespace qv::real48 {
namespace detail {

constexpr Kernel kLnKernel = QV_REAL48_KERNEL([](double v) { return std::log(v); }, log);

}  // namespace detail

namespace {

__attribute__((always_inline)) inline uint64_t ln_image(uint64_t v) {
    if ((v & 0xFF) == 0 || (v & detail::kSignBit))
        return detail::error(kInvalidArgument);
    if (v == detail::image(kOne))
        return 0;
    return detail::correctly_rounded<detail::Known{.in_range = true}>(
        detail::kLnKernel, detail::bits_to_double<detail::Known{.nonzero = true, .positive = true}>(v));
}

}  // namespace

__attribute__((noinline)) Real ln(Real x) {
    uint64_t r = ln_image(detail::to_bits(x));
    if (detail::failed(r)) [[unlikely]]
        raise_error(detail::error_code(r), __builtin_return_address(0));
    return detail::from_bits(r);
}

__attribute__((noinline)) uint64_t bits::ln(uint64_t x) {
    uint64_t r = ln_image(x);
    if (detail::failed(r)) [[unlikely]]
        raise_error(detail::error_code(r), __builtin_return_address(0));
    return r;
}

}  // namespace qv::real48
