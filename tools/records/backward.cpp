// backward.cpp - one record of text to its bytes.
//
// The exact inverse of forward.cpp for everything it writes: integers by
// strict decimal text in the type's range, reals through parse_real, ISO
// dates through the date library's own day number, database and short-date
// forms, texts from UTF-8 through the code page.
#include "tools/records/backward.h"

#include <cstdio>
#include <cstring>

#include <qv/qvdate.h>

#include "data/real48_text.h"

namespace qv::records {

using data::parse_real;
using data::ParseStatus;

namespace {

// The text cut for a message.
std::string cut(std::string_view s) { return std::string(s.substr(0, 60)) + (s.size() > 60 ? "..." : ""); }

// Takes an optional minus and then digits alone: a plus sign, a blank or an empty text is refused,
// while leading zeros pass. *out is written on success only.
bool parse_integer(std::string_view s, long long lo, long long hi, long long *out) {
    std::size_t i = 0;
    bool neg = false;
    if (i < s.size() && s[i] == '-') neg = true, ++i;
    // Eleven digits at most keep v below 10^11, far inside long long, so the loop below needs no
    // overflow test. The widest range here, up to 4294967295, needs ten.
    if (i == s.size() || s.size() - i > 11) return false;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    if (neg) v = -v;
    // The sign is applied before the range test, so "-128" becomes 128, then -128, and passes for
    // lo = -128, whereas "128" fails for hi = 127.
    if (v < lo || v > hi) return false;
    *out = v;
    return true;
}

// yyyy-mm-dd, a valid date of the calendar.
bool parse_iso(std::string_view s, int16_t *d, int16_t *m, int16_t *y) {
    // The fixed length comes first: it makes the indexes 4 and 7 here, and those of the loops
    // below, valid.
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    int v[3] = {0, 0, 0};
    // Start and length of year, month and day: "2024-02-29" gives v = {2024, 2, 29}. Four digits
    // reach 9999 at most, so the casts to int16_t below lose nothing.
    const int from[3] = {0, 5, 8}, len[3] = {4, 2, 2};
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < len[k]; ++c) {
            char ch = s[static_cast<std::size_t>(from[k] + c)];
            if (ch < '0' || ch > '9') return false;
            v[k] = v[k] * 10 + (ch - '0');
        }
    *y = static_cast<int16_t>(v[0]);
    *m = static_cast<int16_t>(v[1]);
    *d = static_cast<int16_t>(v[2]);
    // Digits in the right places may still be no date, as in 2023-02-30; the date library decides
    // that. The outputs are already set when this fails, so a caller must look at the result
    // first.
    return CHECK_DATE(*d, *m, *y) != 0;
}

// Strict UTF-8 to the code page; the byte count, or -1 (with `why`).
long to_code_page(std::string_view s, const CodePage &cp, uint8_t *out, std::size_t cap, std::string *why) {
    // i walks the UTF-8 bytes and n the bytes written, one for a character. On failure the bytes
    // already stored in out stay there.
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size();) {
        auto c0 = static_cast<unsigned char>(s[i]);
        uint32_t c;
        std::size_t len;
        // A lead byte gives the length and the top bits. C0 and C1 could only begin overlong
        // forms, 80..BF only continue a character, and F5..FF lie beyond Unicode, so these all
        // reach the last branch.
        if (c0 < 0x80) c = c0, len = 1;
        else if (c0 >= 0xC2 && c0 < 0xE0) c = c0 & 0x1Fu, len = 2;
        else if (c0 >= 0xE0 && c0 < 0xF0) c = c0 & 0x0Fu, len = 3;
        else if (c0 >= 0xF0 && c0 < 0xF5) c = c0 & 0x07u, len = 4;
        else {
            *why = "is not valid UTF-8";
            return -1;
        }
        // A sequence cut off by the end of the text is refused before its continuation bytes are
        // read.
        if (i + len > s.size()) {
            *why = "is not valid UTF-8";
            return -1;
        }
        for (std::size_t k = 1; k < len; ++k) {
            auto ck = static_cast<unsigned char>(s[i + k]);
            if ((ck & 0xC0) != 0x80) {
                *why = "is not valid UTF-8";
                return -1;
            }
            // Six more bits from a continuation byte: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            c = c << 6 | (ck & 0x3Fu);
        }
        // Refuses overlong three- and four-byte forms, surrogates and values above 10FFFF.
        // Two-byte forms need no test, since a lead of C2 or more gives at least 0x80.
        if ((len == 3 && (c < 0x800 || (c >= 0xD800 && c < 0xE000))) || (len == 4 && (c < 0x10000 || c > 0x10FFFF))) {
            *why = "is not valid UTF-8";
            return -1;
        }
        int b = encode_code_point(cp, c);
        if (b < 0) {
            char msg[80];
            std::snprintf(msg, sizeof msg, "has a character U+%04X that %s lacks", static_cast<unsigned>(c), cp.name);
            *why = msg;
            return -1;
        }
        // Tested only when another character is at hand, so a text of exactly cap characters
        // passes and out[cap] is not written.
        if (n == cap) {
            char msg[80];
            std::snprintf(msg, sizeof msg, "is longer than %zu characters", cap);
            *why = msg;
            return -1;
        }
        out[n++] = static_cast<uint8_t>(b);
        i += len;
    }
    return static_cast<long>(n);
}

// Stores the low `size` bytes, least significant first, whatever the host's byte order: 0x0102 in
// two bytes is 02 01.
void put_u(uint8_t *out, uint32_t v, std::size_t size) {
    for (std::size_t k = 0; k < size; ++k) out[k] = static_cast<uint8_t>(v >> (8 * k));
}

}  // namespace

// k counts the shown fields, skips left out, and runs on after a mismatch. The header passes when
// every name agrees in its place and no column is left over.
bool Backward::check_header(const InRecord &header, std::string *error) const {
    std::size_t k = 0;
    bool ok = true;
    for (const Field &f : layout_.fields) {
        if (f.type == Type::Skip) continue;
        if (k >= header.values.size() || header.values[k].text != f.name) ok = false;
        ++k;
    }
    if (ok && k == header.values.size()) return true;
    std::string want;
    for (const Field &f : layout_.fields)
        if (f.type != Type::Skip) want += (want.empty() ? "" : ",") + f.name;
    *error = "the header line is not the layout's field names " + want;
    return false;
}

// Converts one value into the bytes at out, which must have room for the field. Text is accepted
// for numbers and for texts alike; String serves texts and dates only, Number only numeric fields.
bool Backward::field(std::size_t i, const Value &v, uint8_t *out, Bad *bad) const {
    const Field &f = layout_.fields[i];
    const bool text_kind = v.kind == ValueKind::Text || v.kind == ValueKind::String;
    const bool number_kind = v.kind == ValueKind::Text || v.kind == ValueKind::Number;
    // Null and the empty text both mean "no date"; the date cases then skip parsing and leave d, m
    // and y at 0.
    const bool no_date = v.kind == ValueKind::Null || (text_kind && v.text.empty());
    switch (f.type) {
    case Type::Int8:
    case Type::Int16:
    case Type::Int32:
    case Type::UInt8:
    case Type::UInt16:
    case Type::UInt32: {
        static const long long kLo[] = {-128, -32768, -2147483648LL, 0, 0, 0};
        static const long long kHi[] = {127, 32767, 2147483647LL, 255, 65535, 4294967295LL};
        // The type's distance from Int8 indexes both tables, so the enumeration must keep these
        // six types together in the order of the case labels.
        int t = static_cast<int>(f.type) - static_cast<int>(Type::Int8);
        long long n;
        if (!number_kind || !parse_integer(v.text, kLo[t], kHi[t], &n))
            return fail(bad, i, "'%s' is not an integer in %lld..%lld", cut(v.text).c_str(), kLo[t], kHi[t]);
        // The conversion to unsigned keeps the two's complement bits: -2 in an int16 becomes
        // FFFFFFFE, of which FE FF is stored.
        put_u(out, static_cast<uint32_t>(n), f.size);
        return true;
    }
    case Type::Real48: {
        ParseStatus st = number_kind ? parse_real(v.text, out) : ParseStatus::NotANumber;
        if (st == ParseStatus::NotANumber)
            return fail(bad, i, "'%s' is not a decimal number", cut(v.text).c_str());
        if (st == ParseStatus::OutOfRange)
            return fail(bad, i, "'%s' is beyond the 48-bit real's range", cut(v.text).c_str());
        return true;
    }
    case Type::Jd:
    case Type::DbDate:
    case Type::Date: {
        int16_t d = 0, m = 0, y = 0;
        if (!no_date && !(text_kind && parse_iso(v.text, &d, &m, &y)))
            return fail(bad, i, "'%s' is not a valid date yyyy-mm-dd", cut(v.text).c_str());
        if (f.type == Type::Jd) {
            put_u(out, no_date ? 0u : static_cast<uint32_t>(DATE_JD(d, m, y)), 4);
        } else if (f.type == Type::DbDate) {
            if (no_date) {
                std::memset(out, ' ', 8);
            } else {
                qv_short_string s = MAKEDBSTRING(d, m, y);
                // The copy below takes eight bytes, so another length must be refused first.
                if (s.len != 8) return fail(bad, i, "'%s' has no eight-digit database form", cut(v.text).c_str());
                std::memcpy(out, s.text, 8);
            }
        } else {
            // Clearing the whole field gives the zero length of "no date" and the zeros after a
            // shorter date text in one step.
            std::memset(out, 0, f.size);
            if (!no_date) {
                qv_short_string s = MAKEDATESTRING(d, m, y);
                if (s.len > f.chars)
                    return fail(bad, i, "the date text '%.*s' is longer than %zu characters", s.len, s.text, f.chars);
                out[0] = s.len;
                std::memcpy(out + 1, s.text, s.len);
            }
        }
        return true;
    }
    case Type::String:
    case Type::Chars: {
        if (!text_kind) return fail(bad, i, "'%s' is not a text", cut(v.text).c_str());
        bool counted = f.type == Type::String;
        std::memset(out, 0, f.size);
        std::string why;
        // A string's text begins after its length byte, a chars text at the field's first byte.
        // The limit is the field's character count in both cases.
        long n = to_code_page(v.text, cp_, out + (counted ? 1 : 0), f.chars, &why);
        if (n < 0) return fail(bad, i, "'%s' %s", cut(v.text).c_str(), why.c_str());
        if (counted) {
            // The length byte can be set only now, since a UTF-8 text may have more bytes than
            // characters.
            out[0] = static_cast<uint8_t>(n);
        } else if (std::memchr(out, 0, static_cast<std::size_t>(n)) != nullptr) {
            return fail(bad, i, "'%s' holds a zero character, which ends a chars field", cut(v.text).c_str());
        }
        return true;
    }
    case Type::Skip:
        std::memset(out, 0, f.size);
        return true;
    }
    return true;
}

// Walks the layout and finds a value for each shown field, by name or by position. It stops at the
// first bad field, with the fields before it already written to rec.
bool Backward::record(const InRecord &in, uint8_t *rec, Bad *bad) const {
    // A record with neither names nor values counts as named, so its first shown field is reported
    // simply as missing, without a count of the line's fields.
    const bool by_name = !in.names.empty() || in.values.empty();
    std::size_t shown = 0;
    for (std::size_t i = 0; i < layout_.fields.size(); ++i) {
        const Field &f = layout_.fields[i];
        uint8_t *out = rec + f.offset;
        if (f.type == Type::Skip) {
            std::memset(out, 0, f.size);
            continue;
        }
        const Value *v = nullptr;
        if (by_name) {
            for (std::size_t k = 0; k < in.names.size(); ++k) {
                // The search starts at the place the field would have in layout order and wraps
                // around. With names b, a and fields a, b, field a is tried at 0, then found at 1.
                std::size_t at = (shown + k) % in.names.size();  // in order: found at once
                if (in.names[at] == f.name) {
                    v = &in.values[at];
                    break;
                }
            }
            if (v == nullptr) return fail(bad, i, "missing");
        } else {
            if (shown >= in.values.size()) return fail(bad, i, "missing: the line has %zu fields", in.values.size());
            v = &in.values[shown];
        }
        ++shown;
        if (!field(i, *v, out, bad)) return false;
    }
    // Every shown field has its value here, so a surplus means values that no field took, such as
    // an unknown or repeated name. The field index is set one past the last, as no single field is
    // at fault.
    if (in.values.size() != shown) {
        bad->field = layout_.fields.size();
        std::snprintf(bad->message, sizeof bad->message, "%zu values for the layout's %zu fields",
                      in.values.size(), shown);
        return false;
    }
    return true;
}

}  // namespace qv::records
