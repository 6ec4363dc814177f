// bar_dialog.cpp - the bytes of dialog template 100.
//
// The 16-bit dialog template format, little-endian. Header: style (4),
// number of controls (1), x, y, cx, cy (2 each), menu, class and caption
// as zero-terminated strings, then for DS_SETFONT the point size (2) and
// the face name. Each control: x, y, cx, cy, id (2 each), style (4), the
// class as one byte 0x80..0x85 for a predefined class or a zero-terminated
// name, the text, and a byte count of creation data. The bytes are put
// together at compile time with the platform's template writer and the
// size checked there.
#include "bar_dialog.h"

#include "platform/src/user/dialog_writer.h"

namespace qv::bar {
namespace {

using Writer = qv::dialog::Writer<kDialogResourceSize>;

constexpr Writer Build() {
    Writer w;
    // WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, no menu.
    w.header(0x80C800C0u, 7, 17, 36, 170, 68, "bordlg", "Eigenschaften des Fortschrittsbalkens");
    w.font(8, "Helv");
    // A frame of kind 1 around the entry field and the check box.
    w.control(5, 14, 60, 47, -1, 0x50008001u, "BorShade", "");
    // The label of the entry field.
    w.control(5, 6, 60, 8, -1, 0x50020000u, qv::dialog::kStatic, "&ID-Wert:");
    // The entry field for the ID value.
    w.control(9, 19, 30, 12, 101, 0x50810000u, qv::dialog::kEdit, "");
    // The check box for text output.
    w.control(9, 44, 55, 10, 102, 0x50010003u, "BorCheck", "&Textausgabe");
    // A vertical line between the left part and the buttons.
    w.control(75, 0, 2, 68, 103, 0x50000003u, "BorShade", "");
    // The default button (IDOK).
    w.control(82, 24, 28, 20, 1, 0x50010001u, "BorBtn", "O&k");
    // The cancel button (IDCANCEL).
    w.control(128, 24, 28, 20, 2, 0x50010000u, "BorBtn", "&Abbruch");
    return w;
}

constexpr Writer kBuilt = Build();
static_assert(kBuilt.n == kDialogTemplateSize && !kBuilt.overflow, "the template is 253 bytes");

}  // namespace

// Constant-initialised: the bytes are in the library's read-only data.
extern constinit const std::array<uint8_t, kDialogResourceSize> kDialogTemplate = kBuilt.bytes;

}  // namespace qv::bar
