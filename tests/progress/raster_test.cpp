// raster_test.cpp - the picture in pixels: 200 x 20 bars at 0, 37 and 100 %
// with and without text, rendered by the raster device and compared pixel
// for pixel with the expected PNG files in data/. Each picture is also
// written to the build tree, to look at when a comparison fails. A few
// pixels are checked against the described picture independently.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/progress/bar_fixture.h"

namespace {

// Holds rows from top to bottom, three bytes per pixel, with no padding between rows. The size and
// the bytes are filled separately, so rgb can be empty while width and height are set.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;

    // Does no bounds check, so the tests assert the size before they loop. In a picture 200 wide,
    // at(5, 10) points at byte (10 * 200 + 5) * 3 = 6015.
    const uint8_t *at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// Uses libpng's simplified reader, which needs the structure zeroed and its version set before the
// first call. Returns false when the file can't be opened or decoded; in the second case *out
// already carries the size.
bool ReadPng(const std::string &path, Picture *out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return false;
    }
    // Must come before PNG_IMAGE_SIZE, which computes the buffer from the format: 200 x 20 in RGB
    // gives 12000 bytes. The row stride 0 passed below asks for rows without padding, as
    // Picture::at expects.
    image.format = PNG_FORMAT_RGB;
    out->width = static_cast<int>(image.width);
    out->height = static_cast<int>(image.height);
    out->rgb.resize(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, out->rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

// Paints one bar synchronously and returns a copy of its pixels, taken before the window is
// destroyed. If the device gives no pixels, rgb stays empty.
Picture Render(DWORD style, int32_t pos, const std::string &name) {
    HWND h = bartest::MakeBar(style, 200, 20, QV_DEVICE_RASTER);
    bartest::Send(h, QVBM_SETPOS, pos);
    // Position 0 does not change a fresh bar's percentage and so causes no repaint; invalidating
    // by hand makes UpdateWindow paint in that case too.
    InvalidateRect(h, nullptr, FALSE);
    UpdateWindow(h);
    Picture p;
    const uint8_t *pixels = qv_raster_pixels(h, &p.width, &p.height);
    if (pixels != nullptr) {
        p.rgb.assign(pixels, pixels + static_cast<size_t>(p.width) * p.height * 3);
    }
    qv_raster_write_png(h, (std::string(QV_BAR_ACTUAL_DIR) + "/" + name + ".png").c_str());
    DestroyWindow(h);
    return p;
}

std::string Rgb(const uint8_t *p) {
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

TEST(BarRaster, MatchesTheExpectedPictures) {
    const struct {
        const char *name;
        DWORD style;
        int32_t pos;
    } cases[] = {
        {"bar-0", 0, 0},
        {"bar-37", 0, 37},
        {"bar-100", 0, 100},
        {"bar-0-text", 1, 0},
        {"bar-37-text", 1, 37},
        {"bar-100-text", 1, 100},
    };
    // The name picks both the picture written and the one expected. A missing expected file fails
    // its own case and the loop goes on, while a wrong size ends the whole test, because the pixel
    // loop relies on 200 x 20.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Picture actual = Render(WS_CHILD | WS_VISIBLE | c.style, c.pos, c.name);
        ASSERT_EQ(actual.width, 200);
        ASSERT_EQ(actual.height, 20);
        Picture expected;
        if (!ReadPng(std::string(QV_BAR_DATA_DIR) + "/" + c.name + ".png", &expected)) {
            ADD_FAILURE() << "no expected picture " << c.name << ".png";
            continue;
        }
        ASSERT_EQ(expected.width, 200);
        ASSERT_EQ(expected.height, 20);
        int differing = 0;
        std::string first;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 200; ++x) {
                if (std::memcmp(actual.at(x, y), expected.at(x, y), 3) != 0) {
                    // Only the first mismatch in row order is described; the rest are just
                    // counted, so a wrong picture gives one message instead of up to 4000.
                    if (differing++ == 0) {
                        first = "(" + std::to_string(x) + ", " + std::to_string(y) + "): " +
                                Rgb(actual.at(x, y)) + " instead of " + Rgb(expected.at(x, y));
                    }
                }
            }
        }
        EXPECT_EQ(differing, 0) << "first at " << first;
    }
}

// At 37 % the bar's right edge is 4 + 192 * 37 / 100 = 75, truncated. That is why x = 75 is still
// shadow while x = 150 shows the empty track.
TEST(BarRaster, PixelsOfTheDescribedPicture) {
    const Picture p = Render(WS_CHILD, 37, "bar-37-check");
    ASSERT_EQ(p.width, 200);
    const struct {
        int x, y;
        const char *rgb;
        const char *what;
    } pixels[] = {
        {0, 0, "0,0,0", "border"},
        {199, 19, "0,0,0", "border, right and bottom inside"},
        {100, 0, "0,0,0", "border top"},
        {2, 2, "192,192,192", "face"},
        {100, 4, "64,64,64", "track top beyond the bar"},
        {4, 10, "255,255,255", "bar left edge over the track's"},
        {5, 10, "255,255,255", "bar second left line"},
        {40, 4, "255,255,255", "bar top"},
        {40, 5, "255,255,255", "bar second top line"},
        {40, 10, "192,192,192", "bar face"},
        {40, 15, "0,0,0", "shadow"},
        {40, 17, "0,0,0", "shadow, 3 pixels wide"},
        {75, 10, "0,0,0", "shadow right"},
        {150, 16, "255,255,255", "track bottom"},
        {196, 10, "255,255,255", "track right"},
        {150, 10, "192,192,192", "empty track"},
    };
    for (const auto &px : pixels) {
        EXPECT_EQ(Rgb(p.at(px.x, px.y)), px.rgb) << px.what << " at " << px.x << ", " << px.y;
    }
}

// The text adds only black pixels, in the middle of the client area, on
// top of the same picture.
TEST(BarRaster, TextIsBlackWithoutBackground) {
    for (int32_t pos : {0, 37, 100}) {
        SCOPED_TRACE(pos);
        // The file name is the same for each position, so the picture left on disk afterwards is
        // the one at 100 %.
        const Picture bare = Render(WS_CHILD, pos, "bar-bare");
        const Picture text = Render(WS_CHILD | 1, pos, "bar-text");
        ASSERT_EQ(bare.rgb.size(), text.rgb.size());
        int added = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 200; ++x) {
                // Text that falls on pixels already black makes no difference and is not counted.
                // The lower limit of 20 keeps the test from passing when no text is drawn at all.
                if (std::memcmp(bare.at(x, y), text.at(x, y), 3) != 0) {
                    ++added;
                    EXPECT_EQ(Rgb(text.at(x, y)), "0,0,0") << x << ", " << y;
                    EXPECT_GT(x, 70);
                    EXPECT_LT(x, 130);
                }
            }
        }
        EXPECT_GT(added, 20);
    }
}

}  // namespace
