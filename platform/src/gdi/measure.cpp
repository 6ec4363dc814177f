// measure.cpp - GetTextExtent: the box that text takes in a context's
// font, as DrawText lays it out (one line: the sum of the glyphs'
// advances, the font's line height). It draws nothing, so it is no
// command of the stream.
#include <cstring>

#include "device/raster_device.h"
#include "gdi/dc.h"
#include "kernel/lock.h"

using namespace qvp;

extern "C" {

DWORD GetTextExtent(HDC hdc, LPCSTR text, int16_t count) {
    if (text == nullptr)
        return 0;
    const int length = count < 0 ? static_cast<int>(std::strlen(text))
                                 : static_cast<int>(strnlen(text, static_cast<size_t>(count)));
    RegistryLock lock(registry_mutex());
    LOGFONT font{};
    if (!dc_font(hdc, &font))
        return 0;
    const int width = text_width(font, text, length);
    const int height = text_height(font);
    return static_cast<DWORD>(static_cast<uint16_t>(width)) | (static_cast<DWORD>(static_cast<uint16_t>(height)) << 16);
}

}  // extern "C"
