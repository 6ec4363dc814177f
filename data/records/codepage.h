// codepage.h - the code pages of text fields: each byte's UTF-8 form and
// code point, and the way back, built once when a layout is compiled.
#ifndef QV_DATA_RECORDS_CODEPAGE_H
#define QV_DATA_RECORDS_CODEPAGE_H

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace qv::records {

struct CodePage {
    char name[32];
    // The text fields hold UTF-8 themselves: copied, checked, not mapped.
    bool utf8_mode;
    // Every byte has a character (no byte needs a check).
    bool complete;
    // UTF-8 form of each byte: up to four bytes, its length in utf8_len (0:
    // the byte has no character in this code page).
    char utf8[256][4];
    uint8_t utf8_len[256];
    uint32_t code_point[256];
    // The way back for the bytes 0x80..0xFF: code points with their bytes,
    // sorted by code point (bytes below 0x80 are ASCII in every page).
    struct Back {
        uint32_t code_point;
        uint8_t byte;
    } back[128];
    uint8_t back_count;
};

// Fills `cp` for a code page name (any case): "windows-1252" ("cp1252"),
// "latin-1" ("latin1", "iso-8859-1") from built-in tables; "utf-8";
// cp437, cp850, cp852, cp1250, cp1251 and any other single-byte page
// through iconv. Every byte of windows-1252 and latin-1 has a character:
// the five bytes that windows-1252 leaves open (81 8D 8F 90 9D) read as
// the control characters U+0081 ... U+009D, so that every record reads
// back. False with `error` for a name that is none of these.
bool make_code_page(std::string_view name, CodePage *cp, std::string *error);

// Writes the UTF-8 form of byte c at p, which has room for four bytes
// (all four are copied, whatever the form's length); returns its end.
inline char *put_utf8(char *p, const CodePage &cp, uint8_t c) {
    std::memcpy(p, cp.utf8[c], 4);
    return p + cp.utf8_len[c];
}

// The byte for a code point; -1 when the code page has none.
int encode_code_point(const CodePage &cp, uint32_t code_point);

// The length of the valid UTF-8 sequence at s[0..n), 0 when there is none;
// its code point in *c.
std::size_t utf8_sequence(const uint8_t *s, std::size_t n, uint32_t *c);

}  // namespace qv::records

#endif
