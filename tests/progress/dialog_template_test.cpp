// dialog_template_test.cpp - the properties dialog template parses into the
// header and the seven controls of its table, and the reader refuses cut
// or damaged templates without reading past their end.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "progress/bar_dialog.h"
#include "platform/src/user/dialog_template.h"

namespace {

using qv::dialog::Status;

// Covers the whole 256-byte array, including the zero bytes after the template's end, so the
// parser must find that end by itself.
std::span<const uint8_t> Resource() {
    return {qv::bar::kDialogTemplate.data(), qv::bar::kDialogTemplate.size()};
}

TEST(BarDialogTemplate, HeaderAsTheTable) {
    qv::dialog::Header h;
    std::size_t end = 0;
    ASSERT_EQ(qv::dialog::ParseHeader(Resource(), &h, &end), Status::kOk);
    // Contains the DS_SETFONT bit, 0x40, which is why a point size and a face name follow the
    // caption.
    EXPECT_EQ(h.style, 0x80C800C0u);
    EXPECT_EQ(h.count, 7);
    EXPECT_EQ(h.x, 17);
    EXPECT_EQ(h.y, 36);
    EXPECT_EQ(h.cx, 170);
    EXPECT_EQ(h.cy, 68);
    EXPECT_FALSE(h.menu.is_ordinal);
    EXPECT_EQ(h.menu.text, "");
    EXPECT_EQ(h.class_name, "bordlg");
    EXPECT_EQ(h.caption, "Eigenschaften des Fortschrittsbalkens");
    EXPECT_TRUE(h.has_font);
    EXPECT_EQ(h.point_size, 8);
    EXPECT_EQ(h.face, "Helv");
    // The offset of the first control: 13 bytes of fixed fields, 1 for the empty menu, 7 for
    // "bordlg", 38 for the caption, 2 for the point size and 5 for "Helv", each string with its
    // zero, make 66.
    EXPECT_EQ(end, 66u);
}

// class_code is 0 where the template spells the class name out. Otherwise it is the one-byte code
// of a predefined class, and class_name is the name the parser gives for it.
struct ExpectedControl {
    const char *class_name;
    uint8_t class_code;
    const char *text;
    int16_t id;
    int16_t x, y, cx, cy;
    uint32_t style;
};

constexpr ExpectedControl kControls[] = {
    {"BorShade", 0, "", -1, 5, 14, 60, 47, 0x50008001u},
    {"Static", 0x82, "&ID-Wert:", -1, 5, 6, 60, 8, 0x50020000u},
    {"Edit", 0x81, "", 101, 9, 19, 30, 12, 0x50810000u},
    {"BorCheck", 0, "&Textausgabe", 102, 9, 44, 55, 10, 0x50010003u},
    {"BorShade", 0, "", 103, 75, 0, 2, 68, 0x50000003u},
    {"BorBtn", 0, "O&k", 1, 82, 24, 28, 20, 0x50010001u},
    {"BorBtn", 0, "&Abbruch", 2, 128, 24, 28, 20, 0x50010000u},
};

TEST(BarDialogTemplate, SevenControlsInOrderThenThreeZeroBytes) {
    auto t = std::make_unique<qv::dialog::Template>();
    ASSERT_EQ(qv::dialog::Parse(Resource(), t.get()), Status::kOk);
    ASSERT_EQ(t->header.count, 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i + 1);
        const qv::dialog::Control &c = t->controls[i];
        const ExpectedControl &e = kControls[i];
        EXPECT_EQ(c.class_name, e.class_name);
        EXPECT_EQ(c.class_code, e.class_code);
        EXPECT_FALSE(c.text.is_ordinal);
        EXPECT_EQ(c.text.text, e.text);
        EXPECT_EQ(c.id, e.id);
        EXPECT_EQ(c.x, e.x);
        EXPECT_EQ(c.y, e.y);
        EXPECT_EQ(c.cx, e.cx);
        EXPECT_EQ(c.cy, e.cy);
        EXPECT_EQ(c.style, e.style);
        EXPECT_TRUE(c.data.empty());
    }
    // The seven controls take 25, 26, 17, 37, 25, 26 and 31 bytes after the 66 of the header,
    // which ends the template at 253.
    EXPECT_EQ(t->end, qv::bar::kDialogTemplateSize);
    ASSERT_EQ(qv::bar::kDialogTemplate.size(), 256u);
    for (std::size_t i = t->end; i < qv::bar::kDialogTemplate.size(); ++i) {
        EXPECT_EQ(qv::bar::kDialogTemplate[i], 0) << "byte " << i;
    }
}

TEST(BarDialogTemplate, FirstBytesLittleEndian) {
    // style, count, x, y, cx, cy, empty menu, then "bordlg".
    const uint8_t expected[] = {0xC0, 0x00, 0xC8, 0x80, 0x07, 0x11, 0x00, 0x24, 0x00,
                                0xAA, 0x00, 0x44, 0x00, 0x00, 'b', 'o', 'r', 'd'};
    // Compares the stored bytes without the parser, so an error in byte order that writer and
    // reader share would still show: 0x80C800C0 must lie as C0 00 C8 80, and the width 170 as AA
    // 00.
    EXPECT_EQ(std::memcmp(qv::bar::kDialogTemplate.data(), expected, sizeof expected), 0);
}

// Every cut of the template before its end is refused; the bytes are copied
// into a buffer of exactly that size so that a read past it is caught by
// the address sanitizer build.
TEST(BarDialogTemplate, EveryCutIsRefused) {
    for (std::size_t n = 0; n < qv::bar::kDialogTemplateSize; ++n) {
        std::vector<uint8_t> cut(qv::bar::kDialogTemplate.begin(), qv::bar::kDialogTemplate.begin() + n);
        auto t = std::make_unique<qv::dialog::Template>();
        // Larger than any cut, so a refusal that leaves the offset unset fails the check below.
        std::size_t failed_at = 9999;
        const Status s = qv::dialog::Parse(cut, t.get(), &failed_at);
        EXPECT_NE(s, Status::kOk) << "cut at " << n;
        // Equality is allowed: the parser may stop exactly at the cut, and for the empty buffer 0
        // is the one offset that passes.
        EXPECT_LE(failed_at, n);
    }
}

TEST(BarDialogTemplate, DamagedFieldsGiveTheirError) {
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        Status status;
    };
    // Style 0, so no font; one control; then position and size 1, 2, 3, 4. These 13 bytes are well
    // formed, and each tail starts at the menu field.
    const std::vector<uint8_t> header = {0x00, 0x00, 0x00, 0x00, 0x01, 1, 0, 2, 0, 3, 0, 4, 0};
    auto with = [&](std::initializer_list<uint8_t> tail) {
        std::vector<uint8_t> v = header;
        v.insert(v.end(), tail);
        return v;
    };
    // The three leading zeros of the longer tails are empty menu, class and caption. Ten bytes of
    // position, size and id follow, then four of style, and the cases differ in where they stop or
    // go wrong after that. The style case has just two of its four bytes; the creation data case
    // announces 5 bytes and brings 2. Code 0x86 is one past the predefined classes, 0x80 to 0x85.
    const std::vector<Case> cases = {
        {"menu without zero", with({'m', 'e'}), Status::kUnterminated},
        {"menu ordinal cut", with({0xFF, 0x01}), Status::kTruncated},
        {"no caption", with({0, 0}), Status::kUnterminated},
        {"control cut in style", with({0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 0, 0}), Status::kTruncated},
        {"class code 0x86", with({0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 0, 0, 0, 0, 0x86, 0, 0}),
         Status::kBadClass},
        {"creation data longer than the rest",
         with({0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 0, 0, 0, 0, 0x80, 0, 5, 1, 2}), Status::kTruncated},
        {"class name without zero", with({0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 0, 0, 0, 0, 'B', 'o'}),
         Status::kUnterminated},
    };
    for (const Case &c : cases) {
        auto t = std::make_unique<qv::dialog::Template>();
        EXPECT_EQ(qv::dialog::Parse(c.bytes, t.get()), c.status) << c.what;
    }
}

TEST(BarDialogTemplate, OrdinalsAndCreationData) {
    // One control: predefined button, text by ordinal 0x1234, two bytes of
    // creation data; menu by ordinal 7, no font.
    const std::vector<uint8_t> bytes = {0x00, 0x00, 0x00, 0x00, 0x01, 1, 0, 2, 0, 3, 0, 4, 0,
                                        0xFF, 0x07, 0x00, 0, 'T', 0,
                                        1, 0, 2, 0, 3, 0, 4, 0, 0xFE, 0xFF, 0x01, 0, 0, 0x50,
                                        0x80, 0xFF, 0x34, 0x12, 2, 0xAB, 0xCD};
    auto t = std::make_unique<qv::dialog::Template>();
    ASSERT_EQ(qv::dialog::Parse(bytes, t.get()), Status::kOk);
    EXPECT_TRUE(t->header.menu.is_ordinal);
    EXPECT_EQ(t->header.menu.ordinal, 7);
    EXPECT_EQ(t->header.caption, "T");
    EXPECT_FALSE(t->header.has_font);
    const qv::dialog::Control &c = t->controls[0];
    // The id is signed: FE FF reads as -2, not 65534.
    EXPECT_EQ(c.id, -2);
    EXPECT_EQ(c.style, 0x50000001u);
    // The name comes from the code 0x80. The buffer holds no such string, so this view, unlike the
    // texts, doesn't point into it.
    EXPECT_EQ(c.class_name, "Button");
    EXPECT_TRUE(c.text.is_ordinal);
    EXPECT_EQ(c.text.ordinal, 0x1234);
    ASSERT_EQ(c.data.size(), 2u);
    EXPECT_EQ(c.data[1], 0xCD);
    EXPECT_EQ(t->end, bytes.size());
}

// Damaged copies of the template: whatever the reader answers, every view
// it gives lies inside the buffer.
TEST(BarDialogTemplate, DamagedCopiesStayInsideTheBuffer) {
    // The fixed seed gives the same damage on every run, so a failing round can be repeated.
    std::mt19937 rng(20261220);
    // An empty view passes whatever its pointer is, null included, because nothing is read through
    // it.
    auto inside = [](std::span<const uint8_t> buf, const void *p, std::size_t n) {
        const auto *b = reinterpret_cast<const uint8_t *>(p);
        return n == 0 || (b >= buf.data() && b + n <= buf.data() + buf.size());
    };
    for (int round = 0; round < 3000; ++round) {
        // Lengths from 0 to 256, so both the empty buffer and the full array occur.
        const std::size_t n = rng() % 257;
        std::vector<uint8_t> buf(qv::bar::kDialogTemplate.begin(), qv::bar::kDialogTemplate.begin() + n);
        const int flips = 1 + static_cast<int>(rng() % 4);
        // One to four writes, which may hit the same byte or store the value already there, so
        // some copies stay undamaged. The test of n also keeps the modulo from dividing by zero.
        for (int f = 0; f < flips && n > 0; ++f) {
            buf[rng() % n] = static_cast<uint8_t>(rng());
        }
        auto t = std::make_unique<qv::dialog::Template>();
        // A refusal is a valid answer here; the views are checked only after success.
        if (qv::dialog::Parse(buf, t.get()) != Status::kOk) {
            continue;
        }
        EXPECT_LE(t->end, buf.size());
        EXPECT_TRUE(inside(buf, t->header.caption.data(), t->header.caption.size()));
        for (int i = 0; i < t->header.count; ++i) {
            const qv::dialog::Control &c = t->controls[i];
            // class_name is left out of these checks, since for a predefined class it lies outside
            // the buffer.
            EXPECT_TRUE(inside(buf, c.text.text.data(), c.text.text.size()));
            EXPECT_TRUE(inside(buf, c.data.data(), c.data.size()));
        }
    }
}

}  // namespace
