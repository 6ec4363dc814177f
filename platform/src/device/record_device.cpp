// record_device.cpp - formats each drawing command as a text line, with the
// objects named by what they are (see gdi_object_name).
#include <cstdio>

#include "device/record_device.h"

namespace qvp {

namespace {

// Formatted with snprintf: std::to_string's inline digit table would
// otherwise become an exported symbol of the library.
std::string number(int value) {
    // The longest int, -2147483648, takes 11 characters and the terminator, so 16 bytes suffice.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

// Puts a space before each value, the first included, so the result joins straight onto a command
// name: {3, -4} gives " 3 -4".
std::string numbers(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) {
        s += ' ';
        s += number(v);
    }
    return s;
}

}  // namespace

// Goes by length, not by a terminator, so a zero byte inside the text comes out as \x00. A length
// of zero or less gives just the two quotes.
std::string record_quote(const char *text, int length) {
    std::string s = "\"";
    for (int i = 0; i < length; ++i) {
        // Without the unsigned type, a byte such as 0xE9 could turn negative, pass the wrong range
        // test and print as FFFFFFE9 instead of \xE9.
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            s += '\\';
            s += static_cast<char>(c);
        } else if (c < 0x20 || c > 0x7E) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            s += hex;
        } else {
            s += static_cast<char>(c);
        }
    }
    s += '"';
    return s;
}

void RecordDevice::line(const std::string &text) {
    lines_ += text;
    lines_ += '\n';
}

// There is no default case: an op not listed here adds no line.
void RecordDevice::run(const Command &c) {
    switch (c.op) {
    case Op::Open:
    case Op::Close:
        line(c.event);
        break;
    case Op::Save:
        line("SaveDC");
        break;
    case Op::Restore:
        line("RestoreDC " + number(c.value));
        break;
    case Op::Select:
        line("SelectObject " + gdi_object_name(c.object));
        break;
    case Op::BkMode:
        if (c.value == TRANSPARENT)
            line("SetBkMode TRANSPARENT");
        else if (c.value == OPAQUE)
            line("SetBkMode OPAQUE");
        else
            line("SetBkMode " + number(c.value));
        break;
    case Op::TextColor:
        line("SetTextColor " + gdi_color_name(c.color));
        break;
    case Op::MoveTo:
        // Only the target point is recorded, for LineTo as well; the start follows from the
        // commands before it.
        line("MoveTo" + numbers({c.to.x, c.to.y}));
        break;
    case Op::LineTo:
        line("LineTo" + numbers({c.to.x, c.to.y}));
        break;
    case Op::Rectangle:
        line("Rectangle" + numbers({c.rect.left, c.rect.top, c.rect.right, c.rect.bottom}));
        break;
    case Op::FillRect:
        line("FillRect" + numbers({c.rect.left, c.rect.top, c.rect.right, c.rect.bottom}) + " " +
             gdi_object_name(c.object));
        break;
    case Op::Text: {
        char flags[16];
        std::snprintf(flags, sizeof flags, " 0x%X", static_cast<unsigned>(c.format));
        // The quoted bytes are bounded by c.length, while c.count is printed as a separate number.
        // Length 2 and count -1 would give: DrawText "Hi" -1, then the rectangle and the format in
        // hex.
        line("DrawText " + record_quote(c.text, c.length) +
             numbers({c.count, c.rect.left, c.rect.top, c.rect.right, c.rect.bottom}) + flags);
        break;
    }
    }
}

}  // namespace qvp
