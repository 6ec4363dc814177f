// codepage.h - single-byte code pages to UTF-8 and back.
#ifndef QV_TOOLS_RECORDS_CODEPAGE_H
#define QV_TOOLS_RECORDS_CODEPAGE_H

#include <cstdint>
#include <cstring>
#include <string_view>

namespace qv::records {

struct CodePage {
    const char *name;
    // UTF-8 form of each byte: up to three bytes, its length in utf8_len.
    char utf8[256][3];
    uint8_t utf8_len[256];
    uint16_t code_point[256];
};

// "windows-1252" (also "cp1252"), "latin-1" (also "iso-8859-1", "latin1");
// any case. nullptr for another name. Every byte of both has a character:
// the five bytes that windows-1252 leaves open (81 8D 8F 90 9D) read as the
// control characters U+0081 ... U+009D, so that every record reads back.
const CodePage *find_code_page(std::string_view name);

// Writes the UTF-8 form of byte c at p, which has room for three bytes
// (all three are copied, whatever the form's length); returns its end.
inline char *put_utf8(char *p, const CodePage &cp, uint8_t c) {
    std::memcpy(p, cp.utf8[c], 3);
    return p + cp.utf8_len[c];
}

// The byte for a code point; -1 when the code page has none.
int encode_code_point(const CodePage &cp, uint32_t code_point);

}  // namespace qv::records

#endif
