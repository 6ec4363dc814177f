// add_double.h - add and subtract of 48-bit reals held exactly as doubles,
// with the add core's bits (add_core.h), for functions that chain it with
// other steps in doubles.
//
// Method: the add core aligns the operand with the smaller exponent,
// drops its bits below the guard byte of the larger one (8 bits below its
// last place), ignores it from an exponent difference of kIgnoreDifference
// on, and rounds the exact sum of what is left. Here the smaller operand's
// double has those bits cleared (the low d - 8 of its 40 significant bits,
// d the exponent difference; all of it from kIgnoreDifference on), and the
// double sum is then exact: both operands are multiples of 2^-47 of the
// larger one's leading bit, and the sum stays below 4 times it, 49 bits at
// most. add_aligned returns that exact sum; rounded (round_bits) or packed
// (pack_double_in_range, correct_round.h) it gives the add core's result.
// An exact cancellation gives +0.0, which the caller must take as the
// zero image.
#ifndef QV_REAL48_ADD_DOUBLE_H
#define QV_REAL48_ADD_DOUBLE_H

#include <bit>
#include <cstdint>

#include "math/real48/choices.h"
#include "math/real48/correct_round.h"

namespace qv::real48::detail {

// The exact sum of what the add core keeps of `big` and `small`: two
// non-zero 48-bit reals as doubles (either sign), the exponent of `big` at
// least that of `small`.
__attribute__((always_inline)) inline double add_aligned(double big, double small) {
    uint64_t bb = std::bit_cast<uint64_t>(big);
    uint64_t sb = std::bit_cast<uint64_t>(small);
    int d = static_cast<int>((bb >> Format::kDoubleFractionBits) & 0x7FF) -
            static_cast<int>((sb >> Format::kDoubleFractionBits) & 0x7FF);
    // Small's bits below big's guard byte are those below bit d + 5 of its
    // double (its 40 significant bits end at bit 13): shifted out and back.
    // Up to d = 8 that clears nothing (bits 0-12 are zero), and from
    // kIgnoreDifference on all of small goes.
    int shift = d + Format::kDoubleExtraBits - kGuardBits;
    shift = shift < Format::kDoubleExtraBits ? Format::kDoubleExtraBits : shift;
    sb = (sb >> (shift & 63)) << (shift & 63);
    uint64_t keep = d >= choices::kIgnoreDifference ? 0 : ~uint64_t{0};  // small ignored: +0.0
    return big + std::bit_cast<double>(sb & keep);
}

// The bits of a double with its bits below the 40 significant ones rounded
// off, half away from zero (a carry raises the exponent): the value that
// round_pack gives, still as a double, for the next step.
constexpr uint64_t round_bits(uint64_t b) { return (b + kBelowHalf) & ~kBelowMask; }

}  // namespace qv::real48::detail

#endif
