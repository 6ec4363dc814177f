// device_access.cpp - the stand-in's own calls that read a window's
// devices: the recorded lines and the raster.
#include <cerrno>

#include "kernel/lock.h"
#include "user/window.h"

using namespace qvp;

extern "C" {

const char *qv_record_text(HWND hwnd) {
    RegistryLock lock(registry_mutex());
    Window *w = window_find(hwnd);
    if (w == nullptr)
        return "";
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
    const uint8_t *pixels = w != nullptr ? surface_pixels(w->surface.get(), &wd, &ht) : nullptr;
    if (width != nullptr)
        *width = wd;
    if (height != nullptr)
        *height = ht;
    return pixels;
}

int qv_raster_write_png(HWND hwnd, const char *path) {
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
