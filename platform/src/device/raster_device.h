// raster_device.h - the raster device: renders rectangles, lines, fills
// and text into a 24-bit RGB buffer of the client area's size, rows
// top-down, initially white. It keeps the bounds of what it drew since
// the last take_dirty, for the display to present.
//
// Guard bytes before and after the pixels are checked whenever the buffer
// is resized or freed; a damaged guard means a write out of bounds and
// stops the process with a message.
#pragma once

#include <cstdint>
#include <vector>

#include "device/device.h"

namespace qvp {

class RasterDevice final : public Device {
public:
    RasterDevice(int width, int height);
    ~RasterDevice() override;
    RasterDevice(const RasterDevice &) = delete;
    RasterDevice &operator=(const RasterDevice &) = delete;

    // Keeps the pixels that still fit, new ones white.
    void resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    const uint8_t *pixels() const { return buffer_.data() + kGuard; }

    // Sets one pixel if it lies inside both the buffer and `clip`.
    void plot(const RECT &clip, int x, int y, COLORREF color);
    // Fills [left, right) x [top, bottom), clipped.
    void fill(const RECT &clip, int left, int top, int right, int bottom, COLORREF color);

    // The bounds of the pixels written since the last call (empty: none),
    // and forgets them.
    RECT take_dirty();

    void run(const Command &command) override;

    static constexpr int kGuard = 16;
    // Raster buffers beyond this many pixels are not made.
    static constexpr long kMaxPixels = 16L * 1024 * 1024;

private:
    void line_to(const DcState &state, POINT from, POINT to);
    void rectangle(const DcState &state, RECT rect);
    void check_guards() const;
    void mark(int left, int top, int right, int bottom);
    uint8_t *row(int y) { return buffer_.data() + kGuard + static_cast<size_t>(y) * width_ * 3; }

    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> buffer_;
    RECT dirty_{0, 0, 0, 0};
};

// Renders text with FreeType into the raster (text_render.cpp).
void render_text(RasterDevice &raster, const DcState &state, const char *text, int length, RECT rect,
                 UINT format);
// The line height in pixels that text of this font takes (DrawText's
// result).
int text_height(const LOGFONT &font);
// The width in pixels of `length` bytes of text in this font, as DrawText
// lays them out (0 when text cannot be drawn).
int text_width(const LOGFONT &font, const char *text, int length);

}  // namespace qvp
