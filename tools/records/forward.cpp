// forward.cpp - one record's fields as text.
//
// Each field is written straight into the output buffer: integers and
// reals as numbers, the three date types as ISO dates yyyy-mm-dd (empty in
// CSV and null in JSON for "no date": day number 0, eight blanks, length
// 0), texts through the code page's UTF-8 table, quoted only when RFC 4180
// or JSON needs it. A field that would not read back to the same bytes
// makes the record bad: the line written so far is taken back.
#include "tools/records/forward.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <qv/qvdate.h>

#include "data/real48_text.h"

namespace qv::records {

using data::classify_real;
using data::format_real;
using data::kRealTextMax;
using data::RealForm;

// Turns one packed binary record into one CSV or JSON line. Forward::record picks the format once,
// then record_as walks the fields in layout order, reads each at its offset and lets the put
// helpers append text at a moving pointer. That pointer runs through the free space at out.end(),
// and the output grows only when advance is called after the last field, so a return through fail
// leaves nothing behind. The helpers check no bounds: they count on max_line() bytes of room being
// there before a record starts.
bool fail(Bad *bad, std::size_t field, const char *format, ...) {
    bad->field = field;
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(bad->message, sizeof bad->message, format, ap);
    va_end(ap);
    return false;
}

namespace {

inline uint16_t u16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// Built byte by byte, lowest first, so the field may sit at an odd offset and the host's byte
// order does not matter. Widening before the shift keeps p[3] << 24 out of the sign bit of an int.
inline uint32_t u32(const uint8_t *p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Counts the digits, then writes them from the last, two at a time.
inline char *put_uint(char *p, uint32_t v) {
    if (v < 10) {
        *p = static_cast<char>('0' + v);
        return p + 1;
    }
    // For 12345 the count ends at 5; the loop below writes 45, then 23, and leaves the single
    // digit 1 for the last line.
    int n = 2;
    for (uint32_t t = v; t >= 100; t /= 10) ++n;
    char *end = p + n, *q = end;
    while (v >= 100) {
        uint32_t h = v / 100;
        q -= 2;
        std::memcpy(q, kDigitPairs + 2 * (v - h * 100), 2);
        v = h;
    }
    if (v >= 10) std::memcpy(q - 2, kDigitPairs + 2 * v, 2);
    else q[-1] = static_cast<char>('0' + v);
    return end;
}

inline char *put_int(char *p, int32_t v) {
    if (v < 0) {
        *p++ = '-';
        // Negating as unsigned keeps the lowest value defined: -2147483648 becomes 2147483648,
        // which an int32_t could not hold.
        return put_uint(p, 0u - static_cast<uint32_t>(v));
    }
    return put_uint(p, static_cast<uint32_t>(v));
}

// Takes 0 to 99 only; the leading zero stays, so 7 gives 07.
inline char *put2(char *p, int v) {
    p[0] = static_cast<char>('0' + v / 10);
    p[1] = static_cast<char>('0' + v % 10);
    return p + 2;
}

// yyyy-mm-dd, quoted for JSON.
template <bool kJson>
inline char *put_iso(char *p, int d, int m, int y) {
    if (kJson) *p++ = '"';
    // The year goes out as two pairs, 1987 as 19 and 87, so it must lie in 0 to 9999.
    p = put2(p, y / 100);
    p = put2(p, y % 100);
    *p++ = '-';
    p = put2(p, m);
    *p++ = '-';
    p = put2(p, d);
    if (kJson) *p++ = '"';
    return p;
}

template <bool kJson>
inline char *put_no_date(char *p) {
    if (kJson) {
        std::memcpy(p, "null", 4);
        p += 4;
    }
    return p;
}

// A byte of w equal to c, or a byte of w at 0x80 and above.
constexpr uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
inline uint64_t has_byte(uint64_t w, uint8_t c) {
    // The xor turns a matching byte into 0, and subtracting 1 from that sets its top bit. The ~x
    // term drops bytes whose top bit was already set. Only zero or non-zero counts in the result,
    // since a borrow out of a match can also mark the byte above it.
    uint64_t x = w ^ (kOnes * c);
    return (x - kOnes) & ~x & kHighs;
}
// Eight bytes that CSV writes as they stand: ASCII, no comma, quote or
// line break.
inline bool plain_csv(uint64_t w) {
    return ((w & kHighs) | has_byte(w, ',') | has_byte(w, '"') | has_byte(w, '\r') | has_byte(w, '\n')) == 0;
}

// Text bytes through the code page, quoted as the format needs.
template <bool kJson>
char *put_text(char *p, const uint8_t *s, std::size_t n, const CodePage &cp) {
    if (kJson) {
        *p++ = '"';
        for (std::size_t i = 0; i < n; ++i) {
            uint8_t c = s[i];
            if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
                *p++ = static_cast<char>(c);
            } else if (c == '"' || c == '\\') {
                *p++ = '\\';
                *p++ = static_cast<char>(c);
            } else if (c == '\n' || c == '\r' || c == '\t') {
                *p++ = '\\';
                *p++ = c == '\n' ? 'n' : c == '\r' ? 'r'
                                                   : 't';
            } else if (c < 0x20) {
                static const char kHex[] = "0123456789abcdef";
                std::memcpy(p, "\\u00", 4);
                p[4] = kHex[c >> 4];
                p[5] = kHex[c & 15];
                p += 6;
            } else {
                p = put_utf8(p, cp, c);
            }
        }
        *p++ = '"';
        return p;
    }
    // One pass for the usual text, eight plain bytes at a time where it
    // can; a comma, quote or line break found on the way starts the field
    // again, quoted.
    char *start = p;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, s + i, 8);
        // Leaves i at the start of the block that failed the test, so the byte loop below goes
        // through those eight bytes again, as well as any tail shorter than eight.
        if (!plain_csv(w)) break;
        std::memcpy(p, &w, 8);
        p += 8;
    }
    for (; i < n; ++i) {
        uint8_t c = s[i];
        if (c < 0x80) {
            if (c == ',' || c == '"' || c == '\r' || c == '\n') goto quoted;
            *p++ = static_cast<char>(c);
        } else {
            p = put_utf8(p, cp, c);
        }
    }
    return p;
quoted:
    // Drops the unquoted attempt by overwriting it from the field's first byte. Inside quotes a
    // comma or line break stands as it is and only the quote is doubled: a"b becomes "a""b".
    p = start;
    *p++ = '"';
    for (std::size_t i = 0; i < n; ++i) {
        uint8_t c = s[i];
        if (c < 0x80) {
            if (c == '"') *p++ = '"';
            *p++ = static_cast<char>(c);
        } else {
            p = put_utf8(p, cp, c);
        }
    }
    *p++ = '"';
    return p;
}

// Bytes as printable text for a message: C escapes for the rest.
void shown(const uint8_t *s, std::size_t n, char *dst, std::size_t cap) {
    std::size_t o = 0;
    // An escape takes four characters and the final zero one, hence the 5. Text that does not fit
    // is cut off, never split inside an escape. Eight escaped bytes need 33, which fits the 40
    // given for a dbdate.
    for (std::size_t i = 0; i < n && o + 5 < cap; ++i) {
        uint8_t c = s[i];
        if (c >= 0x20 && c < 0x7F && c != '\'' && c != '\\') dst[o++] = static_cast<char>(c);
        else o += static_cast<std::size_t>(std::snprintf(dst + o, cap - o, "\\x%02X", c));
    }
    dst[o] = '\0';
}

std::size_t max_text(const Field &f, bool json) {
    switch (f.type) {
    case Type::Int8:
    case Type::Int16:
    case Type::Int32:
    case Type::UInt8:
    case Type::UInt16:
    case Type::UInt32: return 11;
    case Type::Real48: return kRealTextMax;
    case Type::Jd:
    case Type::DbDate:
    case Type::Date: return 12;
    case Type::String:
    case Type::Chars: return (json ? 6 : 3) * f.chars + 2;
    case Type::Skip: return 0;
    }
    return 0;
}

}  // namespace

// Layout and code page are kept by reference, so both must outlive this object. The layout must
// not change afterwards either, because max_line_ is worked out only here.
Forward::Forward(const Layout &layout, const CodePage &cp, bool json)
    : layout_(layout), cp_(cp), json_(json) {
    max_line_ = 4;
    // The 6 covers the comma and, in JSON, the two quotes and colon around the name; the 4 above
    // covers the braces and line end.
    for (const Field &f : layout.fields) max_line_ += max_text(f, json) + f.name.size() + 6;
}

void Forward::header(TextOut &out) const {
    if (json_) return;
    bool first = true;
    for (const Field &f : layout_.fields) {
        // record_as leaves out the same fields, which keeps the header's columns in step with the
        // values.
        if (f.type == Type::Skip) continue;
        if (!first) out.put(',');
        first = false;
        // Names need no quoting here or as JSON keys, since the layout parser accepts only
        // letters, digits and underscores.
        out.write(f.name.data(), f.name.size());
    }
    out.write("\r\n", 2);
}

bool Forward::record(const uint8_t *rec, TextOut &out, Bad *bad) const {
    return json_ ? record_as<true>(rec, out, bad) : record_as<false>(rec, out, bad);
}

template <bool kJson>
bool Forward::record_as(const uint8_t *rec, TextOut &out, Bad *bad) const {
    char *start = out.end();
    char *p = start;
    bool first = true;
    if (kJson) *p++ = '{';
    const std::size_t nfields = layout_.fields.size();
    // i counts skipped fields too, because Bad::field is an index into the full field list.
    for (std::size_t i = 0; i < nfields; ++i) {
        const Field &f = layout_.fields[i];
        const uint8_t *v = rec + f.offset;
        if (f.type == Type::Skip) continue;
        if (!first) *p++ = ',';
        first = false;
        if (kJson) {
            *p++ = '"';
            std::memcpy(p, f.name.data(), f.name.size());
            p += f.name.size();
            *p++ = '"';
            *p++ = ':';
        }
        switch (f.type) {
        // Integers need no check, as each bit pattern has its own decimal text. The cast decides
        // the sign: byte FF is -1 as int8 and 255 as uint8.
        case Type::Int8: p = put_int(p, static_cast<int8_t>(v[0])); break;
        case Type::Int16: p = put_int(p, static_cast<int16_t>(u16(v))); break;
        case Type::Int32: p = put_int(p, static_cast<int32_t>(u32(v))); break;
        case Type::UInt8: p = put_uint(p, v[0]); break;
        case Type::UInt16: p = put_uint(p, u16(v)); break;
        case Type::UInt32: p = put_uint(p, u32(v)); break;
        case Type::Real48:
            // Such a value would print as a plain zero, and its fraction bytes would be lost on
            // the way back.
            if (classify_real(v) == RealForm::OddZero)
                return fail(bad, i, "a zero with a non-zero fraction (bytes %02X %02X %02X %02X %02X %02X)",
                            v[0], v[1], v[2], v[3], v[4], v[5]);
            p += format_real(v, p);
            break;
        case Type::Jd: {
            auto jd = static_cast<int32_t>(u32(v));
            // Zero has to be caught before the calendar check, as it stands for "no date" and not
            // for a day.
            if (jd == 0) {
                p = put_no_date<kJson>(p);
                break;
            }
            if (!CHECK_JD(jd)) return fail(bad, i, "day number %ld is outside the calendar", static_cast<long>(jd));
            int16_t d, m, y;
            JD_DATE(jd, &d, &m, &y);
            p = put_iso<kJson>(p, d, m, y);
            break;
        }
        case Type::DbDate: {
            uint64_t w;
            std::memcpy(&w, v, 8);
            if (w == 0x2020202020202020ULL) {  // eight blanks
                p = put_no_date<kJson>(p);
                break;
            }
            // All eight bytes '0'..'9': none below 0x30, none above 0x39.
            bool digits =
                (((w - 0x3030303030303030ULL) | (w + 0x4646464646464646ULL) | w) & 0x8080808080808080ULL) == 0;
            // These stay 0 when a byte is not a digit; the test below then fails on !digits before
            // CHECK_DATE is called. With four digits the year is at most 9999, so the int16_t
            // casts lose nothing.
            int y = 0, m = 0, d = 0;
            if (digits) {
                y = (v[0] - '0') * 1000 + (v[1] - '0') * 100 + (v[2] - '0') * 10 + (v[3] - '0');
                m = (v[4] - '0') * 10 + (v[5] - '0');
                d = (v[6] - '0') * 10 + (v[7] - '0');
            }
            if (!digits || !CHECK_DATE(static_cast<int16_t>(d), static_cast<int16_t>(m), static_cast<int16_t>(y))) {
                char s[40];
                shown(v, 8, s, sizeof s);
                return fail(bad, i, "'%s' is not a valid date yyyymmdd", s);
            }
            // The digits are the ISO date's own: yyyy-mm-dd from yyyymmdd.
            if (kJson) *p++ = '"';
            std::memcpy(p, v, 4);
            p[4] = '-';
            std::memcpy(p + 5, v + 4, 2);
            p[7] = '-';
            std::memcpy(p + 8, v + 6, 2);
            p += 10;
            if (kJson) *p++ = '"';
            break;
        }
        case Type::Date: {
            std::size_t len = v[0];
            // A length above the declared count would read into the next field: date[10] has room
            // for 10 characters after its length byte.
            if (len > f.chars) return fail(bad, i, "length byte %zu beyond %zu", len, f.chars);
            if (len == 0) {
                p = put_no_date<kJson>(p);
                break;
            }
            qv_short_string text;
            text.len = static_cast<uint8_t>(len);
            std::memcpy(text.text, v + 1, len);
            int16_t d = 0, m = 0, y = 0;
            char s[80];
            if (!GETDATUM(&text, &d, &m, &y)) {
                shown(v + 1, len, s, sizeof s);
                return fail(bad, i, "'%s' is not a valid date", s);
            }
            // Parsing alone is not enough, since the ISO text keeps only day, month and year. The
            // date is therefore formatted again and must match the stored text in length and in
            // each byte, or the original spelling could not be restored.
            qv_short_string back = MAKEDATESTRING(d, m, y);
            if (back.len != len || std::memcmp(back.text, text.text, len) != 0) {
                char b[80];
                shown(v + 1, len, s, sizeof s);
                shown(reinterpret_cast<const uint8_t *>(back.text), back.len, b, sizeof b);
                return fail(bad, i, "'%s' is a valid date but not in the form '%s' it would be written back as", s, b);
            }
            p = put_iso<kJson>(p, d, m, y);
            break;
        }
        case Type::String: {
            std::size_t len = v[0];
            if (len > f.chars) return fail(bad, i, "length byte %zu beyond %zu", len, f.chars);
            p = put_text<kJson>(p, v + 1, len, cp_);
            break;
        }
        case Type::Chars: {
            // The text ends at the first zero byte, or fills the whole field if there is none. In
            // chars[5], A B 0 0 0 gives AB, while A B 0 C 0 is refused because the C would vanish
            // from the output.
            const void *z = std::memchr(v, 0, f.chars);
            std::size_t len = z ? static_cast<std::size_t>(static_cast<const uint8_t *>(z) - v) : f.chars;
            for (std::size_t k = len; k < f.chars; ++k)
                if (v[k] != 0) return fail(bad, i, "byte %02X after the zero that ends the text", v[k]);
            p = put_text<kJson>(p, v, len, cp_);
            break;
        }
        case Type::Skip: break;
        }
    }
    if (kJson) {
        *p++ = '}';
        *p++ = '\n';
    } else {
        *p++ = '\r';
        *p++ = '\n';
    }
    // Only now does the line become part of the output; each earlier return false leaves the end
    // where it was.
    out.advance(static_cast<std::size_t>(p - start));
    return true;
}

}  // namespace qv::records
