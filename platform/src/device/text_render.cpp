// text_render.cpp - placeholder until glyph rendering lands.
#include "device/raster_device.h"

namespace qvp {

void render_text(RasterDevice &, const DcState &, const char *, int, RECT, UINT) {}

int text_height(const LOGFONT &font) { return font.lfHeight > 0 ? font.lfHeight : 13; }

}  // namespace qvp
