// words.cpp - the word view: bytes 0,1 form the low word, 2,3 the middle,
// 4,5 the high word (little-endian within each word, so the exponent is the
// low half of the low word and the sign bit 15 of the high word).
#include "math/real48/real48.h"

namespace qv::real48 {

Words to_words(Real x) {
    return Words{static_cast<uint16_t>(x.b[0] | x.b[1] << 8),
                 static_cast<uint16_t>(x.b[2] | x.b[3] << 8),
                 static_cast<uint16_t>(x.b[4] | x.b[5] << 8)};
}

Real from_words(Words w) {
    return Real{{static_cast<uint8_t>(w.low), static_cast<uint8_t>(w.low >> 8),
                 static_cast<uint8_t>(w.mid), static_cast<uint8_t>(w.mid >> 8),
                 static_cast<uint8_t>(w.high), static_cast<uint8_t>(w.high >> 8)}};
}

}  // namespace qv::real48
