// bar_dialog.cpp - the bytes of dialog template 100.
//
// The 16-bit dialog template format, little-endian. Header: style (4),
// number of controls (1), x, y, cx, cy (2 each), menu, class and caption
// as zero-terminated strings, then for DS_SETFONT the point size (2) and
// the face name. Each control: x, y, cx, cy, id (2 each), style (4), the
// class as one byte 0x80..0x85 for a predefined class or a zero-terminated
// name, the text, and a byte count of creation data. The bytes are put
// together at compile time and the size checked there.
#include "bar_dialog.h"

namespace qv::bar {
namespace {

struct Writer {
    std::array<uint8_t, kDialogResourceSize> bytes{};
    std::size_t n = 0;

    constexpr void byte(unsigned v) { bytes[n++] = static_cast<uint8_t>(v); }
    constexpr void word(int v) {
        byte(static_cast<unsigned>(v) & 0xFFu);
        byte((static_cast<unsigned>(v) >> 8) & 0xFFu);
    }
    constexpr void dword(uint32_t v) {
        word(static_cast<int>(v & 0xFFFFu));
        word(static_cast<int>(v >> 16));
    }
    constexpr void text(const char *s) {
        while (*s != '\0') {
            byte(static_cast<unsigned char>(*s++));
        }
        byte(0);
    }
    constexpr void control(int x, int y, int cx, int cy, int id, uint32_t style) {
        word(x);
        word(y);
        word(cx);
        word(cy);
        word(id);
        dword(style);
    }
};

constexpr uint8_t kClassEdit = 0x81;
constexpr uint8_t kClassStatic = 0x82;

constexpr Writer Build() {
    Writer w;
    // WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT
    w.dword(0x80C800C0u);
    w.byte(7);
    w.word(17);
    w.word(36);
    w.word(170);
    w.word(68);
    w.text("");  // no menu
    w.text("bordlg");
    w.text("Eigenschaften des Fortschrittsbalkens");
    w.word(8);
    w.text("Helv");

    // A frame of kind 1 around the entry field and the check box.
    w.control(5, 14, 60, 47, -1, 0x50008001u);
    w.text("BorShade");
    w.text("");
    w.byte(0);
    // The label of the entry field.
    w.control(5, 6, 60, 8, -1, 0x50020000u);
    w.byte(kClassStatic);
    w.text("&ID-Wert:");
    w.byte(0);
    // The entry field for the ID value.
    w.control(9, 19, 30, 12, 101, 0x50810000u);
    w.byte(kClassEdit);
    w.text("");
    w.byte(0);
    // The check box for text output.
    w.control(9, 44, 55, 10, 102, 0x50010003u);
    w.text("BorCheck");
    w.text("&Textausgabe");
    w.byte(0);
    // A vertical line between the left part and the buttons.
    w.control(75, 0, 2, 68, 103, 0x50000003u);
    w.text("BorShade");
    w.text("");
    w.byte(0);
    // The default button (IDOK).
    w.control(82, 24, 28, 20, 1, 0x50010001u);
    w.text("BorBtn");
    w.text("O&k");
    w.byte(0);
    // The cancel button (IDCANCEL).
    w.control(128, 24, 28, 20, 2, 0x50010000u);
    w.text("BorBtn");
    w.text("&Abbruch");
    w.byte(0);
    return w;
}

constexpr Writer kBuilt = Build();
static_assert(kBuilt.n == kDialogTemplateSize, "the template is 253 bytes");

}  // namespace

// Constant-initialised: the bytes are in the library's read-only data.
extern constinit const std::array<uint8_t, kDialogResourceSize> kDialogTemplate = kBuilt.bytes;

}  // namespace qv::bar
