// codepage.cpp - building the tables of a code page: windows-1252 and
// latin-1 from the bytes 80..9F of windows-1252 (the rest of both is
// latin-1), the other single-byte pages by asking iconv for each byte once.
#include "data/records/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace qv::records {
namespace {

// Fills a CodePage that maps both ways between single bytes and Unicode, and offers the lookup
// from code point to byte and a strict UTF-8 reader. make_code_page clears the structure and picks
// a source by name; set_byte then enters the characters one at a time. For single-byte pages
// finish must run last, since it derives the completeness flag and the sorted reverse table from
// those entries. encode_code_point searches that table, so it needs a finished page; utf8_sequence
// uses no page at all.
const uint16_t kWindows1252High[32] = {
    0x20AC,
    0x0081,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x008D,
    0x017D,
    0x008F,
    0x0090,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x009D,
    0x017E,
    0x0178,
};

// The caller passes a valid code point, as no range check is made here. For example, 0x20AC takes
// the three-byte branch and gives E2 82 AC, length 3.
void set_byte(CodePage *cp, int b, uint32_t c) {
    cp->code_point[b] = c;
    char *u = cp->utf8[b];
    if (c < 0x80) {
        u[0] = static_cast<char>(c);
        cp->utf8_len[b] = 1;
    } else if (c < 0x800) {
        u[0] = static_cast<char>(0xC0 | (c >> 6));
        u[1] = static_cast<char>(0x80 | (c & 0x3F));
        cp->utf8_len[b] = 2;
    } else if (c < 0x10000) {
        u[0] = static_cast<char>(0xE0 | (c >> 12));
        u[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        u[2] = static_cast<char>(0x80 | (c & 0x3F));
        cp->utf8_len[b] = 3;
    } else {
        u[0] = static_cast<char>(0xF0 | (c >> 18));
        u[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        u[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        u[3] = static_cast<char>(0x80 | (c & 0x3F));
        cp->utf8_len[b] = 4;
    }
}

// A length of 0 marks a byte without a character: one such byte clears complete, and those from
// 0x80 up stay out of the reverse table. At most 128 entries arise, which fits both back and its
// 8-bit count.
void finish(CodePage *cp) {
    cp->back_count = 0;
    cp->complete = true;
    for (int b = 0; b < 256; ++b) cp->complete = cp->complete && cp->utf8_len[b] != 0;
    for (int b = 0x80; b < 0x100; ++b)
        if (cp->utf8_len[b] != 0) cp->back[cp->back_count++] = {cp->code_point[b], static_cast<uint8_t>(b)};
    // Stability matters when two bytes share a code point: they stay in byte order, so the
    // lower_bound in encode_code_point finds the lowest byte.
    std::stable_sort(cp->back, cp->back + cp->back_count,
                     [](const CodePage::Back &a, const CodePage::Back &b) { return a.code_point < b.code_point; });
}

// Only a is lowered, so b must be given in lower case. The final test requires both to end
// together: "cp125" does not match "cp1252".
bool same_name(std::string_view a, const char *b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return i == a.size() && b[i] == '\0';
}

bool any_of(std::string_view name, std::initializer_list<const char *> names) {
    for (const char *n : names)
        if (same_name(name, n)) return true;
    return false;
}

// Each byte through iconv to UTF-32; a byte that iconv rejects has no
// character. A byte that starts a longer sequence means the page is not
// a single-byte one.
bool from_iconv(const char *iconv_name, CodePage *cp, std::string *error) {
    // Naming the byte order keeps iconv from putting a byte order mark first, so four bytes of
    // output mean exactly one character.
    iconv_t cd = iconv_open("UTF-32LE", iconv_name);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        *error = "unknown code page '" + std::string(cp->name) + "'";
        return false;
    }
    bool ok = true;
    for (int b = 0; b < 256 && ok; ++b) {
        // Returns the converter to its initial state, so that nothing left by the previous byte
        // affects this one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char in = static_cast<char>(b), out[16];
        char *ip = &in, *op = out;
        std::size_t il = 1, ol = sizeof out;
        std::size_t r = iconv(cd, &ip, &il, &op, &ol);
        std::size_t produced = sizeof out - ol;
        // EINVAL is iconv's report of an incomplete sequence at the end of the input, here a lead
        // byte on its own.
        if (r == static_cast<std::size_t>(-1) && errno == EINVAL) {
            *error = "'" + std::string(cp->name) + "' is not a single-byte code page";
            ok = false;
        } else if (r != static_cast<std::size_t>(-1) && produced == 4) {
            uint32_t c = static_cast<uint8_t>(out[0]) | static_cast<uint32_t>(static_cast<uint8_t>(out[1])) << 8 |
                         static_cast<uint32_t>(static_cast<uint8_t>(out[2])) << 16 |
                         static_cast<uint32_t>(static_cast<uint8_t>(out[3])) << 24;
            // encode_code_point returns values below 0x80 without a lookup, so a page that maps
            // them differently is refused.
            if (b < 0x80 && c != static_cast<uint32_t>(b)) {
                *error = "'" + std::string(cp->name) + "' does not keep ASCII as it is";
                ok = false;
            } else {
                set_byte(cp, b, c);
            }
        } else {
            cp->utf8_len[b] = 0;  // no character (or more than one)
        }
    }
    iconv_close(cd);
    return ok;
}

}  // namespace

bool make_code_page(std::string_view name, CodePage *cp, std::string *error) {
    *cp = CodePage{};
    // The last byte of name stays zero from the clearing above and ends the string; 31 characters
    // fit, and 32 are refused below.
    std::size_t n = std::min(name.size(), sizeof cp->name - 1);
    for (std::size_t i = 0; i < n; ++i) cp->name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    if (name.size() >= sizeof cp->name || name.empty()) {
        *error = "unknown code page '" + std::string(name.substr(0, 40)) + "'";
        return false;
    }
    const bool windows = any_of(name, {"windows-1252", "cp1252"});
    if (windows || any_of(name, {"latin-1", "latin1", "iso-8859-1", "iso8859-1"})) {
        std::strcpy(cp->name, windows ? "windows-1252" : "latin-1");
        for (int b = 0; b < 256; ++b)
            set_byte(cp, b, (windows && b >= 0x80 && b < 0xA0) ? kWindows1252High[b - 0x80] : static_cast<uint32_t>(b));
        finish(cp);
        return true;
    }
    // finish is not called here: complete stays false and the reverse table empty, so
    // encode_code_point gives -1 from 0x80 up.
    if (any_of(name, {"utf-8", "utf8"})) {
        std::strcpy(cp->name, "utf-8");
        cp->utf8_mode = true;
        for (int b = 0; b < 0x80; ++b) set_byte(cp, b, static_cast<uint32_t>(b));
        return true;
    }
    // Only names of letters, digits, '-', '_', '.' and ':' go to iconv.
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.' && c != ':') {
            *error = "unknown code page '" + std::string(name) + "'";
            return false;
        }
    // A string_view need not end in a zero byte, which iconv_open requires.
    std::string iconv_name(name);
    if (!from_iconv(iconv_name.c_str(), cp, error)) return false;
    finish(cp);
    return true;
}

int encode_code_point(const CodePage &cp, uint32_t c) {
    if (c < 0x80) return static_cast<int>(c);
    const CodePage::Back *b = std::lower_bound(
        cp.back, cp.back + cp.back_count, c, [](const CodePage::Back &x, uint32_t v) { return x.code_point < v; });
    return b != cp.back + cp.back_count && b->code_point == c ? b->byte : -1;
}

std::size_t utf8_sequence(const uint8_t *s, std::size_t n, uint32_t *out) {
    if (n == 0) return 0;
    uint8_t c0 = s[0];
    uint32_t c;
    std::size_t len;
    if (c0 < 0x80) c = c0, len = 1;
    else if (c0 >= 0xC2 && c0 < 0xE0) c = c0 & 0x1Fu, len = 2;
    else if (c0 >= 0xE0 && c0 < 0xF0) c = c0 & 0x0Fu, len = 3;
    else if (c0 >= 0xF0 && c0 < 0xF5) c = c0 & 0x07u, len = 4;
    else return 0;
    if (len > n) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        if ((s[k] & 0xC0) != 0x80) return 0;
        c = c << 6 | (s[k] & 0x3Fu);
    }
    // Rejects overlong forms, surrogates and values past U+10FFFF: E0 80 80 would give 0, ED A0 80
    // gives 0xD800, F4 90 80 80 gives 0x110000. Overlong two-byte forms fell out earlier, as C0
    // and C1 are not accepted as lead bytes. The output is written only on success.
    if ((len == 3 && (c < 0x800 || (c >= 0xD800 && c < 0xE000))) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)))
        return 0;
    *out = c;
    return len;
}

}  // namespace qv::records
