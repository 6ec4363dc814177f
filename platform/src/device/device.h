// device.h - the interface between device contexts and the devices that
// drawing goes to.
//
// The device-context layer keeps the state (selected objects, modes,
// current position) and hands every call, with the state it applies to,
// to each device chosen for the window. The recording device writes the
// calls as text lines; the raster device renders them to pixels. Both
// run under the registry lock.
#pragma once

#include <cstdint>

#include "gdi/objects.h"

namespace qvp {

// The drawing state of a device context, as the devices see it.
struct DcState {
    GdiObject pen;
    GdiObject brush;
    GdiObject font;
    int16_t bk_mode = OPAQUE;
    COLORREF text_color = RGB(0, 0, 0);
    COLORREF bk_color = RGB(255, 255, 255);
    POINT position{0, 0};
    RECT clip{0, 0, 0, 0};  // client coordinates; drawing stays inside
};

class Device {
public:
    virtual ~Device() = default;
    // A device context was obtained or given back: "GetDC", "ReleaseDC",
    // "BeginPaint", "EndPaint".
    virtual void dc_event(const char *event) = 0;
    virtual void save_dc() = 0;
    virtual void restore_dc(int16_t saved) = 0;
    // `object` is nullptr for 0 or an unknown handle.
    virtual void select_object(const GdiObject *object) = 0;
    virtual void set_bk_mode(int16_t mode) = 0;
    virtual void set_text_color(COLORREF color) = 0;
    virtual void move_to(int16_t x, int16_t y) = 0;
    virtual void line_to(const DcState &state, POINT from, POINT to) = 0;
    virtual void rectangle(const DcState &state, RECT rect) = 0;
    // Fills with a brush, as the default background erase does.
    virtual void fill_rect(const DcState &state, RECT rect, const GdiObject &brush) = 0;
    // `text` holds `length` bytes; `count` is the caller's count as given.
    virtual void draw_text(const DcState &state, const char *text, int length, int16_t count,
                           RECT rect, UINT format) = 0;
};

}  // namespace qvp
