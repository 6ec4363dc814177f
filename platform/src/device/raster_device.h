// raster_device.h - the raster device: a 24-bit RGB buffer of the client
// area's size, rows top-down, initially white.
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

    void dc_event(const char *) override {}
    void save_dc() override {}
    void restore_dc(int16_t) override {}
    void select_object(const GdiObject *) override {}
    void set_bk_mode(int16_t) override {}
    void set_text_color(COLORREF) override {}
    void move_to(int16_t, int16_t) override {}
    void line_to(const DcState &state, POINT from, POINT to) override;
    void rectangle(const DcState &state, RECT rect) override;
    void fill_rect(const DcState &state, RECT rect, const GdiObject &brush) override;
    void draw_text(const DcState &state, const char *text, int length, int16_t count, RECT rect,
                   UINT format) override;

    static constexpr int kGuard = 16;
    // Raster buffers beyond this many pixels are not made.
    static constexpr long kMaxPixels = 16L * 1024 * 1024;

private:
    void check_guards() const;
    uint8_t *row(int y) { return buffer_.data() + kGuard + static_cast<size_t>(y) * width_ * 3; }

    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> buffer_;
};

// Renders text with FreeType into the raster (text_render.cpp).
void render_text(RasterDevice &raster, const DcState &state, const char *text, int length, RECT rect,
                 UINT format);
// The line height in pixels that text of this font takes (DrawText's
// result).
int text_height(const LOGFONT &font);

}  // namespace qvp
