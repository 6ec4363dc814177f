// device_access.cpp - the stand-in's own calls that read a window's
// devices: the recorded lines, the raster, and the picture of a window
// with its children drawn over it.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "kernel/lock.h"
#include "user/window.h"

namespace qvp {

namespace {

// Copies the window's raster to (ox, oy) of the picture, inside `clip`,
// then its shown children over it, each inside its own rectangle.
void compose(const Window &w, int ox, int oy, RECT clip, uint8_t *rgb, int width, int height, int depth) {
    int rw = 0, rh = 0;
    const uint8_t *src = surface_pixels(w.surface.get(), &rw, &rh);
    // Cuts the window's area to the clip and the picture. With ox = -5 and clip.left = 0, left is
    // 0 and copying starts at source column left - ox = 5.
    const int left = std::max<int>({clip.left, ox, 0}), top = std::max<int>({clip.top, oy, 0});
    const int right = std::min<int>({clip.right, ox + w.client_width(), width});
    const int bottom = std::min<int>({clip.bottom, oy + w.client_height(), height});
    if (right <= left || bottom <= top)
        return;
    if (src != nullptr)
        for (int y = top; y < bottom && y - oy < rh; ++y) {
            // The raster may be narrower than the client area: the row stops at the raster's right
            // edge, and n is 0 or less when that edge is not past left.
            const int n = std::min(right, ox + rw) - left;
            if (n > 0)
                std::memcpy(rgb + (static_cast<size_t>(y) * width + left) * 3,
                            src + (static_cast<size_t>(y - oy) * rw + (left - ox)) * 3, static_cast<size_t>(n) * 3);
        }
    // Bounds the recursion; a window at this depth has its own raster copied but not its children.
    if (depth > 64)
        return;
    // Children are clipped to this already cut rectangle, so a deeper window cannot draw outside
    // any of its ancestors.
    const RECT inside{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
                      static_cast<int16_t>(bottom)};
    // A hidden child drops out with everything below it, and later children draw over earlier
    // ones.
    for (HWND child : w.children)
        if (const Window *c = window_find(child); c != nullptr && (c->style & WS_VISIBLE))
            compose(*c, ox + c->x, oy + c->y, inside, rgb, width, height, depth + 1);
}

}  // namespace

}  // namespace qvp

using namespace qvp;

extern "C" {

int qv_window_picture(HWND hwnd, uint8_t *rgb, int width, int height) {
    if (rgb == nullptr || width <= 0 || height <= 0)
        return 0;
    // Held to the end, since compose follows window pointers from the registry.
    RegistryLock lock(registry_mutex());
    const Window *w = window_find(hwnd);
    int rw = 0, rh = 0;
    if (w == nullptr || surface_pixels(w->surface.get(), &rw, &rh) == nullptr)
        return 0;
    // White shows wherever no raster covers the picture. rgb must hold width * height * 3 bytes.
    std::memset(rgb, 0xFF, static_cast<size_t>(width) * height * 3);
    compose(*w, 0, 0, RECT{0, 0, static_cast<int16_t>(std::min(width, 0x7FFF)), static_cast<int16_t>(std::min(height, 0x7FFF))},
            rgb, width, height, 0);
    return 1;
}

const char *qv_record_text(HWND hwnd) {
    RegistryLock lock(registry_mutex());
    Window *w = window_find(hwnd);
    if (w == nullptr)
        return "";
    // The copy is kept in the window, so the returned pointer outlives the lock, but only until
    // the next call for this window or the window's end.
    w->record_snapshot = surface_record(w->surface.get());
    return w->record_snapshot.c_str();
}

void qv_record_clear(HWND hwnd) {
    RegistryLock lock(registry_mutex());
    if (Window *w = window_find(hwnd))
        surface_record_clear(w->surface.get());
}

const uint8_t *qv_raster_pixels(HWND hwnd, int *width, int *height) {
    RegistryLock lock(registry_mutex());
    Window *w = window_find(hwnd);
    int wd = 0, ht = 0;
    // An unknown window answers a null pointer and 0 for both sizes.
    const uint8_t *pixels = w != nullptr ? surface_pixels(w->surface.get(), &wd, &ht) : nullptr;
    if (width != nullptr)
        *width = wd;
    if (height != nullptr)
        *height = ht;
    return pixels;
}

int qv_raster_write_png(HWND hwnd, const char *path) {
    // The lock stays held while the file is written, because pixels points into the window's own
    // surface.
    RegistryLock lock(registry_mutex());
    Window *w = window_find(hwnd);
    int width = 0, height = 0;
    const uint8_t *pixels = w != nullptr ? surface_pixels(w->surface.get(), &width, &height) : nullptr;
    if (pixels == nullptr) {
        errno = EINVAL;  // no such window, or no raster
        return 0;
    }
    return qv_write_png(path, pixels, width, height);
}

}  // extern "C"
