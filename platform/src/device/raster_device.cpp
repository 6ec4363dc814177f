// raster_device.cpp - buffer management, the command switch and the
// pixel rules for rectangles and lines.
//
// Rectangle: the outline lies on the inside edge of [left, right) x
// [top, bottom) (right and bottom exclusive), a band as wide as the pen;
// the inside is filled with the brush (with a null pen, [left, right - 1)
// x [top, bottom - 1), as the platform does). LineTo with a pen one pixel wide
// covers the pixels from the start up to but not including the end
// (Bresenham for other slopes); a dotted pen (PS_DOT) sets every other one
// of those pixels, the first included. A solid pen of width w > 1 draws the
// segment with round ends: every pixel whose centre lies within w / 2 of
// the segment, both end points included, so that lines meeting at a point
// join without a notch; each row of that shape is one span. A null pen or
// null brush draws nothing; everything is clipped, and every pixel write
// goes through fill or plot, which also keep the bounds of what changed.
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

void RasterDevice::mark(int left, int top, int right, int bottom) {
    if (dirty_.right <= dirty_.left || dirty_.bottom <= dirty_.top) {
        dirty_ = RECT{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
                      static_cast<int16_t>(bottom)};
        return;
    }
    dirty_.left = static_cast<int16_t>(std::min<int>(dirty_.left, left));
    dirty_.top = static_cast<int16_t>(std::min<int>(dirty_.top, top));
    dirty_.right = static_cast<int16_t>(std::max<int>(dirty_.right, right));
    dirty_.bottom = static_cast<int16_t>(std::max<int>(dirty_.bottom, bottom));
}

RECT RasterDevice::take_dirty() {
    RECT d = dirty_;
    d.right = static_cast<int16_t>(std::min<int>(d.right, width_));
    d.bottom = static_cast<int16_t>(std::min<int>(d.bottom, height_));
    dirty_ = RECT{0, 0, 0, 0};
    return d;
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
    mark(x, y, x + 1, y + 1);
}

void RasterDevice::fill(const RECT &clip, int left, int top, int right, int bottom, COLORREF color) {
    left = std::max({left, 0, static_cast<int>(clip.left)});
    top = std::max({top, 0, static_cast<int>(clip.top)});
    right = std::min({right, width_, static_cast<int>(clip.right)});
    bottom = std::min({bottom, height_, static_cast<int>(clip.bottom)});
    if (right <= left || bottom <= top)
        return;
    mark(left, top, right, bottom);
    // The first row's span pixel by pixel, the others copied from it.
    uint8_t *first = row(top) + static_cast<size_t>(left) * 3;
    const uint8_t rgb[3] = {GetRValue(color), GetGValue(color), GetBValue(color)};
    const size_t bytes = static_cast<size_t>(right - left) * 3;
    for (size_t i = 0; i < bytes; i += 3) {
        first[i] = rgb[0];
        first[i + 1] = rgb[1];
        first[i + 2] = rgb[2];
    }
    for (int y = top + 1; y < bottom; ++y)
        std::memcpy(row(y) + static_cast<size_t>(left) * 3, first, bytes);
}

namespace {

// Half the span of a round pen of width w in the row dy away from the
// centre: the largest k with k^2 + dy^2 <= (w / 2)^2, -1 if none.
int round_half(int w, int dy) {
    const int limit = w * w;  // compare 4 (k^2 + dy^2) with w^2
    int k = -1;
    while (4 * ((k + 1) * (k + 1) + dy * dy) <= limit)
        ++k;
    return k;
}

}  // namespace

// Calls stamp(x, y) at every point of the line from (x0, y0) to (x1, y1)
// (Bresenham), the end point only if `with_end`.
template <typename Stamp>
void step_line(int x0, int y0, int x1, int y1, bool with_end, Stamp stamp) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        const bool end = x0 == x1 && y0 == y1;
        if (end && !with_end)
            return;
        stamp(x0, y0);
        if (end)
            return;
        const int e2 = 2 * err;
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

void RasterDevice::line_to(const DcState &state, POINT from, POINT to) {
    if (!pen_draws(state.pen))
        return;
    const COLORREF color = state.pen.pen.lopnColor;
    const RECT &clip = state.clip;
    const int w = pen_width(state.pen);
    const int x0 = from.x, y0 = from.y, x1 = to.x, y1 = to.y;
    if (w > 1) {
        const int r = w / 2;
        if (y0 == y1 || x0 == x1) {
            // A horizontal or vertical capsule: one span a row.
            const int xa = std::min(x0, x1), xb = std::max(x0, x1);
            const int ya = std::min(y0, y1), yb = std::max(y0, y1);
            for (int y = ya - r; y <= yb + r; ++y) {
                const int k = round_half(w, y < ya ? ya - y : (y > yb ? y - yb : 0));
                if (k >= 0)
                    fill(clip, xa - k, y, xb + k + 1, y + 1, color);
            }
            return;
        }
        // Other slopes: a round stamp at every step, both ends included.
        step_line(x0, y0, x1, y1, true, [&](int x, int y) {
            for (int d = -r; d <= r; ++d) {
                const int k = round_half(w, d < 0 ? -d : d);
                if (k >= 0)
                    fill(clip, x - k, y + d, x + k + 1, y + d + 1, color);
            }
        });
        return;
    }
    if (state.pen.pen.lopnStyle == PS_DOT) {  // every other pixel, from the first
        bool on = true;
        step_line(x0, y0, x1, y1, false, [&](int x, int y) {
            if (on)
                plot(clip, x, y, color);
            on = !on;
        });
        return;
    }
    if (y0 == y1 || x0 == x1) {  // one span, end point excluded
        if (x0 == x1 && y0 == y1)
            return;
        const int xa = x0 < x1 ? x0 : (x0 > x1 ? x1 + 1 : x0), xb = x0 < x1 ? x1 : x0 + 1;
        const int ya = y0 < y1 ? y0 : (y0 > y1 ? y1 + 1 : y0), yb = y0 < y1 ? y1 : y0 + 1;
        fill(clip, xa, ya, xb, yb, color);
        return;
    }
    step_line(x0, y0, x1, y1, false, [&](int x, int y) { plot(clip, x, y, color); });
}

void RasterDevice::rectangle(const DcState &state, RECT r) {
    int l = r.left, t = r.top, rr = r.right, b = r.bottom;
    if (rr <= l || b <= t)
        return;
    int inset = 0;
    if (pen_draws(state.pen)) {
        const COLORREF c = state.pen.pen.lopnColor;
        const int w = std::min({pen_width(state.pen), (rr - l + 1) / 2, (b - t + 1) / 2});
        fill(state.clip, l, t, rr, t + w, c);   // top
        fill(state.clip, l, b - w, rr, b, c);   // bottom
        fill(state.clip, l, t, l + w, b, c);    // left
        fill(state.clip, rr - w, t, rr, b, c);  // right
        inset = w;
    }
    if (!brush_draws(state.brush))
        return;
    if (inset > 0)
        fill(state.clip, l + inset, t + inset, rr - inset, b - inset, state.brush.brush_color);
    else  // as on the platform: without an outline the fill ends one pixel short
        fill(state.clip, l, t, rr - 1, b - 1, state.brush.brush_color);
}

void RasterDevice::run(const Command &c) {
    switch (c.op) {
    case Op::LineTo:
        line_to(*c.state, c.from, c.to);
        break;
    case Op::Rectangle:
        rectangle(*c.state, c.rect);
        break;
    case Op::FillRect:
        if (c.object != nullptr && brush_draws(*c.object))
            fill(c.state->clip, c.rect.left, c.rect.top, c.rect.right, c.rect.bottom, c.object->brush_color);
        break;
    case Op::Text:
        render_text(*this, *c.state, c.text, c.length, c.rect, c.format);
        break;
    default:  // state changes and context events leave the pixels alone
        break;
    }
}

}  // namespace qvp
