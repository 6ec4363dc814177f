// draw.cpp - the drawing calls: Rectangle, LineTo, DrawText, and the
// brush fill of the default background erase. Each goes with the
// context's state to every device of the context's window.
#include <cstring>

#include "gdi/dc.h"
#include "gdi/draw.h"
#include "user/registry.h"
#include "user/window.h"

namespace qvp {

void dc_fill_rect(HDC hdc, RECT rect, HBRUSH brush) {
    DcTarget t;
    if (!dc_target(hdc, t))
        return;
    const GdiObject *b = gdi_find(brush);
    if (b == nullptr || b->kind != GdiKind::Brush)
        return;
    for (int i = 0; i < t.device_count; ++i)
        t.devices[i]->fill_rect(t.dc->state, rect, *b);
}

}  // namespace qvp

using namespace qvp;

extern "C" {

BOOL Rectangle(HDC hdc, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    RegistryLock lock(registry_mutex());
    DcTarget t;
    if (!dc_target(hdc, t))
        return FALSE;
    const RECT r{left, top, right, bottom};
    for (int i = 0; i < t.device_count; ++i)
        t.devices[i]->rectangle(t.dc->state, r);
    return TRUE;
}

BOOL LineTo(HDC hdc, int16_t x, int16_t y) {
    RegistryLock lock(registry_mutex());
    DcTarget t;
    if (!dc_target(hdc, t))
        return FALSE;
    const POINT from = t.dc->state.position, to{x, y};
    for (int i = 0; i < t.device_count; ++i)
        t.devices[i]->line_to(t.dc->state, from, to);
    t.dc->state.position = to;
    return TRUE;
}

int16_t DrawText(HDC hdc, LPCSTR text, int16_t count, RECT *rect, UINT format) {
    if (text == nullptr || rect == nullptr)
        return 0;
    RegistryLock lock(registry_mutex());
    DcTarget t;
    if (!dc_target(hdc, t))
        return 0;
    // A count of -1 means zero-terminated; a count beyond the text's
    // terminating zero stops at it.
    int length = count < 0 ? static_cast<int>(std::strlen(text))
                           : static_cast<int>(strnlen(text, static_cast<size_t>(count)));
    for (int i = 0; i < t.device_count; ++i)
        t.devices[i]->draw_text(t.dc->state, text, length, count, *rect, format);
    return static_cast<int16_t>(text_height(t.dc->state.font.font));
}

}  // extern "C"
