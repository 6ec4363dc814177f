// command.h - the drawing command stream: what a device context hands to
// the devices of its surface.
//
// Each call on a device context becomes one Command: what it is, its
// arguments, and the context's state that it needs (pen, brush, font,
// text and background colours, background mode, clip). Devices see
// nothing else of gdi: they include this header, the Device interface and
// their own libraries. Commands run under the registry lock; the state
// and object pointers are valid only while a command runs.
#pragma once

#include <cstdint>
#include <string>

#include "qv/qvplatform.h"

namespace qvp {

enum class GdiKind { None,
                     Pen,
                     Brush,
                     Font };

// A drawing object as the devices see it.
struct GdiObject {
    GdiKind kind = GdiKind::None;
    int stock = -1;           // stock index, -1 for a created object
    LOGPEN pen{};             // kind Pen
    bool brush_null = false;  // kind Brush: NULL_BRUSH draws nothing
    COLORREF brush_color = 0;
    LOGFONT font{};  // kind Font (face always zero-terminated)
};

// The drawing state of a device context.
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

enum class Op : uint8_t {
    Open,       // a context was obtained: event "GetDC" or "BeginPaint"
    Close,      // given back: "ReleaseDC" or "EndPaint" (value 1)
    Save,       // SaveDC
    Restore,    // RestoreDC, value = the level asked for
    Select,     // SelectObject, object = what it names (nullptr for none)
    BkMode,     // SetBkMode, value = the mode asked for
    TextColor,  // SetTextColor, color
    MoveTo,     // to
    LineTo,     // from (the current position) to `to`
    Rectangle,  // rect
    FillRect,   // rect with `object` (a brush), as the default erase does
    Text,       // DrawText: text of `length` bytes, count as given, rect, format
};

struct Command {
    Op op = Op::Open;
    const DcState *state = nullptr;  // the context's state before the call
    const char *event = nullptr;     // Open, Close
    const GdiObject *object = nullptr;
    HGDIOBJ handle = 0;  // Select: the handle given
    int16_t value = 0;
    COLORREF color = 0;
    POINT from{0, 0}, to{0, 0};
    RECT rect{0, 0, 0, 0};
    const char *text = nullptr;
    int length = 0;
    int16_t count = 0;
    UINT format = 0;
    intptr_t result = 0;  // what the call returns, set by gdi
};

// How the recording device and the object log name an object: the stock
// name, pen(style,width,#RRGGBB), brush(#RRGGBB), font(height,weight,face),
// or "null" for no object.
std::string gdi_object_name(const GdiObject *object);
// #RRGGBB of a colour.
std::string gdi_color_name(COLORREF color);

}  // namespace qvp
