// ln_step.h - the natural logarithm's step on images, inline, for its
// entries and for the functions that chain it with other cores (steps.h).
//
// Correctly rounded (correct_round.h) from ln_double (ln_double.h) and the
// wider stages; ln(1) is exactly zero; a zero of either sign or a negative
// argument gives the error 207. The result always lies well inside the
// range.
#ifndef QV_REAL48_LN_STEP_H
#define QV_REAL48_LN_STEP_H

#include <cstdint>

#include "math/real48/correct_round.h"
#include "math/real48/ln_double.h"

namespace qv::real48::detail {

inline constexpr Kernel kLnStages = QV_REAL48_KERNEL(ln_double, log);

__attribute__((always_inline)) inline uint64_t ln_step(uint64_t v) {
    if ((v & kExpMask) == 0 || (v & kSignBit))
        return error(kInvalidArgument);
    if (v == image(kOne))
        return 0;
    return correctly_rounded<Known{.in_range = true}>(
        kLnStages, bits_to_double<Known{.nonzero = true, .positive = true}>(v));
}

}  // namespace qv::real48::detail

#endif
