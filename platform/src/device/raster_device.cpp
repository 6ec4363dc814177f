// raster_device.cpp - buffer management and the pixel rules for
// rectangles and lines.
//
// Rectangle: the outline lies on the inside edge of [left, right) x
// [top, bottom) (right and bottom exclusive), a band as wide as the pen;
// the inside is filled with the brush (with a null pen, [left, right - 1)
// x [top, bottom - 1), as the platform does). LineTo: horizontal and vertical
// segments cover the pixels from the start up to but not including the
// end, as a band as thick as the pen centred on the line (square ends);
// other slopes step with Bresenham and stamp a pen-sized square, end point
// excluded. A null pen or null brush draws nothing; everything is clipped.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "device/raster_device.h"

namespace qvp {

namespace {

constexpr uint8_t kGuardByte = 0xA5;

bool pen_draws(const GdiObject &pen) { return pen.kind == GdiKind::Pen && pen.pen.lopnStyle != PS_NULL; }

int pen_width(const GdiObject &pen) { return std::max<int>(1, pen.pen.lopnWidth.x); }

bool brush_draws(const GdiObject &brush) { return brush.kind == GdiKind::Brush && !brush.brush_null; }

}  // namespace

RasterDevice::RasterDevice(int width, int height) { resize(width, height); }

RasterDevice::~RasterDevice() { check_guards(); }

void RasterDevice::check_guards() const {
    if (buffer_.empty())
        return;
    size_t n = buffer_.size();
    for (int i = 0; i < kGuard; ++i) {
        if (buffer_[i] != kGuardByte || buffer_[n - 1 - i] != kGuardByte) {
            std::fprintf(stderr, "qvplatform: raster buffer guard damaged (write out of bounds)\n");
            std::abort();
        }
    }
}

void RasterDevice::resize(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (static_cast<long>(width) * height > kMaxPixels) {
        std::fprintf(stderr, "qvplatform: raster of %d x %d pixels is too large; drawing nowhere\n", width,
                     height);
        width = height = 0;
    }
    check_guards();
    std::vector<uint8_t> fresh(static_cast<size_t>(width) * height * 3 + 2 * kGuard, 0xFF);
    std::memset(fresh.data(), kGuardByte, kGuard);
    std::memset(fresh.data() + fresh.size() - kGuard, kGuardByte, kGuard);
    int keep_w = std::min(width, width_), keep_h = std::min(height, height_);
    for (int y = 0; y < keep_h; ++y)
        std::memcpy(fresh.data() + kGuard + static_cast<size_t>(y) * width * 3, row(y),
                    static_cast<size_t>(keep_w) * 3);
    buffer_.swap(fresh);
    width_ = width;
    height_ = height;
}

void RasterDevice::plot(const RECT &clip, int x, int y, COLORREF color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom)
        return;
    uint8_t *p = row(y) + static_cast<size_t>(x) * 3;
    p[0] = GetRValue(color);
    p[1] = GetGValue(color);
    p[2] = GetBValue(color);
}

void RasterDevice::fill(const RECT &clip, int left, int top, int right, int bottom, COLORREF color) {
    left = std::max({left, 0, static_cast<int>(clip.left)});
    top = std::max({top, 0, static_cast<int>(clip.top)});
    right = std::min({right, width_, static_cast<int>(clip.right)});
    bottom = std::min({bottom, height_, static_cast<int>(clip.bottom)});
    for (int y = top; y < bottom; ++y) {
        uint8_t *p = row(y) + static_cast<size_t>(left) * 3;
        for (int x = left; x < right; ++x, p += 3) {
            p[0] = GetRValue(color);
            p[1] = GetGValue(color);
            p[2] = GetBValue(color);
        }
    }
}

void RasterDevice::line_to(const DcState &state, POINT from, POINT to) {
    if (!pen_draws(state.pen))
        return;
    const COLORREF color = state.pen.pen.lopnColor;
    const int w = pen_width(state.pen);
    const int lo = -(w - 1) / 2, hi = w / 2;  // band offsets: -1..1 for width 3
    int x0 = from.x, y0 = from.y, x1 = to.x, y1 = to.y;
    if (y0 == y1) {
        if (x0 == x1)
            return;
        int a = x0 < x1 ? x0 : x1 + 1;  // end point excluded
        int b = x0 < x1 ? x1 : x0 + 1;
        fill(state.clip, a, y0 + lo, b, y0 + hi + 1, color);
        return;
    }
    if (x0 == x1) {
        int a = y0 < y1 ? y0 : y1 + 1;
        int b = y0 < y1 ? y1 : y0 + 1;
        fill(state.clip, x0 + lo, a, x0 + hi + 1, b, color);
        return;
    }
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (x0 != x1 || y0 != y1) {
        fill(state.clip, x0 + lo, y0 + lo, x0 + hi + 1, y0 + hi + 1, color);
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void RasterDevice::rectangle(const DcState &state, RECT r) {
    int l = r.left, t = r.top, rr = r.right, b = r.bottom;
    if (rr <= l || b <= t)
        return;
    int inset = 0;
    if (pen_draws(state.pen)) {
        const COLORREF c = state.pen.pen.lopnColor;
        const int w = std::min({pen_width(state.pen), (rr - l + 1) / 2, (b - t + 1) / 2});
        fill(state.clip, l, t, rr, t + w, c);           // top
        fill(state.clip, l, b - w, rr, b, c);           // bottom
        fill(state.clip, l, t, l + w, b, c);            // left
        fill(state.clip, rr - w, t, rr, b, c);          // right
        inset = w;
    }
    if (!brush_draws(state.brush))
        return;
    if (inset > 0)
        fill(state.clip, l + inset, t + inset, rr - inset, b - inset, state.brush.brush_color);
    else  // as on the platform: without an outline the fill ends one pixel short
        fill(state.clip, l, t, rr - 1, b - 1, state.brush.brush_color);
}

void RasterDevice::fill_rect(const DcState &state, RECT r, const GdiObject &brush) {
    if (brush_draws(brush))
        fill(state.clip, r.left, r.top, r.right, r.bottom, brush.brush_color);
}

void RasterDevice::draw_text(const DcState &state, const char *text, int length, int16_t, RECT rect,
                             UINT format) {
    render_text(*this, state, text, length, rect, format);
}

}  // namespace qvp
