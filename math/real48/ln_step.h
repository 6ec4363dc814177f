// ln_step.h - the natural logarithm's step on images, inline, for its
// entries and for the functions that chain it with other cores (steps.h).
//
// Correctly rounded (correct_round.h) from ln_double (ln_double.h) and the
// wider stages; ln(1) is exactly zero; a zero of either sign or a negative
// argument gives the error 207. The result always lies well inside the
// range.
#ifndef QV_REAL48_LN_STEP_H
#define QV_REAL48_LN_STEP_H

#include <bit>
#include <cstdint>

#include "math/real48/correct_round.h"
#include "math/real48/ln_double.h"

namespace qv::real48::detail {

inline constexpr Kernel kLnStages = QV_REAL48_KERNEL(ln_double, log);

// The step for an argument whose double stage does not decide: the wider
// stages. Out of line (ln.cpp).
uint64_t ln_wider(uint64_t v);

__attribute__((always_inline)) inline uint64_t ln_step(uint64_t v) {
    if ((v & kExpMask) == 0 || (v & kSignBit))
        return error(kInvalidArgument);
    if (v == image(kOne))
        return 0;
    // The double stage from the image's fields: the fraction at the top of
    // the double's 52 bits, the exponent byte unbiased.
    uint64_t f = (v & kFracField) << (Format::kDoubleExtraBits - Format::kFractionShift);
    uint64_t b = std::bit_cast<uint64_t>(ln_double_fields(f, static_cast<int>(v & kExpMask) - kBias));
    if (!decides_bits(b)) [[unlikely]]
        return ln_wider(v);
    return pack_double_in_range(b);
}

}  // namespace qv::real48::detail

#endif
