// format.cpp - records as lines of text: CSV (RFC 4180, a header line of
// column names) or JSON Lines (one object a line, a repeated field as an
// array).
//
// Each field is read once (field_codec.h) and written straight into the
// caller's buffer: integers two digits at a time, six-byte reals as their
// shortest decimal, floats as the shortest decimal that reads back
// (nan, inf, -inf: JSON strings), Booleans as true/false, dates as ISO
// yyyy-mm-dd (no date: an empty CSV field, JSON null), texts through the
// code page's UTF-8 table, quoted only where CSV or JSON needs it. A bad
// field takes back the record's line (skip, stop) or becomes null. The
// usual records go through a plain pass (below) that writes the same bytes
// with less work per field.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "data/digit_pairs.h"
#include "data/real48_shortest.h"
#include "data/real48_text.h"
#include "data/records/field_codec.h"
#include "data/records/records_api.h"
#include "data/records/text_form.h"

namespace qv::records {
namespace {

// Counts the digits, then writes them from the last, two at a time.
inline char *put_uint(char *p, uint64_t v) {
    if (v < 10) {
        *p = static_cast<char>('0' + v);
        return p + 1;
    }
    int n = 2;
    for (uint64_t t = v; t >= 100; t /= 10) ++n;
    char *end = p + n, *q = end;
    while (v >= 100) {
        uint64_t h = v / 100;
        q -= 2;
        std::memcpy(q, kDigitPairs + 2 * (v - h * 100), 2);
        v = h;
    }
    if (v >= 10) std::memcpy(q - 2, kDigitPairs + 2 * v, 2);
    else q[-1] = static_cast<char>('0' + v);
    return end;
}

inline char *put_int(char *p, int64_t v) {
    if (v < 0) {
        *p++ = '-';
        return put_uint(p, 0u - static_cast<uint64_t>(v));
    }
    return put_uint(p, static_cast<uint64_t>(v));
}

inline char *put2(char *p, int v) {
    std::memcpy(p, kDigitPairs + 2 * v, 2);
    return p + 2;
}

inline char *put_word(char *p, const char *w) {
    std::size_t n = std::strlen(w);
    std::memcpy(p, w, n);
    return p + n;
}

// yyyy-mm-dd, quoted for JSON.
template <bool kJson>
inline char *put_iso(char *p, int d, int m, int y) {
    if (kJson) *p++ = '"';
    p = put2(p, y / 100);
    p = put2(p, y % 100);
    *p++ = '-';
    p = put2(p, m);
    *p++ = '-';
    p = put2(p, d);
    if (kJson) *p++ = '"';
    return p;
}

// yyyy-mm-dd from the eight digits yyyymmdd of a database date, quoted for
// JSON: the ISO date's digits are the field's own.
template <bool kJson>
inline char *put_iso_digits(char *p, const uint8_t *b) {
    if (kJson) *p++ = '"';
    std::memcpy(p, b, 4);
    p[4] = '-';
    std::memcpy(p + 5, b + 4, 2);
    p[7] = '-';
    std::memcpy(p + 8, b + 6, 2);
    p += 10;
    if (kJson) *p++ = '"';
    return p;
}

template <bool kJson>
inline char *put_null(char *p) {
    return kJson ? put_word(p, "null") : p;
}

template <bool kJson>
char *put_float(char *p, double d, bool single) {
    if (std::isnan(d)) return put_word(p, kJson ? (std::signbit(d) ? "\"-nan\"" : "\"nan\"") : (std::signbit(d) ? "-nan" : "nan"));
    if (std::isinf(d)) return put_word(p, kJson ? (d < 0 ? "\"-inf\"" : "\"inf\"") : (d < 0 ? "-inf" : "inf"));
    auto r = single ? std::to_chars(p, p + 48, static_cast<float>(d)) : std::to_chars(p, p + 48, d);
    return r.ptr;
}

// A byte of w equal to c, or a byte of w at 0x80 and above.
constexpr uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
inline uint64_t has_byte(uint64_t w, uint8_t c) {
    uint64_t x = w ^ (kOnes * c);
    return (x - kOnes) & ~x & kHighs;
}
// Eight bytes that CSV writes as they stand: ASCII, no delimiter, quote or
// line break.
inline bool plain_csv(uint64_t w, uint8_t delimiter) {
    return ((w & kHighs) | has_byte(w, delimiter) | has_byte(w, '"') | has_byte(w, '\r') | has_byte(w, '\n')) == 0;
}

// A text's bytes (code page, or UTF-8 in UTF-8 mode) to UTF-8.
inline char *put_char(char *p, const CodePage &cp, uint8_t c) {
    if (cp.utf8_mode) {
        *p = static_cast<char>(c);
        return p + 1;
    }
    return put_utf8(p, cp, c);
}

char *put_json_text(char *p, const uint8_t *s, std::size_t n, const CodePage &cp) {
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
            p = put_char(p, cp, c);
        }
    }
    *p++ = '"';
    return p;
}

// One pass for the usual text, eight plain bytes at a time where it can;
// a delimiter, quote or line break found on the way starts the field
// again, quoted.
char *put_csv_text(char *p, const uint8_t *s, std::size_t n, const CodePage &cp, uint8_t delimiter) {
    char *start = p;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, s + i, 8);
        if (!plain_csv(w, delimiter)) break;
        std::memcpy(p, &w, 8);
        p += 8;
    }
    for (; i < n; ++i) {
        uint8_t c = s[i];
        if (c < 0x80) {
            if (c == delimiter || c == '"' || c == '\r' || c == '\n') goto quoted;
            *p++ = static_cast<char>(c);
        } else {
            p = put_char(p, cp, c);
        }
    }
    return p;
quoted:
    p = start;
    *p++ = '"';
    for (std::size_t k = 0; k < n; ++k) {
        uint8_t c = s[k];
        if (c < 0x80) {
            if (c == '"') *p++ = '"';
            *p++ = static_cast<char>(c);
        } else {
            p = put_char(p, cp, c);
        }
    }
    *p++ = '"';
    return p;
}

// Integers below 10^8 without a branch on their length: the eight digits
// in one word (digit_pairs.h), the leading zeros shifted out (the last
// digit stays), stored whole.
inline char *put_uint8(char *p, uint32_t v) {
    const uint64_t x = eight_digit_values(v);
    const int lead = std::countr_zero(x | uint64_t{1} << 56) / 8;
    const uint64_t text = (x >> (8 * lead)) + kAsciiZeros;
    std::memcpy(p, &text, 8);
    return p + 8 - lead;
}

// Integers below 10^4 (the most of 8- and 16-bit fields) as two digit
// pairs in one 32-bit word, the leading zeros shifted out; five digits
// through put_uint8. x 5243 >> 19 is x / 100 below 10^4.
inline char *put_uint16(char *p, uint32_t v) {
    if (v >= 10000) return put_uint8(p, v);
    const uint32_t hundreds = (v * 5243) >> 19;
    uint16_t first, second;
    std::memcpy(&first, kDigitPairs + 2 * hundreds, 2);
    std::memcpy(&second, kDigitPairs + 2 * (v - 100 * hundreds), 2);
    const int lead = (v < 10) + (v < 100) + (v < 1000);
    const uint32_t text = (first | uint32_t{second} << 16) >> (8 * lead);
    std::memcpy(p, &text, 4);
    return p + 4 - lead;
}

inline char *put_uint_any(char *p, uint64_t v) { return v < 100000000 ? put_uint8(p, static_cast<uint32_t>(v)) : put_uint(p, v); }

// Eight bytes that CSV writes as they stand, by a test that may refuse more
// than it must: no byte below 0x20 (zero, CR, LF among them) or at 0x80 and
// above, no quote, no delimiter.
inline uint64_t not_plain(uint64_t w, uint8_t delimiter) {
    const uint64_t below_space = (w - kOnes * 0x20) & ~w & kHighs;
    return below_space | (w & kHighs) | has_byte(w, '"') | has_byte(w, delimiter);
}
inline bool plain_csv_fast(uint64_t w, uint8_t delimiter) { return not_plain(w, delimiter) == 0; }

// The N bytes of a chars[N] field in CSV when they all pass plain_csv_fast:
// words of eight, the last one overlapping the one before (N >= 8), or
// byte by byte. False, with nothing to keep, otherwise.
inline bool put_plain_chars(char *&p, const uint8_t *b, std::size_t n, uint8_t delimiter) {
    if (n >= 8) {
        uint64_t w;
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            std::memcpy(&w, b + i, 8);
            if (!plain_csv_fast(w, delimiter)) return false;
            std::memcpy(p + i, &w, 8);
        }
        std::memcpy(&w, b + n - 8, 8);
        if (!plain_csv_fast(w, delimiter)) return false;
        std::memcpy(p + n - 8, &w, 8);
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            const uint8_t c = b[i];
            if (c < 0x20 || c >= 0x80 || c == '"' || c == delimiter) return false;
            p[i] = static_cast<char>(c);
        }
    }
    p += n;
    return true;
}

// The same for 8 <= N <= 16: the first and the last eight bytes, tested
// together.
inline bool put_plain_chars16(char *&p, const uint8_t *b, std::size_t n, uint8_t delimiter) {
    uint64_t first, last;
    std::memcpy(&first, b, 8);
    std::memcpy(&last, b + n - 8, 8);
    if ((not_plain(first, delimiter) | not_plain(last, delimiter)) != 0) return false;
    std::memcpy(p, &first, 8);
    std::memcpy(p + n - 8, &last, 8);
    p += n;
    return true;
}

// A database date yyyymmdd whose eight bytes are digits and make a date of
// the calendar; its pairs of digits are read in one word (10 a + b for each
// pair of bytes a, b).
inline bool good_dbdate(const uint8_t *b) {
    uint64_t w;
    std::memcpy(&w, b, 8);
    if ((((w - 0x3030303030303030ULL) | (w + 0x4646464646464646ULL) | w) & kHighs) != 0) return false;
    const uint64_t d = w - 0x3030303030303030ULL;
    const uint64_t pairs = (d * 10 + (d >> 8)) & 0x00FF00FF00FF00FFULL;
    const int year = static_cast<int>(pairs & 0xFF) * 100 + static_cast<int>(pairs >> 16 & 0xFF);
    return date::CHECK_DATE(static_cast<int16_t>(pairs >> 48), static_cast<int16_t>(pairs >> 32 & 0xFF),
                            static_cast<int16_t>(year));
}

template <bool kJson>
char *put_value(char *p, const qv_layout &l, const Field &f, const Value &v, uint8_t delimiter) {
    switch (v.kind) {
    case ValueKind::Int: return put_int(p, v.i);
    case ValueKind::UInt: return put_uint(p, v.u);
    case ValueKind::Real48: return p + data::format_real(v.real, p);
    case ValueKind::Float: return put_float<kJson>(p, v.d, f.type == Type::Float32);
    case ValueKind::Bool: return put_word(p, v.i ? "true" : "false");
    case ValueKind::Date:
        if (f.type == Type::DbDate) {
            return put_iso_digits<kJson>(p, v.text);
        }
        return put_iso<kJson>(p, v.day, v.month, v.year);
    case ValueKind::NoDate: return put_null<kJson>(p);
    case ValueKind::Text:
        return kJson ? put_json_text(p, v.text, v.len, l.cp) : put_csv_text(p, v.text, v.len, l.cp, delimiter);
    }
    return p;
}

// The usual fields read and written in one step, straight from their
// bytes: six-byte reals, little-endian integers, dbdate fields that are
// good and plain chars[N] in CSV. Every other field, and any field that is not plainly good, goes
// through read_field and put_value, which give the same text or the
// message of a bad field.
template <bool kJson>
[[gnu::always_inline]] inline bool put_field(char *&p, const qv_layout &l, const Field &f, const uint8_t *rec,
                                             uint8_t delimiter, Message *why) {
    const uint8_t *b = rec + f.offset;
    switch (f.type) {
    case Type::Real48: {
        // Exponent byte 0 with fraction bits set is the bad zero.
        uint32_t mid;
        std::memcpy(&mid, b + 1, 4);
        if (b[0] == 0 && (mid != 0 || (b[5] & 0x7F) != 0)) break;
        p += data::format_real(b, p);
        return true;
    }
    case Type::UInt8: p = put_uint(p, b[0]); return true;
    case Type::UInt16:
    case Type::UInt32:
    case Type::UInt64:
        if (f.big_endian) break;
        p = put_uint(p, load_uint(b, f.size, false));
        return true;
    case Type::Int8:
    case Type::Int16:
    case Type::Int32:
    case Type::Int64: {
        if (f.big_endian) break;
        const unsigned shift = static_cast<unsigned>(64 - 8 * f.size);
        p = put_int(p, static_cast<int64_t>(load_uint(b, f.size, false) << shift) >> shift);
        return true;
    }
    case Type::DbDate: {
        // Else read_field decides (no date or bad).
        if (!good_dbdate(b)) break;
        p = put_iso_digits<kJson>(p, b);
        return true;
    }
    case Type::Chars: {
        // CSV of a chars[N] field that fills its N bytes with plain ASCII
        // (no zero, delimiter, quote or line break): the bytes as they
        // stand, checked and copied eight at a time. Anything else starts
        // again below.
        if (kJson || !l.cp.complete) break;
        const std::size_t n = f.chars;
        std::size_t i = 0;
        char *q = p;
        for (; i + 8 <= n; i += 8) {
            uint64_t w;
            std::memcpy(&w, b + i, 8);
            if (has_byte(w, 0) != 0 || !plain_csv(w, delimiter)) break;
            std::memcpy(q, &w, 8);
            q += 8;
        }
        for (; i < n; ++i) {
            const uint8_t c = b[i];
            if (c == 0 || c >= 0x80 || c == delimiter || c == '"' || c == '\r' || c == '\n') break;
            *q++ = static_cast<char>(c);
        }
        if (i < n) break;
        p = q;
        return true;
    }
    default: break;
    }
    Value v;
    if (!read_field(l, f, b, &v, why)) return false;
    p = put_value<kJson>(p, l, f, v, delimiter);
    return true;
}

// The plain pass: the columns turned once per call into steps over fixed
// offsets, and each record written by them in one loop (CSV: the delimiter
// after every field and the last one replaced by the line end; JSON: each
// field's key before it).
// A field that is not plainly good (a bad zero, a date that is not one, a
// byte a text must quote or convert) ends the pass for that record, which
// is then written again by the full path with its messages: the bytes are
// the same either way. Every type the steps do not know goes through
// put_field. The output needs no check of its own: format() has made sure
// of the line bound for every record.
// The kinds of step; Chars16 is a chars[8] to chars[16] field.
enum class Step : uint8_t { Real48,
                            UInt8,
                            UInt16,
                            UInt32,
                            UInt64,
                            Int8,
                            Int16,
                            Int32,
                            Int64,
                            DbDate,
                            Chars,
                            Chars16,
                            Other };

struct PlainStep {
    Step step;
    uint32_t offset;
    std::size_t chars;
    const Field *field;
    // JSON: before the value a comma (comma), the key ("\"rate\":", none
    // after an array's first element) and '[' (opens); after it ']' (closes).
    const char *key;
    uint32_t key_size;
    bool comma, opens, closes;
};

constexpr std::size_t kPlainSteps = 64;

Step step_of(const qv_layout &l, const Field &f) {
    if (f.big_endian) return Step::Other;
    switch (f.type) {
    case Type::Real48: return Step::Real48;
    case Type::UInt8: return Step::UInt8;
    case Type::UInt16: return Step::UInt16;
    case Type::UInt32: return Step::UInt32;
    case Type::UInt64: return Step::UInt64;
    case Type::Int8: return Step::Int8;
    case Type::Int16: return Step::Int16;
    case Type::Int32: return Step::Int32;
    case Type::Int64: return Step::Int64;
    case Type::DbDate: return Step::DbDate;
    case Type::Chars: return !l.cp.complete ? Step::Other : f.chars >= 8 && f.chars <= 16 ? Step::Chars16
                                                                                          : Step::Chars;
    default: return Step::Other;
    }
}

// The steps of the layout's columns; 0 when there are none or too many.
std::size_t plain_steps(const qv_layout &l, PlainStep *steps) {
    if (l.plan.empty() || l.plan.size() > kPlainSteps || l.layout.record_size > UINT32_MAX) return 0;
    for (std::size_t c = 0; c < l.plan.size(); ++c) {
        const ColumnPlan &col = l.plan[c];
        const Field &f = *col.field;
        if (col.key.size() > UINT32_MAX) return 0;
        steps[c] = {step_of(l, f), static_cast<uint32_t>(f.offset),
                    f.chars, &f,
                    col.key.data(), static_cast<uint32_t>(col.key.size()),
                    c > 0, col.opens_array,
                    col.closes_array};
    }
    return l.plan.size();
}

template <typename T>
inline T load(const uint8_t *b) {
    T v;
    std::memcpy(&v, b, sizeof v);
    return v;
}

inline char *put_int_any(char *p, int64_t v) {
    *p = '-';
    p += v < 0;
    return put_uint_any(p, v < 0 ? 0u - static_cast<uint64_t>(v) : static_cast<uint64_t>(v));
}

// A field of a type the steps do not write themselves, out of line so that
// the loop below keeps its registers.
// nullptr when the field is not good.
template <bool kJson>
[[gnu::noinline]] char *put_other(char *p, const qv_layout &l, const Field &f, const uint8_t *rec, uint8_t delimiter) {
    Message why;
    return put_field<kJson>(p, l, f, rec, delimiter, &why) ? p : nullptr;
}

// One record by the steps; the end of its line, or nullptr when a field
// needs the full path. In JSON a text is plain without quotes and
// backslashes, which plain_csv_fast tests as it tests a delimiter.
template <bool kJson>
inline char *put_plain_record(char *p, const qv_layout &l, const PlainStep *steps, std::size_t n, const uint8_t *rec,
                              uint8_t delimiter, bool lf) {
    const uint8_t special = kJson ? '\\' : delimiter;
    if (kJson) *p++ = '{';
    for (std::size_t c = 0; c < n; ++c) {
        const PlainStep &st = steps[c];
        const uint8_t *b = rec + st.offset;
        if (kJson) {
            if (st.key_size == 0) {
                *p++ = ',';
            } else {
                *p = ',';
                p += st.comma;
                std::memcpy(p, st.key, st.key_size);
                p += st.key_size;
                *p = '[';
                p += st.opens;
            }
        }
        switch (st.step) {
        case Step::Real48:
            if (b[0] == 0 && ((load<uint32_t>(b + 1) != 0) | ((b[5] & 0x7F) != 0))) return nullptr;
            p += data::shortest_parts::format_real_inline(b, p);
            break;
        case Step::UInt8: p = put_uint16(p, b[0]); break;
        case Step::UInt16: p = put_uint16(p, load<uint16_t>(b)); break;
        case Step::UInt32: p = put_uint_any(p, load<uint32_t>(b)); break;
        case Step::UInt64: p = put_uint_any(p, load<uint64_t>(b)); break;
        case Step::Int8: p = put_int_any(p, static_cast<int8_t>(b[0])); break;
        case Step::Int16: p = put_int_any(p, load<int16_t>(b)); break;
        case Step::Int32: p = put_int_any(p, load<int32_t>(b)); break;
        case Step::Int64: p = put_int_any(p, load<int64_t>(b)); break;
        case Step::DbDate:
            if (!good_dbdate(b)) return nullptr;
            p = put_iso_digits<kJson>(p, b);
            break;
        case Step::Chars:
            if (kJson) *p++ = '"';
            if (!put_plain_chars(p, b, st.chars, special)) return nullptr;
            if (kJson) *p++ = '"';
            break;
        case Step::Chars16:
            if (kJson) *p++ = '"';
            if (!put_plain_chars16(p, b, st.chars, special)) return nullptr;
            if (kJson) *p++ = '"';
            break;
        case Step::Other:
            p = put_other<kJson>(p, l, *st.field, rec, delimiter);
            if (p == nullptr) return nullptr;
            break;
        default: __builtin_unreachable();
        }
        if (kJson) {
            *p = ']';
            p += st.closes;
        } else {
            *p++ = static_cast<char>(delimiter);
        }
    }
    if (kJson) {
        *p++ = '}';
        *p++ = '\n';
    } else if (lf) {
        p[-1] = '\n';
    } else {
        p[-1] = '\r';
        *p++ = '\n';
    }
    return p;
}

std::size_t value_bound(const qv_layout &l, const Field &f, bool json) {
    switch (f.type) {
    case Type::Int8:
    case Type::Int16:
    case Type::Int32:
    case Type::Int64:
    case Type::UInt8:
    case Type::UInt16:
    case Type::UInt32:
    case Type::UInt64: return 21;
    case Type::Real48: return data::kRealTextMax;
    case Type::Float32:
    case Type::Float64: return 32;
    case Type::Bool: return 5;
    case Type::Jd:
    case Type::DbDate:
    case Type::Date: return 12;
    case Type::String:
    case Type::Chars:
    case Type::Text:
        // JSON: \u00XX for a control byte; CSV: a quote doubled; UTF-8:
        // four bytes a byte at most.
        return (l.cp.utf8_mode ? (json ? 6 : 2) : (json ? 6 : 4)) * f.chars + 2;
    case Type::Skip: return 0;
    }
    return 0;
}

template <bool kJson>
qv_data_status format_as(const qv_layout &l, const qv_text_options &o, const uint8_t *records, std::size_t count,
                         uint64_t first_record, char *buffer, std::size_t *length, std::size_t *bad,
                         qv_record_error *error, bool plain) {
    const uint8_t delimiter = static_cast<uint8_t>(o.delimiter);
    const std::size_t size = l.layout.record_size;
    const ColumnPlan *plan = l.plan.data();
    const std::size_t ncols = l.plan.size();
    PlainStep steps[kPlainSteps];
    const std::size_t nsteps = plain ? plain_steps(l, steps) : 0;
    char *p = buffer;
    for (std::size_t r = 0; r < count; ++r) {
        const uint8_t *rec = records + r * size;
        char *start = p;
        if (nsteps != 0) {
            char *end = put_plain_record<kJson>(p, l, steps, nsteps, rec, delimiter, o.lf);
            if (end != nullptr) {
                p = end;
                continue;
            }
        }
        bool record_bad = false;
        if (kJson) *p++ = '{';
        for (std::size_t c = 0; c < ncols; ++c) {
            const ColumnPlan &col = plan[c];
            const Field &f = *col.field;
            if (kJson) {
                if (!col.key.empty()) {
                    if (c > 0) *p++ = ',';
                    std::memcpy(p, col.key.data(), col.key.size());
                    p += col.key.size();
                    if (col.opens_array) *p++ = '[';
                } else {
                    *p++ = ',';
                }
            } else if (c > 0) {
                *p++ = static_cast<char>(delimiter);
            }
            Message why;
            if (!put_field<kJson>(p, l, f, rec, delimiter, &why)) {
                record_error(l, first_record + r, c, 0, why.text, error, o);
                record_bad = true;
                if (o.on_error != QV_ON_ERROR_NULL) break;
                p = put_null<kJson>(p);
            }
            if (kJson && col.closes_array) *p++ = ']';
        }
        if (record_bad) {
            ++*bad;
            if (o.on_error == QV_ON_ERROR_STOP) {
                *length = static_cast<std::size_t>(start - buffer);
                return QV_DATA_RECORD;
            }
            if (o.on_error == QV_ON_ERROR_SKIP) {
                p = start;
                continue;
            }
        }
        if (kJson) {
            *p++ = '}';
            *p++ = '\n';
        } else {
            p = end_line(p, o);
        }
    }
    *length = static_cast<std::size_t>(p - buffer);
    return QV_DATA_OK;
}

}  // namespace

std::size_t line_bound(const qv_layout &l, const qv_text_options *options) {
    const qv_text_options o = text_options(options);
    const bool json = o.format == QV_TEXT_JSONL;
    std::size_t n = 4;
    for (std::size_t i : l.layout.columns) {
        const Field &f = l.layout.fields[i];
        n += value_bound(l, f, json) + 1;
        if (json) n += f.group.size() + 6;
    }
    return n;
}

qv_data_status header(const qv_layout &l, const qv_text_options &o, char *buffer, std::size_t size,
                      std::size_t *length) {
    *length = 0;
    if (!options_valid(o)) return QV_DATA_ARGUMENT;
    if (o.format == QV_TEXT_JSONL || o.no_header) return QV_DATA_OK;
    std::size_t need = 2;
    for (std::size_t i : l.layout.columns) need += l.layout.fields[i].name.size() + 1;
    if (need > size) {
        *length = need;
        return QV_DATA_SPACE;
    }
    char *p = buffer;
    bool first = true;
    for (std::size_t i : l.layout.columns) {
        const Field &f = l.layout.fields[i];
        if (!first) *p++ = o.delimiter;
        first = false;
        std::memcpy(p, f.name.data(), f.name.size());
        p += f.name.size();
    }
    p = end_line(p, o);
    *length = static_cast<std::size_t>(p - buffer);
    return QV_DATA_OK;
}

namespace {

qv_data_status format_with(const qv_layout &l, const qv_text_options &o, const uint8_t *records, std::size_t count,
                           uint64_t first_record, char *buffer, std::size_t size, std::size_t *length,
                           std::size_t *bad, qv_record_error *error, bool plain) {
    std::size_t none = 0;
    if (bad == nullptr) bad = &none;
    clear_error(error);
    if (!options_valid(o)) return QV_DATA_ARGUMENT;
    const std::size_t bound = line_bound(l, &o);
    if (count > 0 && (size / count < bound)) return QV_DATA_SPACE;
    return o.format == QV_TEXT_JSONL
               ? format_as<true>(l, o, records, count, first_record, buffer, length, bad, error, plain)
               : format_as<false>(l, o, records, count, first_record, buffer, length, bad, error, plain);
}

}  // namespace

qv_data_status format(const qv_layout &l, const qv_text_options &o, const uint8_t *records, std::size_t count,
                      uint64_t first_record, char *buffer, std::size_t size, std::size_t *length, std::size_t *bad,
                      qv_record_error *error) {
    return format_with(l, o, records, count, first_record, buffer, size, length, bad, error, true);
}

qv_data_status format_full(const qv_layout &l, const qv_text_options &o, const uint8_t *records, std::size_t count,
                           uint64_t first_record, char *buffer, std::size_t size, std::size_t *length,
                           std::size_t *bad, qv_record_error *error) {
    return format_with(l, o, records, count, first_record, buffer, size, length, bad, error, false);
}

}  // namespace qv::records
