// div_double.h - divide of two positive non-zero images through the double
// quotient, with the bits of the divide core (div_core.h), for functions
// that chain it with other steps.
//
// Method: both images are exact doubles and the double quotient is within
// half a unit of its last place of the exact one, so rounding it to the
// format gives what rounding the exact quotient gives, unless the double
// lies exactly on a midpoint of two 48-bit reals (near_midpoint,
// correct_round.h). The exact quotient never does (its odd part would
// have 41 bits and divide the dividend's, which has at most 40), so only
// such a double is sent to the divide core, which decides it. With Known
// `in_range` the caller guarantees the quotient lies in range; otherwise a
// quotient out of range gives kOverflow or the underflow image, as in the
// divide core.
#ifndef QV_REAL48_DIV_DOUBLE_H
#define QV_REAL48_DIV_DOUBLE_H

#include <bit>
#include <cstdint>

#include "math/real48/correct_round.h"
#include "math/real48/div_core.h"

namespace qv::real48::detail {

template <Known k = Known{}>
__attribute__((always_inline)) inline uint64_t div_positive(uint64_t vx, uint64_t vy) {
    constexpr Known kOperand{.nonzero = true, .positive = true};
    constexpr Known kResult{.nonzero = true, .positive = true, .in_range = k.in_range};
    uint64_t q = std::bit_cast<uint64_t>(bits_to_double<kOperand>(vx) / bits_to_double<kOperand>(vy));
    if (near_midpoint(q, 0)) [[unlikely]]
        return div_core<kResult>(vx, vy);
    return pack_double<kResult>(q);
}

}  // namespace qv::real48::detail

#endif
