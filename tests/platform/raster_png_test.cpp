// PNG files of the raster, read back with libpng; the terminal output.
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "raster_fixture.h"

namespace {

// Checks that drawn pixels survive a trip through a PNG file, that failed writes return 0, and
// that pictures sent to a terminal become the expected escape sequences. The PNG tests draw in a
// window, write to a path made by temp_path and decode the file with libpng. The terminal tests
// need no window: they pass packed RGB bytes and the write end of a pipe, then compare the text
// that comes out. That write end must be closed before read_all, which otherwise waits forever for
// the end of the data.
std::string temp_path(const char *name) {
    const char *dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr ? dir : "/tmp") + "/qv-platform-" + std::to_string(getpid()) + "-" + name;
}

bool read_png(const std::string &path, std::vector<uint8_t> &rgb, int &width, int &height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng refuses the structure unless the version is set and the other fields are zero.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // Must be set before PNG_IMAGE_SIZE, which works out the buffer size from the format: three
    // bytes a pixel here.
    image.format = PNG_FORMAT_RGB;
    rgb.assign(PNG_IMAGE_SIZE(image), 0);
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    // A row stride of 0 means tightly packed rows, the same layout as the raster's own buffer. The
    // call also frees what libpng allocated for the image.
    return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
}

using Png = RasterWindow;

TEST_F(Png, WrittenAndReadBackPixelForPixel) {
    open(9, 5);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(64, 128, 200));
    SelectObject(dc, pen);
    SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
    // Outline in the pen's colour, grey inside and white around it, so the file holds three
    // different colours.
    Rectangle(dc, 1, 1, 8, 5);
    // The pen is taken out of the context before it is deleted.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
    const std::string path = temp_path("raster.png");
    ASSERT_EQ(qv_raster_write_png(hwnd, path.c_str()), 1);
    std::vector<uint8_t> back;
    int w = 0, h = 0;
    ASSERT_TRUE(read_png(path, back, w, h));
    EXPECT_EQ(w, 9);
    EXPECT_EQ(h, 5);
    int rw = 0, rh = 0;
    const uint8_t *pixels = qv_raster_pixels(hwnd, &rw, &rh);
    // Must hold before the memcmp, which reads back.size() bytes from both buffers.
    ASSERT_EQ(back.size(), static_cast<size_t>(rw * rh * 3));
    EXPECT_EQ(std::memcmp(back.data(), pixels, back.size()), 0);
    // Pixel (1, 1) starts at byte (1 * 9 + 1) * 3 = 30, so byte 32 is its blue value. Red is 64,
    // so swapped channels would show even if file and raster agreed.
    EXPECT_EQ(back[(1 * 9 + 1) * 3 + 2], 200) << "colour channels in RGB order";
    std::remove(path.c_str());
}

TEST_F(Png, FailuresAreReported) {
    open(2, 2);
    EXPECT_EQ(qv_raster_write_png(hwnd, "/nonexistent-dir/x.png"), 0);
    EXPECT_EQ(qv_raster_write_png(hwnd, nullptr), 0);
    EXPECT_EQ(qv_raster_write_png(0, temp_path("none.png").c_str()), 0);
    const uint8_t rgb[3] = {1, 2, 3};
    EXPECT_EQ(qv_write_png(temp_path("empty.png").c_str(), rgb, 0, 1), 0);
    EXPECT_EQ(qv_write_png(temp_path("null.png").c_str(), nullptr, 1, 1), 0);
    // Takes the raster away from a live window, so the handle is valid but there are no pixels to
    // write.
    qv_window_set_devices(hwnd, QV_DEVICE_RECORD);
    EXPECT_EQ(qv_raster_write_png(hwnd, temp_path("record.png").c_str()), 0) << "no raster";
    EXPECT_EQ(errno, EINVAL);
}

// Everything left in a pipe; closes it.
std::string read_all(int fd) {
    std::string out;
    char buf[4096];
    ssize_t n;
    // A read may return only part of the data, so the pieces are joined until it returns 0 at the
    // end or -1 on an error.
    while ((n = read(fd, buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    close(fd);
    return out;
}

TEST(Terminal, HalfBlocksWithTopAndBottomColours) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const uint8_t rgb[] = {
        255, 0, 0, 0, 255, 0,   // row 0
        0, 0, 255, 1, 2, 3,     // row 1
        9, 9, 9, 200, 100, 50,  // row 2: no row below
    };
    // Each character cell covers two pixel rows, so three rows need two lines of text.
    ASSERT_EQ(qv_terminal_draw(fds[1], rgb, 2, 3), 1);
    close(fds[1]);
    std::string out = read_all(fds[0]);
    // The foreground colours the upper half of a cell and the background the lower half. On the
    // last line there is no lower pixel, so code 49 selects the terminal's default background.
    EXPECT_EQ(out,
              "\x1b[38;2;255;0;0m\x1b[48;2;0;0;255m\xE2\x96\x80"
              "\x1b[38;2;0;255;0m\x1b[48;2;1;2;3m\xE2\x96\x80\x1b[0m\n"
              "\x1b[38;2;9;9;9m\x1b[49m\xE2\x96\x80"
              "\x1b[38;2;200;100;50m\x1b[49m\xE2\x96\x80\x1b[0m\n");
    EXPECT_EQ(qv_terminal_draw(-1, rgb, 2, 3), 0);
    EXPECT_EQ(qv_terminal_draw(1, nullptr, 2, 3), 0);
}

// Everything written to a pipe by `draw`.
template <typename Draw>
std::string drawn(Draw draw) {
    int fds[2];
    // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    EXPECT_EQ(pipe(fds), 0);
    // Nothing reads the pipe until draw returns, so its output has to fit in the pipe's buffer.
    EXPECT_EQ(draw(fds[1]), 1);
    close(fds[1]);
    return read_all(fds[0]);
}

size_t cells(const std::string &s) {
    size_t n = 0;
    for (size_t at = s.find("\xE2\x96\x80"); at != std::string::npos; at = s.find("\xE2\x96\x80", at + 1))
        ++n;
    return n;
}

TEST(Terminal, APictureWiderThanTheTerminalIsScaledDownByAveraging) {
    // 8 x 2: red, red, blue, blue, white x 4; COLUMNS 4 gives 4 x 1.
    std::vector<uint8_t> rgb(8 * 2 * 3, 255);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t *p = &rgb[(y * 8 + x) * 3];
            p[0] = x < 2 ? 255 : 0;
            p[1] = 0;
            p[2] = x < 2 ? 0 : 255;
        }
    setenv("COLUMNS", "4", 1);
    std::string out = drawn([&](int fd) { return qv_terminal_draw(fd, rgb.data(), 8, 2); });
    // Every 2 x 2 block has a single colour, so its average is exact. One pixel row is left, hence
    // no lower half.
    EXPECT_EQ(out,
              "\x1b[38;2;255;0;0m\x1b[49m\xE2\x96\x80"
              "\x1b[38;2;0;0;255m\x1b[49m\xE2\x96\x80"
              "\x1b[38;2;255;255;255m\x1b[49m\xE2\x96\x80"
              "\x1b[38;2;255;255;255m\x1b[49m\xE2\x96\x80\x1b[0m\n");
    // The variable belongs to the whole process and would otherwise set the width of the next
    // picture too.
    unsetenv("COLUMNS");
    // Not a terminal and no COLUMNS: 80 columns.
    std::vector<uint8_t> wide(200 * 20 * 3, 128);
    out = drawn([&](int fd) { return qv_terminal_draw(fd, wide.data(), 200, 20); });
    // 200 columns shrink to 80, a factor of 2.5, so 20 rows become 8, and two rows share a line.
    EXPECT_EQ(cells(out), 80u * 4) << "80 x 8 pixels, four lines";
}

TEST(Terminal, ARedrawSendsOnlyTheChangedCellsOverTheFrameBefore) {
    std::vector<uint8_t> rgb(3 * 2 * 3, 0);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(qv_terminal_draw(fds[1], rgb.data(), 3, 2), 1);
    rgb[(1 * 3 + 1) * 3 + 2] = 255;  // the bottom pixel of the middle cell turns blue
    ASSERT_EQ(qv_terminal_redraw(fds[1], rgb.data(), 3, 2), 1);
    // The same pixels once more, so this frame has no changed cell.
    ASSERT_EQ(qv_terminal_redraw(fds[1], rgb.data(), 3, 2), 1);
    close(fds[1]);
    std::string out = read_all(fds[0]);
    // Only a redraw moves the cursor up, so the first such sequence marks the end of the first
    // frame.
    const size_t first = out.find("\x1b[1A");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(cells(out.substr(0, first)), 3u) << "the whole first frame";
    // Up one line, then to column 2, counted from 1, which is the middle cell. The top pixel is
    // still black and the bottom one blue.
    EXPECT_EQ(out.substr(first),
              "\x1b[1A\x1b[2G\x1b[38;2;0;0;0m\x1b[48;2;0;0;255m\xE2\x96\x80\x1b[0m\n"
              "\x1b[1A\n")
        << "one changed cell, then nothing";
}

}  // namespace
