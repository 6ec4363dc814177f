// dialog_template.h - reading the 16-bit dialog template format.
//
// Little-endian. Header: style (4), number of controls (1), x, y, cx, cy
// (2 each), menu (a zero-terminated name, one zero byte for none, or 0xFF
// and a 16-bit ordinal), class and caption (zero-terminated), then, when
// the style has DS_SETFONT (0x40), the point size (2) and the face name.
// Each control: x, y, cx, cy, id (2 each), style (4), the class (one byte
// 0x80..0x85 for a predefined class, or a zero-terminated name), the text
// (zero-terminated, or 0xFF and a 16-bit ordinal), a byte count of creation
// data and that many bytes.
//
// Every read is checked against the end of the given bytes: a template cut
// short or damaged gives an error, never a read past the buffer. The
// results point into the given bytes and are valid as long as they are.
#ifndef QV_PLATFORM_USER_DIALOG_TEMPLATE_H
#define QV_PLATFORM_USER_DIALOG_TEMPLATE_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace qv::dialog {

enum class Status : uint8_t {
    kOk,
    kTruncated,     // a fixed field runs past the end
    kUnterminated,  // a string has no zero byte before the end
    kBadClass,      // a class byte 0x86..0xFF: no predefined class
};

// Text for a status, such as "truncated".
const char *StatusText(Status status);

inline constexpr uint32_t kDsSetFont = 0x0040u;
inline constexpr uint8_t kOrdinalMark = 0xFF;

// A name field: a text (possibly empty), or an ordinal.
struct Name {
    bool is_ordinal = false;
    uint16_t ordinal = 0;
    std::string_view text;
};

struct Header {
    uint32_t style = 0;
    uint8_t count = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    Name menu;
    std::string_view class_name;
    std::string_view caption;
    bool has_font = false;
    uint16_t point_size = 0;
    std::string_view face;
};

struct Control {
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    int16_t id = 0;
    uint32_t style = 0;
    uint8_t class_code = 0;       // 0x80..0x85 for a predefined class, else 0
    std::string_view class_name;  // the name, or the predefined class's name
    Name text;
    std::span<const uint8_t> data;
};

// The predefined class of a code 0x80..0x85 ("Button", "Edit", "Static",
// "ListBox", "ScrollBar", "ComboBox"); empty for any other byte.
std::string_view PredefinedClassName(uint8_t code);

// Reads the header from the start of bytes; *end is the offset just after
// it (set only on success).
Status ParseHeader(std::span<const uint8_t> bytes, Header *header, std::size_t *end);

// Reads one control starting at offset; *end is the offset just after it
// (set only on success).
Status ParseControl(std::span<const uint8_t> bytes, std::size_t offset, Control *control,
                    std::size_t *end);

// A whole template: the header and its controls, in order.
struct Template {
    Header header;
    Control controls[255];
    std::size_t end = 0;  // offset just after the last control
};

// Reads the header and header.count controls. On an error, *failed_at (if
// given) is the offset of the part that failed.
Status Parse(std::span<const uint8_t> bytes, Template *out, std::size_t *failed_at = nullptr);

}  // namespace qv::dialog

#endif
