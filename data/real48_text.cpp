// real48_text.cpp - six-byte reals of a record as decimal text and back,
// on the bytes in place.
//
// The text is qv_real48_format's shortest decimal (format_real is in
// real48_shortest.cpp, with the exact search of decimal_format.cpp as its
// fallback), with "-0" for the negative zero and "0" for the other zero
// forms; parsing is
// qv_real48_parse, the nearest 48-bit real to the exact decimal value,
// halves away from zero.
#include "data/real48_text.h"

#include <cstring>

#include <qv/qvdata.h>

#include "data/decimal.h"
#include "data/real48_bits.h"

namespace qv::data {

static_assert(kRealTextMax >= kShortestRoom);

RealForm classify_real(const uint8_t *b) {
    const uint64_t w = word_of(b);
    if (Format::exponent(w) != 0) return RealForm::Normal;
    if (w == Format::kSignMask) return RealForm::NegativeZero;
    return w == 0 ? RealForm::Zero : RealForm::OddZero;
}

bool format_real_fast(const uint8_t *b, char *out, std::size_t *len) {
    *len = shortest_fast(word_of(b), out);
    return *len != 0;
}

std::size_t format_real_slow(const uint8_t *b, char *out) { return shortest_exact(word_of(b), out); }

ParseStatus parse_real(std::string_view s, uint8_t *b) {
    qv_real48 r;
    qv_data_status st = parse(s.data(), s.size(), &r);
    if (st == QV_DATA_RANGE) return ParseStatus::OutOfRange;
    if (QV_DATA_FAILED(st)) return ParseStatus::NotANumber;
    std::memcpy(b, r.b, 6);  // "-0", "-0.000": the negative zero
    return ParseStatus::Ok;
}

}  // namespace qv::data
