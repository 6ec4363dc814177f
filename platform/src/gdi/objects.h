// objects.h - the drawing object registry (pens, brushes, fonts, and the
// stock objects), used under the registry lock.
//
// A device context keeps a copy of each object it has selected, so that
// drawing never looks at an object that was deleted while selected.
#pragma once

#include <string>

#include "qv/qvplatform.h"

namespace qvp {

enum class GdiKind { None, Pen, Brush, Font };

struct GdiObject {
    GdiKind kind = GdiKind::None;
    int stock = -1;          // stock index, -1 for a created object
    LOGPEN pen{};            // kind Pen
    bool brush_null = false; // kind Brush: NULL_BRUSH draws nothing
    COLORREF brush_color = 0;
    LOGFONT font{};          // kind Font (face always zero-terminated)
};

// The object that `handle` names, or nullptr. Caller holds the lock.
const GdiObject *gdi_find(HGDIOBJ handle);
// The handle of stock object `index`, 0 for none. Caller holds the lock.
HGDIOBJ gdi_stock(int index);

// How the recording device and the object log name an object: the stock
// name, pen(style,width,#RRGGBB), brush(#RRGGBB), font(height,weight,face),
// or "null" for no object.
std::string gdi_object_name(const GdiObject *object);
// #RRGGBB of a colour.
std::string gdi_color_name(COLORREF color);

}  // namespace qvp
