// object_names.cpp - names of drawing objects as the recording device and
// the object log write them.
#include <cstdio>

#include "gdi/command.h"

namespace qvp {

namespace {

const char *stock_name(int index) {
    switch (index) {
    case WHITE_BRUSH: return "WHITE_BRUSH";
    case LTGRAY_BRUSH: return "LTGRAY_BRUSH";
    case GRAY_BRUSH: return "GRAY_BRUSH";
    case DKGRAY_BRUSH: return "DKGRAY_BRUSH";
    case BLACK_BRUSH: return "BLACK_BRUSH";
    case NULL_BRUSH: return "NULL_BRUSH";
    case WHITE_PEN: return "WHITE_PEN";
    case BLACK_PEN: return "BLACK_PEN";
    case NULL_PEN: return "NULL_PEN";
    case ANSI_VAR_FONT: return "ANSI_VAR_FONT";
    case SYSTEM_FONT: return "SYSTEM_FONT";
    // Keeps the name usable for a stock index not listed above.
    default: return "STOCK";
    }
}

}  // namespace

std::string gdi_color_name(COLORREF color) {
    // Exactly fits '#', six hex digits and the terminating zero.
    char text[8];
    // RGB(255, 128, 0) becomes "#FF8000".
    std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(color), GetGValue(color),
                  GetBValue(color));
    return text;
}

std::string gdi_object_name(const GdiObject *object) {
    if (object == nullptr || object->kind == GdiKind::None)
        return "null";
    // Tested before the kind, so a stock object is written by name and its attributes do not
    // appear.
    if (object->stock >= 0)
        return stock_name(object->stock);
    char text[96];
    switch (object->kind) {
    case GdiKind::Pen:
        // A solid red pen of width 2 gives "pen(0,2,#FF0000)". The temporary string behind c_str()
        // lives until the end of the statement, long enough for snprintf.
        std::snprintf(text, sizeof text, "pen(%u,%d,%s)", static_cast<unsigned>(object->pen.lopnStyle),
                      object->pen.lopnWidth.x, gdi_color_name(object->pen.lopnColor).c_str());
        return text;
    case GdiKind::Brush:
        if (object->brush_null)
            return "brush(null)";
        return "brush(" + gdi_color_name(object->brush_color) + ")";
    case GdiKind::Font:
        // %s needs the face to be zero-terminated, as GdiObject promises; snprintf cuts the text
        // to the buffer if it is too long.
        std::snprintf(text, sizeof text, "font(%d,%d,%s)", object->font.lfHeight, object->font.lfWeight,
                      object->font.lfFaceName);
        return text;
    default:
        return "null";
    }
}

}  // namespace qvp
