// DrawText on the raster: real glyphs, centred, in the text colour, with
// or without a background.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "raster_fixture.h"

namespace {

// Checks text by measuring it, with tolerances for position and size instead of exact pictures.
// ink_of scans the buffer and returns the count and bounding box of the pixels in one colour,
// along with the number of white pixels. The tests draw with DrawText and judge centring,
// clipping, weight and background from those numbers. The last test looks at text without any
// font, and does so in a process of its own, because the font setup has to be in place before any
// text is drawn.
struct Ink {
    int count = 0;
    // Start values that the first matching pixel replaces. With no match the box stays inverted,
    // so it means something only when count is above 0.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // bounding box, inclusive
    int white = 0;
};

Ink ink_of(HWND hwnd, COLORREF color) {
    int w = 0, h = 0;
    const uint8_t *p = qv_raster_pixels(hwnd, &w, &h);
    Ink ink;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, p += 3) {
            if (p[0] == 255 && p[1] == 255 && p[2] == 255)
                ++ink.white;
            // Only an exact match counts as ink; a pixel blended with its surroundings would be
            // left out.
            if (p[0] != GetRValue(color) || p[1] != GetGValue(color) || p[2] != GetBValue(color))
                continue;
            ++ink.count;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    return ink;
}

class Text : public RasterWindow {
protected:
    void grey_face() {
        SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
        SelectObject(dc, GetStockObject(NULL_PEN));
        // With the null pen the fill stops one pixel short on the right and at the bottom, so 201
        // x 21 covers a 200 x 20 window completely.
        Rectangle(dc, 0, 0, 201, 21);
    }
    HFONT bold_font() {
        LOGFONT lf{};
        // Starts from the stock font's own record, so that the result differs from it in weight
        // alone. The caller has to delete the font.
        GetObject(GetStockObject(ANSI_VAR_FONT), 50, &lf);
        lf.lfWeight = FW_BOLD;
        return CreateFontIndirect(&lf);
    }
};

TEST_F(Text, DarkPixelsRoughlyCentredInTheRectangle) {
    open(200, 20);
    HFONT bold = bold_font();
    SelectObject(dc, bold);
    SetBkMode(dc, TRANSPARENT);
    RECT r{0, 0, 200, 20};
    // The result is the height of the text, not that of the 20-pixel rectangle.
    EXPECT_EQ(DrawText(dc, "37 %", -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER), 13);
    Ink ink = ink_of(hwnd, RGB(0, 0, 0));
    // Stops the test here when nothing was drawn, since the box would then hold only its start
    // values.
    ASSERT_GT(ink.count, 30) << "glyphs were drawn";
    // The middle of the rectangle is (0 + 200) / 2 = 100 across and 10 down; three pixels either
    // way are allowed.
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 100.0, 3.0);
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 10.0, 3.0);
    EXPECT_GE(ink.right - ink.left, 15);
    EXPECT_LE(ink.right - ink.left, 40);
    EXPECT_GE(ink.bottom - ink.top, 6);
    EXPECT_LE(ink.bottom - ink.top, 13);
    // Takes the bold font out of the context before it is deleted.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(bold);
}

TEST_F(Text, CentredInAnOffsetRectangleAndClippedToIt) {
    open(120, 40);
    SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    RECT r{10, 10, 110, 30};
    DrawText(dc, "50 %", -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    Ink ink = ink_of(hwnd, RGB(0, 0, 0));
    // The rectangle's middle is (10 + 110) / 2 = 60 across and (10 + 30) / 2 = 20 down. Centring
    // in the window would give the same point, but the offset still has to be added correctly.
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 60.0, 3.0);
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 20.0, 3.0);

    open(120, 40);
    // The second open() made a new context, which knows nothing of the font selected in the old
    // one.
    SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    RECT narrow{0, 0, 12, 40};
    DrawText(dc, "a long line of text", -1, &narrow, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    ink = ink_of(hwnd, RGB(0, 0, 0));
    EXPECT_GT(ink.count, 0);
    // The window is 120 pixels wide, so text running past x 11 would be visible.
    EXPECT_LT(ink.right, 12) << "clipped to the rectangle";
}

TEST_F(Text, BackgroundOnlyWhenOpaqueAndTheTextColourIsUsed) {
    open(200, 20);
    // With a grey face, white pixels can come only from the background of the text.
    grey_face();
    SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    RECT r{0, 0, 200, 20};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 0, 0));
    DrawText(dc, "100 %", -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    Ink red = ink_of(hwnd, RGB(255, 0, 0));
    EXPECT_GT(red.count, 20);
    EXPECT_EQ(red.white, 0) << "no background with TRANSPARENT";
    EXPECT_EQ(ink_of(hwnd, RGB(0, 0, 0)).count, 0);

    SetBkMode(dc, OPAQUE);
    DrawText(dc, "100 %", -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    Ink opaque = ink_of(hwnd, RGB(255, 0, 0));
    // The second text lands exactly on the first, so the number of red pixels must not change.
    EXPECT_EQ(opaque.count, red.count) << "the same glyphs";
    // The text is 13 pixels high, so this asks for more than 20 full columns of white, 260 pixels.
    EXPECT_GT(opaque.white, 13 * 20) << "a white box behind the text";
}

TEST_F(Text, BoldIsHeavierAndDrawingIsRepeatable) {
    open(200, 20);
    SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    RECT r{0, 0, 200, 20};
    DrawText(dc, "88 %", -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    int w = 0, h = 0;
    const uint8_t *p = qv_raster_pixels(hwnd, &w, &h);
    // A copy, because the pointer refers to the window's pixels and later drawing changes them.
    std::vector<uint8_t> first(p, p + w * h * 3);
    int normal = ink_of(hwnd, RGB(0, 0, 0)).count;
    SetBkMode(dc, OPAQUE);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SelectObject(dc, GetStockObject(NULL_PEN));
    // Wipes the first text, so that the second starts from the same white pixels.
    Rectangle(dc, 0, 0, 201, 21);
    DrawText(dc, "88 %", -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    p = qv_raster_pixels(hwnd, &w, &h);
    EXPECT_EQ(std::memcmp(first.data(), p, first.size()), 0) << "same call, same pixels";

    // Wiped again, or the normal glyphs would be counted with the bold ones. The white brush and
    // null pen are still selected.
    Rectangle(dc, 0, 0, 201, 21);
    HFONT bold = bold_font();
    SelectObject(dc, bold);
    DrawText(dc, "88 %", -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    EXPECT_GT(ink_of(hwnd, RGB(0, 0, 0)).count, normal);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(bold);
}

TEST_F(Text, LeftAlignedAndCountedText) {
    open(100, 20);
    SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    RECT r{5, 0, 100, 20};
    // The count of 1 overrides the length of the string, so only "1" is drawn. Without DT_CENTER
    // it starts at the left edge, x 5.
    DrawText(dc, "1234", 1, &r, DT_SINGLELINE | DT_VCENTER);
    Ink ink = ink_of(hwnd, RGB(0, 0, 0));
    EXPECT_GE(ink.left, 5);
    EXPECT_LE(ink.right, 14) << "one character only";
    // Empty text still reports the height of a line.
    EXPECT_EQ(DrawText(dc, "", -1, &r, DT_SINGLELINE), 13);
}

}  // namespace

namespace {

// Without any font, text draws nothing and says so once; nothing else
// changes. Runs in a fresh process that sees an empty font configuration.
void draw_without_fonts() {
    const std::string conf = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                             "/qv-no-fonts-" + std::to_string(getpid()) + ".conf";
    FILE *f = std::fopen(conf.c_str(), "w");
    if (f == nullptr)
        std::exit(3);
    std::fputs("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n", f);
    std::fclose(f);
    // Must come before the first text is drawn, since fontconfig reads the variable when it loads
    // its configuration.
    setenv("FONTCONFIG_FILE", conf.c_str(), 1);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "NoFontWindow";
    RegisterClass(&wc);
    qv_set_default_devices(QV_DEVICE_RASTER);
    HWND h = CreateWindow("NoFontWindow", "", 0, 0, 0, 50, 20, 0, 0, 0, nullptr);
    HDC dc = GetDC(h);
    SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    RECT r{0, 0, 50, 20};
    DrawText(dc, "12 %", -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    DrawText(dc, "13 %", -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    MoveTo(dc, 0, 0);
    // Sets x 0 to 2: the three dark pixels expected at the end, and proof that drawing still works
    // after the text failed.
    LineTo(dc, 3, 0);
    ReleaseDC(h, dc);
    int w = 0, hh = 0;
    const uint8_t *p = qv_raster_pixels(h, &w, &hh);
    int dark = 0;
    for (int i = 0; i < w * hh; ++i)
        dark += p[i * 3] == 0 ? 1 : 0;
    std::remove(conf.c_str());
    std::exit(dark == 3 ? 0 : 1);  // only the line
}

TEST(TextWithoutFonts, DrawsNothingAndSaysSo) {
    // In this style gtest starts the test program again for the child, so no fonts loaded by
    // earlier tests are carried over.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Needs both exit code 0 and the message on standard error.
    EXPECT_EXIT(draw_without_fonts(), ::testing::ExitedWithCode(0), "font \"DejaVu Sans\" was not found");
}

}  // namespace
