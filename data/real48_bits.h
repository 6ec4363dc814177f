// real48_bits.h - the six bytes of a 48-bit real as one 48-bit word, and
// the exact relation between that word and a double's bits.
//
// Word: bits 0-7 the exponent byte e (bias 129), bits 8-46 the fraction f,
// bit 47 the sign. A double's bits for e >= 1 are the sign, the exponent
// field e - 129 + 1023 and the fraction f followed by 13 zero bits; every
// exponent byte 0 gives +0.0, whatever the other bytes hold. From a double, the 52
// fraction bits are rounded to 39 by adding half of the dropped part and
// letting a carry run into the exponent field (halves away from zero).
// These inline forms are the rules of every array path (scalar and
// vector); the tests hold them to the single calls, which use the 48-bit
// real component.
#ifndef QV_DATA_REAL48_BITS_H
#define QV_DATA_REAL48_BITS_H

#include <cstdint>
#include <cstring>

#include <qv/qvdata.h>

namespace qv::data {

inline constexpr uint64_t kWordMask = (uint64_t{1} << 48) - 1;
inline constexpr uint64_t kFracMask = (uint64_t{1} << 39) - 1;
inline constexpr uint64_t kSign48 = uint64_t{1} << 47;
inline constexpr uint64_t kSign64 = uint64_t{1} << 63;
// Double exponent field minus exponent byte for the same power of two.
inline constexpr uint64_t kExpShift = 1023 - 129;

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
    const uint64_t e = w & 0xFF;
    const uint64_t body = (w & kSign48) << 16 | (e + kExpShift) << 52 | (w >> 8 & kFracMask) << 13;
    return e != 0 ? body : 0;
}

// A zero of another form than six zero bytes.
inline bool odd_zero(uint64_t w) { return (w & 0xFF) == 0 && w != 0; }

enum class Encoded { ok,
                     underflow,
                     range,
                     nan,
                     infinite };

// The 48-bit word nearest the double with the given bits, and how it went.
// On a failure the word is 0.
inline Encoded encode_bits(uint64_t bits, uint64_t *word) {
    const uint64_t mag = bits & ~kSign64;
    const uint64_t field = mag >> 52;
    *word = 0;
    if (field == 0x7FF) return (mag << 12) != 0 ? Encoded::nan : Encoded::infinite;
    if (mag == 0) return Encoded::ok;
    const uint64_t r = (mag + (uint64_t{1} << 12)) >> 13;  // exponent field and 39 bits
    const uint64_t field_r = r >> 39;
    if (field_r <= kExpShift) return Encoded::underflow;  // subnormals included
    const uint64_t e = field_r - kExpShift;
    if (e > 255) return Encoded::range;
    *word = e | (r & kFracMask) << 8 | (bits >> 16 & kSign48);
    return Encoded::ok;
}

inline qv_data_status status_of(Encoded e) {
    switch (e) {
    case Encoded::ok: return QV_DATA_OK;
    case Encoded::underflow: return QV_DATA_UNDERFLOW;
    case Encoded::range: return QV_DATA_RANGE;
    case Encoded::nan: return QV_DATA_NAN;
    case Encoded::infinite: return QV_DATA_INFINITE;
    }
    return QV_DATA_ARGUMENT;
}

}  // namespace qv::data

#endif
