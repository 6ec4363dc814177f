// real48_bits.h - the six bytes of a 48-bit real as one 48-bit word (the
// component's image), and the exact relation between that word and a
// double's bits, for the array paths and the decimal conversions.
//
// The layout is the component's Format (math/real48/format.h); a double
// becomes a word through the component's own working form and round_pack
// (math/real48/round_pack.h), after NaN and the infinities are told apart
// here, so every encoder of the library rounds as the component does:
// halves away from zero, below 2^-128 (subnormal doubles included) to six
// zero bytes, above the range a failure. A word becomes a double exactly,
// every exponent byte 0 giving +0.0. The vector kernels restate these
// rules in lanes; the tests hold them to these forms at every boundary.
#ifndef QV_DATA_REAL48_BITS_H
#define QV_DATA_REAL48_BITS_H

#include <bit>
#include <cstdint>
#include <cstring>

#include <qv/qvdata.h>

#include "math/real48/format.h"
#include "math/real48/round_pack.h"

namespace qv::data {

using real48::Format;

inline constexpr uint64_t kWordMask = Format::kImageMask;
inline constexpr uint64_t kFracMask = Format::kFractionMask;
inline constexpr uint64_t kSign48 = Format::kSignMask;
inline constexpr uint64_t kSign64 = uint64_t{1} << 63;
// Double exponent field minus exponent byte for the same power of two.
inline constexpr uint64_t kExpShift = Format::kDoubleBiasOffset;

inline uint64_t word_of(const unsigned char *p) {
    uint64_t lo32 = 0, hi16 = 0;
    std::memcpy(&lo32, p, 4);
    std::memcpy(&hi16, p + 4, 2);
    return lo32 | hi16 << 32;
}

inline void store_word(unsigned char *p, uint64_t w) {
    const uint32_t lo = static_cast<uint32_t>(w);
    const uint16_t hi = static_cast<uint16_t>(w >> 32);
    std::memcpy(p, &lo, 4);
    std::memcpy(p + 4, &hi, 2);
}

inline uint64_t word_of(qv_real48 x) { return word_of(x.b); }

inline qv_real48 real_of(uint64_t w) {
    qv_real48 r;
    store_word(r.b, w);
    return r;
}

// The double bits of a 48-bit word, exactly.
inline uint64_t double_bits(uint64_t w) {
    return std::bit_cast<uint64_t>(real48::detail::bits_to_double(w));
}

// A zero of another form than six zero bytes.
inline bool odd_zero(uint64_t w) { return Format::exponent(w) == 0 && w != 0; }

enum class Encoded { kOk,
                     kUnderflow,
                     kRange,
                     kNan,
                     kInfinite };

// The 48-bit word nearest the double with the given bits, and how it went.
// On a failure the word is 0.
inline Encoded encode_bits(uint64_t bits, uint64_t *word) {
    const uint64_t mag = bits & ~kSign64;
    *word = 0;
    if ((mag >> Format::kDoubleFractionBits) == 0x7FF)
        return (mag << 12) != 0 ? Encoded::kNan : Encoded::kInfinite;
    const uint64_t r = real48::detail::round_pack(real48::detail::wide(std::bit_cast<double>(bits)).w);
    if (real48::detail::failed(r)) return Encoded::kRange;
    if (r == real48::choices::kUnderflowImage && mag != 0) return Encoded::kUnderflow;
    *word = r;
    return Encoded::kOk;
}

inline qv_data_status status_of(Encoded e) {
    switch (e) {
    case Encoded::kOk: return QV_DATA_OK;
    case Encoded::kUnderflow: return QV_DATA_UNDERFLOW;
    case Encoded::kRange: return QV_DATA_RANGE;
    case Encoded::kNan: return QV_DATA_NAN;
    case Encoded::kInfinite: return QV_DATA_INFINITE;
    }
    return QV_DATA_ARGUMENT;
}

}  // namespace qv::data

#endif
