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
#include "date/calendar.h"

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

// Only the members of its kind are set (a Date's jd only for a jd field:
// day_number() gives it for every date).
struct Value {
    ValueKind kind = ValueKind::Int;
    int64_t i;
    uint64_t u;
    double d;
    int16_t day, month, year;
    int32_t jd;
    const uint8_t *real;
    const uint8_t *text;
    std::size_t len;
};

// A message of at most kMessageSize bytes, filled by the failing side.
inline constexpr std::size_t kMessageSize = 240;
struct Message {
    char text[kMessageSize];
};

// Reads field f from its bytes at p (rec + f.offset). False with `why` for
// a bad field. read_field takes the usual fields inline and leaves
// date[N], texts of pages with undefined bytes and every bad field to
// read_field_full, which does all of it.
bool read_field_full(const qv_layout &l, const Field &f, const uint8_t *p, Value *v, Message *why);
inline bool read_field(const qv_layout &l, const Field &f, const uint8_t *p, Value *v, Message *why);

// The day number of a Date value of field f.
int32_t day_number(const Field &f, const Value &v);

// Writes the value into the field's bytes at p (every byte of the field:
// what the value does not fill is zero). Text values are UTF-8. False with
// `why` for a value the field cannot hold (the bytes are then unspecified).
bool write_field(const qv_layout &l, const Field &f, const Value &v, uint8_t *p, Message *why);

// Writes the field's null, what a bad field becomes when its record is
// kept: no date for the date types, eight blanks for dbdate, blanks for
// text[N], zeros elsewhere (0, an empty text).
void write_null(const Field &f, uint8_t *p);

// Bytes as printable text for a message: C escapes for the rest.
void shown(const uint8_t *s, std::size_t n, char *dst, std::size_t cap);
// A text cut to 60 bytes for a message, with "..." when cut.
void cut(std::string_view s, char *dst, std::size_t cap);

bool fail(Message *m, const char *format, ...) __attribute__((format(printf, 2, 3)));

// Unsigned integers of `size` (1, 2, 4 or 8) bytes in either byte order.
inline uint64_t load_uint(const uint8_t *p, std::size_t size, bool big_endian) {
    switch (size) {
    case 1: return p[0];
    case 2: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return big_endian ? __builtin_bswap16(v) : v;
    }
    case 4: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return big_endian ? __builtin_bswap32(v) : v;
    }
    default: {
        uint64_t v;
        std::memcpy(&v, p, 8);
        return big_endian ? __builtin_bswap64(v) : v;
    }
    }
}
inline void store_uint(uint8_t *p, uint64_t v, std::size_t size, bool big_endian) {
    for (std::size_t k = 0; k < size; ++k) p[big_endian ? size - 1 - k : k] = static_cast<uint8_t>(v >> (8 * k));
}

[[gnu::always_inline]] inline bool read_field(const qv_layout &l, const Field &f, const uint8_t *p, Value *v,
                                              Message *why) {
    switch (f.type) {
    case Type::Int8:
    case Type::Int16:
    case Type::Int32:
    case Type::Int64: {
        const unsigned shift = static_cast<unsigned>(64 - 8 * f.size);
        v->kind = ValueKind::Int;
        v->i = static_cast<int64_t>(load_uint(p, f.size, f.big_endian) << shift) >> shift;
        return true;
    }
    case Type::UInt8:
    case Type::UInt16:
    case Type::UInt32:
        v->kind = ValueKind::Int;
        v->i = static_cast<int64_t>(load_uint(p, f.size, f.big_endian));
        return true;
    case Type::UInt64:
        v->kind = ValueKind::UInt;
        v->u = load_uint(p, 8, f.big_endian);
        return true;
    case Type::Real48: {
        // Exponent byte 0 with fraction bits set is the bad zero.
        uint32_t mid;
        std::memcpy(&mid, p + 1, 4);
        if (p[0] == 0 && (mid != 0 || (p[5] & 0x7F) != 0)) break;
        v->kind = ValueKind::Real48;
        v->real = p;
        return true;
    }
    case Type::Jd: {
        auto jd = static_cast<int32_t>(load_uint(p, 4, false));
        if (jd == 0) {
            v->kind = ValueKind::NoDate;
            return true;
        }
        if (!date::CHECK_JD(jd)) break;
        date::JD_DATE(jd, &v->day, &v->month, &v->year);
        v->jd = jd;
        v->kind = ValueKind::Date;
        return true;
    }
    case Type::DbDate: {
        uint64_t w;
        std::memcpy(&w, p, 8);
        if (w == 0x2020202020202020ULL) {  // eight blanks
            v->kind = ValueKind::NoDate;
            return true;
        }
        // All eight bytes '0'..'9': none below 0x30, none above 0x39.
        if ((((w - 0x3030303030303030ULL) | (w + 0x4646464646464646ULL) | w) & 0x8080808080808080ULL) != 0) break;
        const int y = (p[0] - '0') * 1000 + (p[1] - '0') * 100 + (p[2] - '0') * 10 + (p[3] - '0');
        const int m = (p[4] - '0') * 10 + (p[5] - '0'), d = (p[6] - '0') * 10 + (p[7] - '0');
        if (!date::CHECK_DATE(static_cast<int16_t>(d), static_cast<int16_t>(m), static_cast<int16_t>(y))) break;
        v->day = static_cast<int16_t>(d), v->month = static_cast<int16_t>(m), v->year = static_cast<int16_t>(y);
        v->text = p;
        v->kind = ValueKind::Date;
        return true;
    }
    case Type::String:
        if (p[0] > f.chars || !l.cp.complete) break;
        v->kind = ValueKind::Text;
        v->text = p + 1;
        v->len = p[0];
        return true;
    case Type::Chars: {
        if (!l.cp.complete) break;
        const void *z = std::memchr(p, 0, f.chars);
        std::size_t len = z ? static_cast<std::size_t>(static_cast<const uint8_t *>(z) - p) : f.chars;
        for (std::size_t k = len; k < f.chars; ++k)
            if (p[k] != 0) return read_field_full(l, f, p, v, why);
        v->kind = ValueKind::Text;
        v->text = p;
        v->len = len;
        return true;
    }
    default: break;
    }
    return read_field_full(l, f, p, v, why);
}

}  // namespace qv::records

#endif
