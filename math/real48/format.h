// format.h - the six-byte real's format, described once: widths, positions,
// bias and limits as named constants, for every piece of code that reads
// or writes the six bytes (this component, libqvdata's scalar and vector
// conversions, its decimal parser and formatter).
//
// Byte 0 is the exponent byte e; bytes 1-5 hold the 39 fraction bits f
// (byte 1 lowest) and, in the top bit of byte 5, the sign. Read as the low
// 48 bits of an integer, byte 0 lowest (an image): e in bits 0-7, f in bits
// 8-46, the sign in bit 47. An exponent byte of 0 is a zero whatever the
// other bits hold; any other gives (-1)^sign (1 + f 2^-39) 2^(e - 129),
// from 2^-128 (e = 1, f = 0) to (2 - 2^-39) 2^126 (e = 255, every f bit
// set). The rounding into this format is round_pack (round_pack.h).
#ifndef QV_REAL48_FORMAT_H
#define QV_REAL48_FORMAT_H

#include <cstdint>

namespace qv::real48 {

struct Format {
    static constexpr int kBytes = 6;
    static constexpr int kImageBits = 8 * kBytes;

    // The exponent byte, bits 0-7 of an image; 0 for a zero.
    static constexpr int kExponentBits = 8;
    static constexpr uint64_t kExponentMask = (uint64_t{1} << kExponentBits) - 1;
    static constexpr int kBias = 129;
    static constexpr int kMinExponent = 1;    // 2^-128, the smallest magnitude
    static constexpr int kMaxExponent = 255;  // up to (2 - 2^-39) 2^126
    static constexpr int kMinPower = kMinExponent - kBias;
    static constexpr int kMaxPower = kMaxExponent - kBias;

    // The stored fraction, bits 8-46; the significand is 40 bits with the
    // leading 1 implied.
    static constexpr int kFractionShift = kExponentBits;
    static constexpr int kFractionBits = 39;
    static constexpr int kSignificandBits = kFractionBits + 1;
    static constexpr uint64_t kFractionMask = (uint64_t{1} << kFractionBits) - 1;
    static constexpr uint64_t kFractionField = kFractionMask << kFractionShift;

    // The sign, bit 47 (the top bit of byte 5).
    static constexpr int kSignShift = kFractionShift + kFractionBits;
    static constexpr uint64_t kSignMask = uint64_t{1} << kSignShift;
    static constexpr uint64_t kMagnitudeMask = kSignMask - 1;
    static constexpr uint64_t kImageMask = (uint64_t{1} << kImageBits) - 1;

    // Against IEEE binary64, which holds every value exactly: its exponent
    // field minus the exponent byte of the same power of two, the fraction
    // bits it has beyond the 39, and the distance of its sign bit above
    // bit 47.
    static constexpr int kDoubleFractionBits = 52;
    static constexpr int kDoubleBiasOffset = 1023 - kBias;
    static constexpr int kDoubleExtraBits = kDoubleFractionBits - kFractionBits;
    static constexpr int kDoubleSignDistance = 63 - kSignShift;

    static constexpr int exponent(uint64_t image) { return static_cast<int>(image & kExponentMask); }
    static constexpr uint64_t fraction(uint64_t image) { return image >> kFractionShift & kFractionMask; }
    static constexpr bool negative(uint64_t image) { return (image & kSignMask) != 0; }
};

static_assert(Format::kSignShift == Format::kImageBits - 1);
static_assert(Format::kMinPower == -128 && Format::kMaxPower == 126);

}  // namespace qv::real48

#endif
