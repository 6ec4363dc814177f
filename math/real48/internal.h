// internal.h - images of 48-bit reals inside the component: reading and
// writing the six bytes, the working significand of an image, the order of
// magnitudes, comparison and unpacking.
//
// Method: a value is handled as its image, the six bytes as the low 48 bits
// of an integer (byte 0 lowest), laid out as format.h describes. Every
// computed result, whether from the arithmetic, a conversion, the square
// root or a wide function value, is first put into one working form and
// handed to round_pack() (round_pack.h), which rounds as choices.h tells
// and packs. A step that fails returns an error code in place of an image;
// only the exported entries raise it, with their own return address as the
// place of the call.
#ifndef QV_REAL48_INTERNAL_H
#define QV_REAL48_INTERNAL_H

#include <bit>
#include <cstdint>
#include <cstring>

#include "math/real48/choices.h"
#include "math/real48/format.h"
#include "math/real48/real48.h"
#include "math/real48/round_pack.h"

namespace qv::real48::detail {

inline constexpr int kGuardBits = choices::kGuardBits;
inline constexpr uint64_t kLead = uint64_t{1} << (choices::kWorkingBits - 1);  // bit 47
inline constexpr uint64_t kCarry = kLead << 1;                                 // bit 48
inline constexpr uint64_t kFracMask = Format::kFractionMask;                   // the 39 stored fraction bits
inline constexpr uint64_t kFracField = Format::kFractionField;                 // the fraction in an image
inline constexpr uint64_t kSignBit = Format::kSignMask;
inline constexpr uint64_t kMagMask = Format::kMagnitudeMask;  // everything but the sign
inline constexpr int kBias = Format::kBias;
inline constexpr uint64_t kExpMask = Format::kExponentMask;  // the exponent byte of an image

// --- Images --------------------------------------------------------------

// (Reading and writing the six bytes, to_bits and from_bits: real48.h.)

// The image of a constant, at compile time.
constexpr uint64_t image(Real x) {
    uint64_t v = 0;
    for (int i = 5; i >= 0; --i)
        v = v << 8 | x.b[i];
    return v;
}

// The working significand of a non-zero image: the fraction field (already
// at bits 8-46) with the leading 1 at bit 47 and a zero guard byte.
constexpr uint64_t working(uint64_t v) { return (v & kFracField) | kLead; }

// The order of magnitudes: the exponent byte rotated above the fraction
// gives keys that compare as (exponent, fraction). A zero (exponent byte 0)
// gets a key below 2^39, below that of every non-zero value.
constexpr uint64_t magnitude_key(uint64_t v) { return std::rotr(v & kMagMask, 8); }

// --- Reading images ------------------------------------------------------

// Compare on images: the sign bit first (a set sign is the smaller, even on
// a zero), then the magnitude as (exponent, fraction) with every exponent-0
// value the same zero, reversed for two negatives.
inline int cmp_bits(uint64_t vx, uint64_t vy) {
    bool nx = (vx & kSignBit) != 0;
    bool ny = (vy & kSignBit) != 0;
    if (nx != ny)
        return nx ? -1 : 1;
    auto key = [](uint64_t v) -> uint64_t { return (v & kExpMask) == 0 ? 0 : magnitude_key(v); };
    uint64_t kx = key(vx);
    uint64_t ky = key(vy);
    int order = kx < ky ? -1 : (kx > ky ? 1 : 0);
    return nx ? -order : order;
}

// An image in the working form (a zero gives a zero significand).
inline Working unpack(uint64_t v) {
    int exp = static_cast<int>(v & kExpMask);
    return Working{v & kSignBit, exp, exp == 0 ? 0 : working(v)};
}

}  // namespace qv::real48::detail

#endif
