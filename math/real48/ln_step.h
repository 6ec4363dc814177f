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

// ln_step(v) for a positive non-zero v, as the bits of its value in a
// double (0 for ln 1), for callers that go on in doubles: the decided
// double with its bits below the 40 rounded off, or the wider stages'
// result (out of line, ln.cpp).
uint64_t ln_wider_double(uint64_t v);

__attribute__((always_inline)) inline uint64_t ln_step_double(uint64_t v) {
    if (v == image(kOne))
        return 0;
    uint64_t f = (v & kFracField) << (Format::kDoubleExtraBits - Format::kFractionShift);
    uint64_t b = std::bit_cast<uint64_t>(ln_double_fields(f, static_cast<int>(v & kExpMask) - kBias));
    if (!decides_bits(b)) [[unlikely]]
        return ln_wider_double(v);
    return (b + kBelowHalf) & ~kBelowMask;
}

// ln_step for a positive non-zero 48-bit real held as a double (its bits
// x), for callers that computed it in doubles: the same double stage on
// the double's own fields, its value packed.
__attribute__((always_inline)) inline uint64_t ln_step_of_double(uint64_t x) {
    constexpr uint64_t kFraction = (uint64_t{1} << Format::kDoubleFractionBits) - 1;
    if (x == std::bit_cast<uint64_t>(1.0))
        return 0;
    uint64_t b = std::bit_cast<uint64_t>(
        ln_double_fields(x & kFraction, static_cast<int>(x >> Format::kDoubleFractionBits) - 1023));
    if (!decides_bits(b)) [[unlikely]]
        return ln_wider(pack_double_in_range<Known{.positive = true}>(x));
    return pack_double_in_range(b);
}

}  // namespace qv::real48::detail

#endif
