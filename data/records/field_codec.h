// field_codec.h - one field of a record as a value and back: the one
// reading of every field's bytes, shared by the text writer and the column
// decoder, and the one way of writing a value into a field, shared by the
// text reader and the column encoder. A field whose bytes would not come
// back the same from its value is bad, with a message.
#ifndef QV_DATA_RECORDS_FIELD_CODEC_H
#define QV_DATA_RECORDS_FIELD_CODEC_H

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/records/engine.h"

namespace qv::records {

enum class ValueKind : uint8_t {
    Int,     // i: the signed integers
    UInt,    // u: uint64
    Real48,  // real: the six bytes in the record (a zero form or a normal value)
    Float,   // d: float32 and float64 (a float32 widened exactly)
    Bool,    // i: 0 or 1
    Date,    // day, month, year and jd
    NoDate,  // day number 0, eight blanks, length 0
    Text,    // text[0..len): code page bytes when read from a record, UTF-8 when written
};

struct Value {
    ValueKind kind = ValueKind::Int;
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0;
    int16_t day = 0, month = 0, year = 0;
    int32_t jd = 0;
    const uint8_t *real = nullptr;
    const uint8_t *text = nullptr;
    std::size_t len = 0;
};

// A message of at most kMessageSize bytes, filled by the failing side.
inline constexpr std::size_t kMessageSize = 240;
struct Message {
    char text[kMessageSize];
};

// Reads field f from its bytes at p (rec + f.offset). For jd, dbdate and
// date[N] both the date and jd are set. False with `why` for a bad field.
bool read_field(const qv_layout &l, const Field &f, const uint8_t *p, Value *v, Message *why);

// Writes the value into the field's bytes at p (every byte of the field:
// what the value does not fill is zero). Text values are UTF-8. False with
// `why` for a value the field cannot hold (the bytes are then unspecified).
bool write_field(const qv_layout &l, const Field &f, const Value &v, uint8_t *p, Message *why);

// Bytes as printable text for a message: C escapes for the rest.
void shown(const uint8_t *s, std::size_t n, char *dst, std::size_t cap);
// A text cut to 60 bytes for a message, with "..." when cut.
void cut(std::string_view s, char *dst, std::size_t cap);

bool fail(Message *m, const char *format, ...) __attribute__((format(printf, 2, 3)));

// Unsigned integers of `size` bytes in either byte order.
inline uint64_t load_uint(const uint8_t *p, std::size_t size, bool big_endian) {
    uint64_t v = 0;
    if (big_endian)
        for (std::size_t k = 0; k < size; ++k) v = v << 8 | p[k];
    else
        for (std::size_t k = size; k-- > 0;) v = v << 8 | p[k];
    return v;
}
inline void store_uint(uint8_t *p, uint64_t v, std::size_t size, bool big_endian) {
    for (std::size_t k = 0; k < size; ++k) p[big_endian ? size - 1 - k : k] = static_cast<uint8_t>(v >> (8 * k));
}

}  // namespace qv::records

#endif
