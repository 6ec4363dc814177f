// device_access.cpp - the stand-in's own calls that read a window's
// devices: the recorded lines and the raster.
#include "user/registry.h"
#include "user/window.h"

using namespace qvp;

extern "C" {

const char *qv_record_text(HWND hwnd) {
    RegistryLock lock(registry_mutex());
    Window *w = window_find(hwnd);
    if (w == nullptr)
        return "";
    w->record_snapshot = w->record.text();
    return w->record_snapshot.c_str();
}

void qv_record_clear(HWND hwnd) {
    RegistryLock lock(registry_mutex());
    if (Window *w = window_find(hwnd))
        w->record.clear();
}

const uint8_t *qv_raster_pixels(HWND hwnd, int *width, int *height) {
    RegistryLock lock(registry_mutex());
    Window *w = window_find(hwnd);
    if (w == nullptr || !w->raster) {
        if (width != nullptr)
            *width = 0;
        if (height != nullptr)
            *height = 0;
        return nullptr;
    }
    if (width != nullptr)
        *width = w->raster->width();
    if (height != nullptr)
        *height = w->raster->height();
    return w->raster->pixels();
}

int qv_raster_write_png(HWND hwnd, const char *path) {
    RegistryLock lock(registry_mutex());
    Window *w = window_find(hwnd);
    if (w == nullptr || !w->raster)
        return 0;
    return qv_write_png(path, w->raster->pixels(), w->raster->width(), w->raster->height());
}

}  // extern "C"
