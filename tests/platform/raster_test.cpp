// The raster device's pixel rules on tiny buffers.
#include <functional>

#include "raster_fixture.h"

namespace {

// Pins down which pixels each drawing call sets, by drawing on tiny windows and comparing the
// whole buffer with a character picture. A Drawing holds the window size, a callback that draws
// and the picture expected; the parameterised test opens a window, runs the callback on its
// context and compares. Rules that involve painting, resizing or deleting a selected pen have
// tests of their own further down. Rows that create a pen select a stock pen again before deleting
// it.
struct Drawing {
    const char *name;
    int16_t width, height;
    std::function<void(HDC)> draw;
    const char *expected;
};

void line(HDC dc, int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    // LineTo leaves the current position at its end point, so a further LineTo after this helper
    // continues from (x1, y1).
    MoveTo(dc, x0, y0);
    LineTo(dc, x1, y1);
}

class Pixels : public RasterWindow, public ::testing::WithParamInterface<Drawing> {};

TEST_P(Pixels, MatchThePicture) {
    const Drawing &d = GetParam();
    open(d.width, d.height);
    d.draw(dc);
    // The row's name is added to the message, since the generated test names do not tell which
    // drawing failed.
    EXPECT_EQ(picture(), d.expected) << d.name;
}

const Drawing kDrawings[] = {
    {"rectangle outline on the inside edge, right and bottom exclusive", 6, 5,
     [](HDC dc) {
         SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
         // No pen is selected, so the outline comes from the context's default black pen. It
         // covers columns 1 to 4 and rows 1 to 3, which leaves only columns 2 and 3 of row 2 for
         // the brush.
         Rectangle(dc, 1, 1, 5, 4);
     },
     "......\n"
     ".####.\n"
     ".#gg#.\n"
     ".####.\n"
     "......\n"},
    {"a dotted pen sets every other pixel of the line, the first included", 7, 4,
     [](HDC dc) {
         HPEN dot = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
         SelectObject(dc, dot);
         // The pattern starts afresh with each line. This one sets x 0, 2, 4 and 6; the next sets
         // y 1 and 3; the diagonal has the pixels (0, 1) and (1, 2) and sets only the first.
         line(dc, 0, 0, 7, 0);
         line(dc, 6, 1, 6, 4);
         line(dc, 0, 1, 2, 3);
         SelectObject(dc, GetStockObject(BLACK_PEN));
         DeleteObject(dot);
     },
     "#.#.#.#\n"
     "#.....#\n"
     ".......\n"
     "......#\n"},
    {"null pen and null brush draw nothing", 4, 4,
     [](HDC dc) {
         SelectObject(dc, GetStockObject(NULL_PEN));
         SelectObject(dc, GetStockObject(NULL_BRUSH));
         Rectangle(dc, 0, 0, 4, 4);
         line(dc, 0, 1, 4, 1);
     },
     "....\n....\n....\n....\n"},
    {"null pen: the brush fills one pixel short of the right and bottom edges", 4, 4,
     [](HDC dc) {
         SelectObject(dc, GetStockObject(NULL_PEN));
         SelectObject(dc, GetStockObject(BLACK_BRUSH));
         // Columns and rows 0 to 2 are filled. With a pen, the outline would have reached column
         // and row 3.
         Rectangle(dc, 0, 0, 4, 4);
     },
     "###.\n###.\n###.\n....\n"},
    {"empty and inverted rectangles draw nothing", 5, 5,
     [](HDC dc) {
         // In turn: no width, left beyond right, and top beyond bottom.
         Rectangle(dc, 3, 1, 3, 4);
         Rectangle(dc, 4, 1, 1, 4);
         Rectangle(dc, 1, 4, 4, 1);
     },
     ".....\n.....\n.....\n.....\n.....\n"},
    {"lines stop before their end point, in every direction", 5, 4,
     [](HDC dc) {
         line(dc, 1, 0, 4, 0);  // right: x 1..3
         line(dc, 4, 1, 1, 1);  // left: x 4..2
         line(dc, 0, 0, 0, 3);  // down: y 0..2
         line(dc, 4, 3, 4, 2);  // up: y 3 only
     },
     "####.\n#.###\n#....\n....#\n"},
    {"a zero-length line draws nothing", 3, 3, [](HDC dc) { line(dc, 1, 1, 1, 1); },
     "...\n...\n...\n"},
    {"a diagonal steps to just before its end", 4, 4, [](HDC dc) { line(dc, 0, 0, 3, 3); },
     "#...\n.#..\n..#.\n....\n"},
    {"a 3-pixel pen: band centred on the line, round ends reach one pixel past both ends", 7, 5,
     [](HDC dc) {
         HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
         SelectObject(dc, pen);
         // The band covers rows 1 to 3. The round ends take it from x 0 to x 6, so unlike a
         // 1-pixel line it includes its end point.
         line(dc, 1, 2, 5, 2);
         SelectObject(dc, GetStockObject(BLACK_PEN));
         DeleteObject(pen);
     },
     ".......\n#######\n#######\n#######\n.......\n"},
    {"a 5-pixel pen: vertical band with round ends", 7, 9,
     [](HDC dc) {
         HPEN pen = CreatePen(PS_SOLID, 5, RGB(0, 0, 0));
         SelectObject(dc, pen);
         // The line spans rows 2 to 4 and the pen adds two on each side, giving rows 0 to 6. The
         // first and last are only three pixels wide because the ends are round.
         line(dc, 3, 4, 3, 2);  // up
         SelectObject(dc, GetStockObject(BLACK_PEN));
         DeleteObject(pen);
     },
     "..###..\n.#####.\n.#####.\n.#####.\n.#####.\n.#####.\n..###..\n.......\n.......\n"},
    {"a 5-pixel pen: a zero-length line is one round dot; a diagonal is round along its length", 12, 7,
     [](HDC dc) {
         HPEN pen = CreatePen(PS_SOLID, 5, RGB(0, 0, 0));
         SelectObject(dc, pen);
         // A wide pen leaves a dot where a 1-pixel pen draws nothing: rows 1 to 5 around (2, 3),
         // with widths 3, 5, 5, 5 and 3.
         line(dc, 2, 3, 2, 3);
         // The shape is the union of the dots around (8, 2) and (9, 3).
         line(dc, 8, 2, 9, 3);
         SelectObject(dc, GetStockObject(BLACK_PEN));
         DeleteObject(pen);
     },
     ".......###..\n"
     ".###..#####.\n"
     "#####.######\n"
     "#####.######\n"
     "#####..#####\n"
     ".###....###.\n"
     "............\n"},
    {"a 3-pixel bar shadow as the control draws it: the corner is whole", 8, 6,
     [](HDC dc) {
         HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
         SelectObject(dc, pen);
         line(dc, 1, 4, 5, 4);
         // Continues from (5, 4). Both strokes cover the square around that point, columns 4 to 6
         // and rows 3 to 5, so the corner has no notch.
         LineTo(dc, 5, 1);
         SelectObject(dc, GetStockObject(BLACK_PEN));
         DeleteObject(pen);
     },
     "....###.\n"
     "....###.\n"
     "....###.\n"
     "#######.\n"
     "#######.\n"
     "#######.\n"},
    {"everything clipped to the buffer", 4, 3,
     [](HDC dc) {
         SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
         Rectangle(dc, -5, -5, 100, 100);
         line(dc, -10, 1, 100, 1);
         line(dc, -3, -3, 30, 30);
         HPEN pen = CreatePen(PS_SOLID, 9, RGB(0, 0, 0));
         SelectObject(dc, pen);
         // Nine pixels wide around x 3, so it covers x -1 to 7 and blackens all four columns.
         line(dc, 3, -20, 3, 20);
         // The extremes of the 16-bit range: the ends are 65535 apart on each axis, a distance
         // that 16 bits signed cannot hold.
         line(dc, -32768, 32767, 32767, -32768);
         SelectObject(dc, GetStockObject(BLACK_PEN));
         DeleteObject(pen);
     },
     "####\n####\n####\n"},
    {"a pen's colour", 3, 1,
     [](HDC dc) {
         HPEN pen = CreatePen(PS_SOLID, 1, RGB(64, 64, 64));
         SelectObject(dc, pen);
         // Sets x 0 and 1 and leaves the third pixel white. The grey is none of the three colours
         // picture() knows, so it shows as 'w'.
         line(dc, 0, 0, 2, 0);
         SelectObject(dc, GetStockObject(WHITE_PEN));
         DeleteObject(pen);
     },
     "ww.\n"},
};

INSTANTIATE_TEST_SUITE_P(Raster, Pixels, ::testing::ValuesIn(kDrawings));

using RasterRules = RasterWindow;

TEST_F(RasterRules, NewRasterIsWhiteAndTheSizeOfTheClientArea) {
    open(7, 3);
    int w = 0, h = 0;
    ASSERT_NE(qv_raster_pixels(hwnd, &w, &h), nullptr);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(picture(), ".......\n.......\n.......\n");
}

TEST_F(RasterRules, PaintingIsClippedToTheUpdateRegion) {
    open(6, 4);
    PAINTSTRUCT ps{};
    BeginPaint(hwnd, &ps);  // the new window's whole area
    // Ends the first paint, so that the next update region holds only the part invalidated below.
    EndPaint(hwnd, &ps);
    RECT part{2, 1, 4, 3};
    InvalidateRect(hwnd, &part, FALSE);
    HDC paint = BeginPaint(hwnd, &ps);
    SelectObject(paint, GetStockObject(BLACK_BRUSH));
    // Asks for the whole window, but only columns 2 and 3 of rows 1 and 2 may change.
    Rectangle(paint, 0, 0, 6, 4);
    EndPaint(hwnd, &ps);
    EXPECT_EQ(picture(), "......\n..##..\n..##..\n......\n");
}

TEST_F(RasterRules, MoveWindowKeepsThePixelsThatStillFit) {
    open(3, 2);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Rectangle(dc, 0, 0, 3, 2);
    MoveWindow(hwnd, 0, 0, 4, 3, FALSE);
    // The old 3 x 2 pixels stay at the top left; the added column and row are white.
    EXPECT_EQ(picture(), "###.\n###.\n....\n");
    HDC second = GetDC(hwnd);
    // Row 2 and column 3 did not exist before the move, so this line needs the larger clip area.
    line(second, 0, 2, 4, 2);
    ReleaseDC(hwnd, second);
    EXPECT_EQ(picture(), "###.\n###.\n####\n") << "a new context covers the new size";
}

TEST_F(RasterRules, SelectedObjectsSurviveTheirDeletion) {
    open(3, 1);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    SelectObject(dc, pen);
    DeleteObject(pen);  // a caller's fault; the context keeps its own copy
    line(dc, 0, 0, 3, 0);
    EXPECT_EQ(picture(), "###\n");
}

}  // namespace
