// surface.cpp - a window's drawing surface: its devices, the command fan
// out, and the hand-over to a presenter when a context is closed.
#include <algorithm>
#include <memory>

#include "device/raster_device.h"
#include "device/record_device.h"
#include "gdi/command.h"
#include "gdi/surface.h"

namespace qvp {

// targets points at the devices inside this struct and at the raster it owns, so apply must
// rebuild the list whenever the raster is made or dropped.
struct Surface {
    unsigned devices = 0;
    int width = 0, height = 0;
    RecordDevice record;
    std::unique_ptr<RasterDevice> raster;
    NullDevice null;
    Presenter *presenter = nullptr;
    Device *targets[2] = {nullptr, nullptr};
    int target_count = 0;
};

namespace {

// Brings the raster and the target list in line with devices and presenter; call it after changing
// either. An existing raster is kept, picture included. With only QV_DEVICE_RECORD set and a
// presenter attached, the targets are record and raster, so the count is 2.
void apply(Surface &s) {
    const bool raster = (s.devices & QV_DEVICE_RASTER) || s.presenter != nullptr;
    if (raster && !s.raster)
        s.raster = std::make_unique<RasterDevice>(s.width, s.height);
    else if (!raster)
        s.raster.reset();
    s.target_count = 0;
    if (s.devices & QV_DEVICE_RECORD)
        s.targets[s.target_count++] = &s.record;
    if (s.raster)
        s.targets[s.target_count++] = s.raster.get();
    // The null device stands in only when the list is empty, so two slots are enough.
    if (s.target_count == 0)
        s.targets[s.target_count++] = &s.null;
}

}  // namespace

Surface *surface_create(int width, int height, unsigned devices) {
    auto *s = new Surface;
    s->width = width;
    s->height = height;
    s->devices = devices & (QV_DEVICE_RECORD | QV_DEVICE_RASTER);
    apply(*s);
    return s;
}

void surface_destroy(Surface *surface) { delete surface; }

// The raster stays the same object, so the targets remain valid. Without one, the stored size is
// used when apply next makes it.
void surface_resize(Surface *s, int width, int height) {
    s->width = width;
    s->height = height;
    if (s->raster)
        s->raster->resize(width, height);
}

void surface_set_devices(Surface *s, unsigned devices) {
    s->devices = devices & (QV_DEVICE_RECORD | QV_DEVICE_RASTER);
    apply(*s);
}

// Gives the devices asked for; a raster kept only for the presenter does not show here.
unsigned surface_devices(const Surface *s) { return s->devices; }

void surface_set_presenter(Surface *s, Presenter *presenter) {
    s->presenter = presenter;
    apply(*s);
}

void surface_run(Surface &s, const Command &c) {
    // Every target runs the command first, so at a Close the raster has handled it before its
    // drawn rectangle is taken.
    for (int i = 0; i < s.target_count; ++i)
        s.targets[i]->run(c);
    if (c.op == Op::Close && s.presenter != nullptr && s.raster) {
        RECT drawn = s.raster->take_dirty();
        if (c.value != 0) {  // the end of a paint: its whole rectangle is now right
            const RECT &p = c.state->clip;
            // An empty rectangle must not enter the union, as its corners would stretch the
            // result. Otherwise drawn (10,10,20,20) and clip (0,0,15,30) give (0,0,20,30).
            if (drawn.right <= drawn.left || drawn.bottom <= drawn.top)
                drawn = p;
            else if (p.right > p.left && p.bottom > p.top)
                drawn = RECT{std::min(drawn.left, p.left), std::min(drawn.top, p.top), std::max(drawn.right, p.right),
                             std::max(drawn.bottom, p.bottom)};
        }
        if (drawn.right > drawn.left && drawn.bottom > drawn.top)
            s.presenter->present(s.raster->pixels(), s.raster->width(), s.raster->height(), drawn);
    }
}

const std::string &surface_record(const Surface *s) { return s->record.text(); }

void surface_record_clear(Surface *s) { s->record.clear(); }

const uint8_t *surface_pixels(const Surface *s, int *width, int *height) {
    if (!s->raster) {
        *width = *height = 0;
        return nullptr;
    }
    *width = s->raster->width();
    *height = s->raster->height();
    return s->raster->pixels();
}

}  // namespace qvp
