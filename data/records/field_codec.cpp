// field_codec.cpp - reading and writing one field.
//
// Reading checks everything that would keep a field from reading back to
// the same bytes: a zero with fraction bits, a day number or database
// date outside the calendar, a length byte beyond N, bytes after the zero
// that ends a chars[N] text, a byte that is no Boolean, a NaN with a
// payload, a byte without a character in the code page. A date[N] text is
// read as the date library reads typed dates, in the date order in force;
// one that reads as a valid date is taken whatever its form.
// Writing takes values in the ranges of the types and texts in UTF-8.
#include "data/records/field_codec.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "data/real48_text.h"
#include "date/calendar.h"
#include "date/date_text.h"
#include "date/db_form.h"
#include "date/parse.h"

namespace qv::records {

// Converts single fields between record bytes and a Value, refusing what would not survive the
// round trip. read_field_full goes from bytes to Value and write_field back, and the two must
// agree on each type's form for "no date", padding and NaN. Real48, DbDate and text values keep
// pointers into the record instead of copies, so the record must outlive the Value. Refusals go
// through fail, which formats the message, cut to the size of m->text, and returns false so that a
// check can end with "return fail(...)".
bool fail(Message *m, const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(m->text, sizeof m->text, format, ap);
    va_end(ap);
    return false;
}

// Stops silently when the buffer is nearly full: o + 5 < cap keeps room for a four-character
// escape and the final zero. Eight unprintable bytes take 32 characters, which fit the 40-byte
// buffer of the DbDate case. The quote and backslash are escaped because the messages put the text
// in quotes. The cap must be at least 1.
void shown(const uint8_t *s, std::size_t n, char *dst, std::size_t cap) {
    std::size_t o = 0;
    for (std::size_t i = 0; i < n && o + 5 < cap; ++i) {
        uint8_t c = s[i];
        if (c >= 0x20 && c < 0x7F && c != '\'' && c != '\\') dst[o++] = static_cast<char>(c);
        else o += static_cast<std::size_t>(std::snprintf(dst + o, cap - o, "\\x%02X", c));
    }
    dst[o] = '\0';
}

// The precision bounds the read, so s needs no terminating zero. The longest result is 60 + 3
// characters and the zero, 64 bytes, within the callers' 80.
void cut(std::string_view s, char *dst, std::size_t cap) {
    std::snprintf(dst, cap, "%.*s%s", static_cast<int>(s.size() > 60 ? 60 : s.size()), s.data(),
                  s.size() > 60 ? "..." : "");
}

namespace {

// The text bytes of a field: each must have a character in the code page
// (UTF-8 mode: the bytes must be UTF-8).
bool check_text_slow(const CodePage &cp, const uint8_t *s, std::size_t n, Message *why) {
    if (cp.utf8_mode) {
        for (std::size_t i = 0; i < n;) {
            uint32_t c;
            std::size_t k = utf8_sequence(s + i, n - i, &c);
            if (k == 0) {
                char t[120];
                // At most 24 bytes are shown, since 24 escapes of four characters make 96 and fit
                // in t.
                shown(s, n < 24 ? n : 24, t, sizeof t);
                return fail(why, "'%s' is not valid UTF-8", t);
            }
            i += k;
        }
        return true;
    }
    for (std::size_t i = 0; i < n; ++i)
        if (cp.utf8_len[s[i]] == 0) return fail(why, "byte %02X has no character in %s", s[i], cp.name);
    return true;
}

// A complete code page skips the scan, so that flag may be set only where check_text_slow could
// find nothing to refuse.
inline bool check_text(const CodePage &cp, const uint8_t *s, std::size_t n, Message *why) {
    return cp.complete || check_text_slow(cp, s, n, why);
}

// The mask drops the sign, so a quiet NaN of either sign passes: 0xFFC00000 becomes 0x7FC00000 and
// is accepted, while 0x7FC00001 is refused. These are the same patterns that write_field produces.
bool is_canonical_nan(uint64_t bits, bool single) {
    if (single) return (bits & 0x7FFFFFFFu) == 0x7FC00000u;
    return (bits & 0x7FFFFFFFFFFFFFFFull) == 0x7FF8000000000000ull;
}

}  // namespace

// Valid only for a Value of kind Date. The reader fills jd for Jd fields alone, so for the other
// date types the number is computed from day, month and year; for NoDate none of these are set.
int32_t day_number(const Field &f, const Value &v) {
    return f.type == Type::Jd ? v.jd : date::DATE_JD(v.day, v.month, v.year);
}

// On false, parts of *v may already have been changed, so the caller must not use it.
bool read_field_full(const qv_layout &l, const Field &f, const uint8_t *p, Value *v, Message *why) {
    switch (f.type) {
    case Type::Int8:
    case Type::Int16:
    case Type::Int32:
    case Type::Int64:
    case Type::UInt8:
    case Type::UInt16:
    case Type::UInt32:
    case Type::UInt64:
        return read_field(l, f, p, v, why);  // every integer is good: the inline form reads it
    case Type::Real48:
        if (data::classify_real(p) == data::RealForm::OddZero)
            return fail(why, "a zero with a non-zero fraction (bytes %02X %02X %02X %02X %02X %02X)", p[0], p[1], p[2],
                        p[3], p[4], p[5]);
        v->kind = ValueKind::Real48;
        v->real = p;
        return true;
    case Type::Float32:
    case Type::Float64: {
        const bool single = f.type == Type::Float32;
        // The raw bits are kept for the NaN test because widening a float to double moves its
        // payload to other bit positions, where the single-precision mask would not match.
        uint64_t bits = load_uint(p, f.size, f.big_endian);
        if (single) {
            uint32_t b32 = static_cast<uint32_t>(bits);
            float x;
            std::memcpy(&x, &b32, 4);
            v->d = x;
        } else {
            std::memcpy(&v->d, &bits, 8);
        }
        if (std::isnan(v->d) && !is_canonical_nan(bits, single))
            return fail(why, "a NaN with a payload (bits %0*llX), which no text keeps", single ? 8 : 16,
                        static_cast<unsigned long long>(bits));
        v->kind = ValueKind::Float;
        return true;
    }
    case Type::Bool:
        if (p[0] > 1) return fail(why, "byte %02X is not a Boolean (0 or 1)", p[0]);
        v->kind = ValueKind::Bool;
        v->i = p[0];
        return true;
    case Type::Jd: {
        // Day numbers ignore f.big_endian, here and in write_field alike; a change to one side
        // must be made to both.
        auto jd = static_cast<int32_t>(load_uint(p, 4, false));
        if (jd == 0) {
            v->kind = ValueKind::NoDate;
            return true;
        }
        if (!date::CHECK_JD(jd)) return fail(why, "day number %ld is outside the calendar", static_cast<long>(jd));
        date::JD_DATE(jd, &v->day, &v->month, &v->year);
        v->jd = jd;
        v->kind = ValueKind::Date;
        return true;
    }
    case Type::DbDate: {
        // One word lets all eight bytes be tested together, and as each byte gets the same test,
        // byte order does not matter. In the digit test ':' (0x3A) plus 0x46 gives 0x80, and '/'
        // (0x2F) minus 0x30 borrows to 0xFF, both with the high bit set, while '9' plus 0x46 is
        // 0x7F. A carry or borrow can start only from a byte that already fails, so it cannot
        // spoil a good result.
        uint64_t w;
        std::memcpy(&w, p, 8);
        if (w == 0x2020202020202020ULL) {  // eight blanks
            v->kind = ValueKind::NoDate;
            return true;
        }
        // All eight bytes '0'..'9': none below 0x30, none above 0x39.
        bool digits = (((w - 0x3030303030303030ULL) | (w + 0x4646464646464646ULL) | w) & 0x8080808080808080ULL) == 0;
        int y = 0, m = 0, d = 0;
        if (digits) {
            y = (p[0] - '0') * 1000 + (p[1] - '0') * 100 + (p[2] - '0') * 10 + (p[3] - '0');
            m = (p[4] - '0') * 10 + (p[5] - '0');
            d = (p[6] - '0') * 10 + (p[7] - '0');
        }
        // CHECK_DATE runs only when all eight are digits. The year is then at most 9999, so the
        // narrowing to int16_t loses nothing.
        if (!digits || !date::CHECK_DATE(static_cast<int16_t>(d), static_cast<int16_t>(m), static_cast<int16_t>(y))) {
            char s[40];
            shown(p, 8, s, sizeof s);
            return fail(why, "'%s' is not a valid date yyyymmdd", s);
        }
        v->day = static_cast<int16_t>(d), v->month = static_cast<int16_t>(m), v->year = static_cast<int16_t>(y);
        v->text = p;
        v->kind = ValueKind::Date;
        return true;
    }
    case Type::Date: {
        std::size_t len = p[0];
        // The length must be checked before the copy below, which trusts it.
        if (len > f.chars) return fail(why, "length byte %zu beyond %zu", len, f.chars);
        if (len == 0) {
            v->kind = ValueKind::NoDate;
            return true;
        }
        qv_short_string text;
        text.len = static_cast<uint8_t>(len);
        std::memcpy(text.text, p + 1, len);
        int16_t d = 0, m = 0, y = 0;
        if (!date::GETDATUM(l.dates, &text, &d, &m, &y)) {
            char s[80];
            shown(p + 1, len, s, sizeof s);
            return fail(why, "'%s' is not a valid date", s);
        }
        v->day = d, v->month = m, v->year = y;
        v->kind = ValueKind::Date;
        return true;
    }
    case Type::String: {
        std::size_t len = p[0];
        if (len > f.chars) return fail(why, "length byte %zu beyond %zu", len, f.chars);
        v->kind = ValueKind::Text;
        v->text = p + 1;
        v->len = len;
        return check_text(l.cp, v->text, len, why);
    }
    case Type::Chars: {
        // A text that fills the field has no ending zero, and its length is then f.chars. In a
        // chars[5] field, "AB" and three zeros give length 2, while "AB", a zero, "C" and a zero
        // are refused for byte 43.
        const void *z = std::memchr(p, 0, f.chars);
        std::size_t len = z ? static_cast<std::size_t>(static_cast<const uint8_t *>(z) - p) : f.chars;
        for (std::size_t k = len; k < f.chars; ++k)
            if (p[k] != 0) return fail(why, "byte %02X after the zero that ends the text", p[k]);
        v->kind = ValueKind::Text;
        v->text = p;
        v->len = len;
        return check_text(l.cp, p, len, why);
    }
    case Type::Text: {
        // Blanks and zeros are both trimmed from the end, so a field of nothing but padding gives
        // an empty text. Blanks inside the text stay.
        std::size_t len = f.chars;
        while (len > 0 && (p[len - 1] == ' ' || p[len - 1] == 0)) --len;
        v->kind = ValueKind::Text;
        v->text = p;
        v->len = len;
        return check_text(l.cp, p, len, why);
    }
    // Nothing is stored in *v for a skipped field.
    case Type::Skip: return true;
    }
    return true;
}

namespace {

// UTF-8 to the code page's bytes at out (at most cap); the count, or -1
// with `why`.
long to_code_page(const qv_layout &l, const uint8_t *s, std::size_t n, uint8_t *out, std::size_t cap, Message *why) {
    // Returns its buffer so that it can stand as an argument of fail, and is called only on the
    // failing paths.
    auto whole = [&](char *t, std::size_t size) {
        cut(std::string_view(reinterpret_cast<const char *>(s), n), t, size);
        return t;
    };
    char t[80];
    std::size_t o = 0;
    for (std::size_t i = 0; i < n;) {
        uint32_t c;
        std::size_t k = utf8_sequence(s + i, n - i, &c);
        // The comma discards the false from fail and returns -1, as a count of 0 is a valid result
        // for an empty text.
        if (k == 0) return fail(why, "'%s' is not valid UTF-8", whole(t, sizeof t)), -1;
        // The cap counts bytes in UTF-8 mode but characters in a code page, where each takes one
        // byte. With a cap of 3, "für" fits in windows-1252 and is refused in UTF-8 mode, where it
        // needs 4. A sequence is copied whole or not at all, so no character is split.
        if (l.cp.utf8_mode) {
            if (o + k > cap) return fail(why, "'%s' is longer than %zu bytes", whole(t, sizeof t), cap), -1;
            std::memcpy(out + o, s + i, k);
            o += k;
        } else {
            int b = encode_code_point(l.cp, c);
            if (b < 0)
                return fail(why, "'%s' has a character U+%04X that %s lacks", whole(t, sizeof t),
                            static_cast<unsigned>(c), l.cp.name),
                       -1;
            if (o == cap) return fail(why, "'%s' is longer than %zu characters", whole(t, sizeof t), cap), -1;
            out[o++] = static_cast<uint8_t>(b);
        }
        i += k;
    }
    return static_cast<long>(o);
}

}  // namespace

// The value's kind must suit the field's type and numbers must already be in range, as neither is
// checked here. On false the bytes at p may be partly written.
bool write_field(const qv_layout &l, const Field &f, const Value &v, uint8_t *p, Message *why) {
    switch (f.type) {
    case Type::Int8:
    case Type::Int16:
    case Type::Int32:
    case Type::Int64:
    case Type::UInt8:
    case Type::UInt16:
    case Type::UInt32:
    case Type::Bool:
    case Type::UInt64:
        store_uint(p, v.kind == ValueKind::UInt ? v.u : static_cast<uint64_t>(v.i), f.size, f.big_endian);
        return true;
    case Type::Real48:
        std::memcpy(p, v.real, 6);
        return true;
    case Type::Float32: {
        // A NaN is written as the quiet NaN of its sign, the one a text keeps.
        float x = static_cast<float>(v.d);
        uint32_t b;
        std::memcpy(&b, &x, 4);
        // The sign is taken from v.d and the payload is dropped; with a payload kept,
        // read_field_full would refuse the field.
        if (std::isnan(v.d)) b = (std::signbit(v.d) ? 0x80000000u : 0u) | 0x7FC00000u;
        store_uint(p, b, 4, f.big_endian);
        return true;
    }
    case Type::Float64: {
        uint64_t b;
        std::memcpy(&b, &v.d, 8);
        if (std::isnan(v.d)) b = (std::signbit(v.d) ? 0x8000000000000000ull : 0u) | 0x7FF8000000000000ull;
        store_uint(p, b, 8, f.big_endian);
        return true;
    }
    case Type::Jd:
        store_uint(p, v.kind == ValueKind::NoDate ? 0u : static_cast<uint32_t>(v.jd), 4, false);
        return true;
    case Type::DbDate:
        if (v.kind == ValueKind::NoDate) {
            std::memset(p, ' ', 8);
        } else {
            qv_short_string s = date::MAKEDBSTRING(v.day, v.month, v.year);
            // The length is tested before the copy, which always takes eight bytes.
            if (s.len != 8) return fail(why, "%04d-%02d-%02d has no eight-digit database form", v.year, v.month, v.day);
            std::memcpy(p, s.text, 8);
        }
        return true;
    case Type::Date:
        // Clearing first makes "no date" a length byte of 0 and leaves zeros after a shorter text,
        // so the same value always gives the same bytes.
        std::memset(p, 0, f.size);
        if (v.kind != ValueKind::NoDate) {
            qv_short_string s = date::MAKEDATESTRING(l.dates, v.day, v.month, v.year);
            // This check keeps the copy below inside the field, which has f.chars bytes after the
            // length byte.
            if (s.len > f.chars)
                return fail(why, "the date text '%.*s' is longer than %zu characters", s.len, s.text, f.chars);
            p[0] = s.len;
            std::memcpy(p + 1, s.text, s.len);
        }
        return true;
    case Type::String: {
        std::memset(p, 0, f.size);
        // The text goes in after the length byte, which is filled last because the count is known
        // only after conversion.
        long n = to_code_page(l, v.text, v.len, p + 1, f.chars, why);
        if (n < 0) return false;
        p[0] = static_cast<uint8_t>(n);
        return true;
    }
    case Type::Chars:
    case Type::Text: {
        // The whole field is padded first and the text laid over it, so nothing needs filling
        // after the conversion.
        std::memset(p, f.type == Type::Text ? ' ' : 0, f.size);
        long n = to_code_page(l, v.text, v.len, p, f.chars, why);
        if (n < 0) return false;
        // Reading stops at the first zero, so a zero inside the text would cut it short or make
        // the field unreadable.
        if (f.type == Type::Chars && std::memchr(p, 0, static_cast<std::size_t>(n)) != nullptr) {
            char t[80];
            cut(std::string_view(reinterpret_cast<const char *>(v.text), v.len), t, sizeof t);
            return fail(why, "'%s' holds a zero character, which ends a chars field", t);
        }
        if (f.type == Type::Text) {
            // The padding is blanks; a text that ends in a blank or a zero
            // would not read back the same.
            if (n > 0 && (p[n - 1] == ' ' || p[n - 1] == 0)) {
                char t[80];
                cut(std::string_view(reinterpret_cast<const char *>(v.text), v.len), t, sizeof t);
                return fail(why, "'%s' ends in a blank or a zero character, which a text field trims", t);
            }
        }
        return true;
    }
    case Type::Skip: std::memset(p, 0, f.size); return true;
    }
    return true;
}

// Gives each type its empty form: blanks for DbDate and Text, zeros for the rest. Date fields read
// back as NoDate and texts as empty, but an integer reads back as a plain 0, with nothing to mark
// it as null.
void write_null(const Field &f, uint8_t *p) {
    std::memset(p, f.type == Type::DbDate || f.type == Type::Text ? ' ' : 0, f.size);
}

}  // namespace qv::records
