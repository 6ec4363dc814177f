// codepage.cpp - the tables of the supported code pages, built once from
// the bytes 80..9F of windows-1252 (the rest of both pages is latin-1).
#include "tools/records/codepage.h"

#include <cctype>

namespace qv::records {
namespace {

// Indexed by the byte less 0x80. No entry exceeds 0xFFFF, so three UTF-8 bytes are enough for
// each.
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

// Fills the three tables for all 256 bytes, so that output is a plain lookup by byte.
CodePage make(const char *name, bool windows) {
    CodePage cp{};
    cp.name = name;
    for (int b = 0; b < 256; ++b) {
        // Outside this range, and everywhere in latin-1, the byte is its own code point.
        uint32_t c = (windows && b >= 0x80 && b < 0xA0) ? kWindows1252High[b - 0x80] : static_cast<uint32_t>(b);
        cp.code_point[b] = static_cast<uint16_t>(c);
        if (c < 0x80) {
            cp.utf8[b][0] = static_cast<char>(c);
            cp.utf8_len[b] = 1;
        } else if (c < 0x800) {
            // Two-byte form: E9 becomes C3 A9.
            cp.utf8[b][0] = static_cast<char>(0xC0 | (c >> 6));
            cp.utf8[b][1] = static_cast<char>(0x80 | (c & 0x3F));
            cp.utf8_len[b] = 2;
        } else {
            // Three-byte form: 20AC becomes E2 82 AC.
            cp.utf8[b][0] = static_cast<char>(0xE0 | (c >> 12));
            cp.utf8[b][1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            cp.utf8[b][2] = static_cast<char>(0x80 | (c & 0x3F));
            cp.utf8_len[b] = 3;
        }
    }
    return cp;
}

const CodePage kWindows1252 = make("windows-1252", true);
const CodePage kLatin1 = make("latin-1", false);

// Only a is lowered, so b must be given in lower case. Both must end together: "latin" does not
// match "latin-1".
bool same_name(std::string_view a, const char *b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return i == a.size() && b[i] == '\0';
}

}  // namespace

const CodePage *find_code_page(std::string_view name) {
    for (const char *n : {"windows-1252", "cp1252"})
        if (same_name(name, n)) return &kWindows1252;
    for (const char *n : {"latin-1", "latin1", "iso-8859-1", "iso8859-1"})
        if (same_name(name, n)) return &kLatin1;
    return nullptr;
}

// The ranges that both pages share map to themselves; the rest is looked up among the 32 bytes
// 80..9F. In windows-1252 U+20AC gives 0x80, while U+0080 gives -1, as no byte stands for it.
int encode_code_point(const CodePage &cp, uint32_t c) {
    if (c < 0x80) return static_cast<int>(c);
    if (c >= 0xA0 && c < 0x100) return static_cast<int>(c);
    for (int b = 0x80; b < 0xA0; ++b)
        if (cp.code_point[b] == c) return b;
    return -1;
}

}  // namespace qv::records
