// record_device.cpp - formats each drawing call as a text line, with the
// objects named by what they are (see gdi_object_name).
#include <cstdio>

#include "device/record_device.h"

namespace qvp {

namespace {

// Formatted with snprintf: std::to_string's inline digit table would
// otherwise become an exported symbol of the library.
std::string number(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

std::string numbers(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) {
        s += ' ';
        s += number(v);
    }
    return s;
}

}  // namespace

std::string record_quote(const char *text, int length) {
    std::string s = "\"";
    for (int i = 0; i < length; ++i) {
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

void RecordDevice::dc_event(const char *event) { line(event); }

void RecordDevice::save_dc() { line("SaveDC"); }

void RecordDevice::restore_dc(int16_t saved) { line("RestoreDC " + number(saved)); }

void RecordDevice::select_object(const GdiObject *object) {
    line("SelectObject " + gdi_object_name(object));
}

void RecordDevice::set_bk_mode(int16_t mode) {
    if (mode == TRANSPARENT)
        line("SetBkMode TRANSPARENT");
    else if (mode == OPAQUE)
        line("SetBkMode OPAQUE");
    else
        line("SetBkMode " + number(mode));
}

void RecordDevice::set_text_color(COLORREF color) { line("SetTextColor " + gdi_color_name(color)); }

void RecordDevice::move_to(int16_t x, int16_t y) { line("MoveTo" + numbers({x, y})); }

void RecordDevice::line_to(const DcState &, POINT, POINT to) { line("LineTo" + numbers({to.x, to.y})); }

void RecordDevice::rectangle(const DcState &, RECT r) {
    line("Rectangle" + numbers({r.left, r.top, r.right, r.bottom}));
}

void RecordDevice::fill_rect(const DcState &, RECT r, const GdiObject &brush) {
    line("FillRect" + numbers({r.left, r.top, r.right, r.bottom}) + " " + gdi_object_name(&brush));
}

void RecordDevice::draw_text(const DcState &, const char *text, int length, int16_t count, RECT r,
                             UINT format) {
    char flags[16];
    std::snprintf(flags, sizeof flags, " 0x%X", static_cast<unsigned>(format));
    line("DrawText " + record_quote(text, length) + numbers({count, r.left, r.top, r.right, r.bottom}) +
         flags);
}

}  // namespace qvp
