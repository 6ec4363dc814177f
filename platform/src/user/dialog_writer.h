// dialog_writer.h - writing templates in the 16-bit dialog template format
// (the layout dialog_template.h reads), at compile time or at run time:
// the programs and tests that make dialogs of their own build their
// templates with it.
//
//   qv::dialog::Writer<256> w;
//   w.header(WS_POPUP | WS_CAPTION | DS_SETFONT, 2, 10, 10, 120, 40, "", "Working");
//   w.font(8, "Helv");
//   w.control(8, 8, 104, 10, 100, WS_CHILD | WS_VISIBLE | 1, "QVBar", "");
//   w.control(40, 22, 40, 14, IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, kButton, "Cancel");
//
// Bytes beyond the capacity are not written; `overflow` tells.
#ifndef QV_PLATFORM_USER_DIALOG_WRITER_H
#define QV_PLATFORM_USER_DIALOG_WRITER_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace qv::dialog {

inline constexpr uint8_t kButton = 0x80;
inline constexpr uint8_t kEdit = 0x81;
inline constexpr uint8_t kStatic = 0x82;

template <std::size_t N>
struct Writer {
    std::array<uint8_t, N> bytes{};
    std::size_t n = 0;
    bool overflow = false;

    constexpr void byte(unsigned v) {
        if (n < N)
            bytes[n++] = static_cast<uint8_t>(v);
        else
            overflow = true;
    }
    constexpr void word(int v) {
        byte(static_cast<unsigned>(v) & 0xFFu);
        byte((static_cast<unsigned>(v) >> 8) & 0xFFu);
    }
    constexpr void dword(uint32_t v) {
        word(static_cast<int>(v & 0xFFFFu));
        word(static_cast<int>(v >> 16));
    }
    constexpr void text(const char *s) {
        while (*s != '\0')
            byte(static_cast<unsigned char>(*s++));
        byte(0);
    }
    // The header up to the caption; then font() if the style has DS_SETFONT.
    constexpr void header(uint32_t style, unsigned count, int x, int y, int cx, int cy, const char *dialog_class,
                          const char *caption) {
        dword(style);
        byte(count);
        word(x);
        word(y);
        word(cx);
        word(cy);
        text("");  // no menu
        text(dialog_class);
        text(caption);
    }
    constexpr void font(int points, const char *face) {
        word(points);
        text(face);
    }
    constexpr void place(int x, int y, int cx, int cy, int id, uint32_t style) {
        word(x);
        word(y);
        word(cx);
        word(cy);
        word(id);
        dword(style);
    }
    // A control of a class named by its name, with no creation data.
    constexpr void control(int x, int y, int cx, int cy, int id, uint32_t style, const char *cls, const char *label) {
        place(x, y, cx, cy, id, style);
        text(cls);
        text(label);
        byte(0);
    }
    // A control of a predefined class (kButton, kEdit, kStatic).
    constexpr void control(int x, int y, int cx, int cy, int id, uint32_t style, uint8_t code, const char *label) {
        place(x, y, cx, cy, id, style);
        byte(code);
        text(label);
        byte(0);
    }

    std::span<const uint8_t> view() const { return {bytes.data(), n}; }
};

}  // namespace qv::dialog

#endif
