// surface.h - the drawing surface of a window: gdi owns it, the window
// holds it. A surface sends the command stream of its device contexts to
// the devices chosen for it: the recording device, the raster device (a
// picture of the client area's size), both, or the null device; and,
// when a display presents the window, it hands the raster's drawn
// rectangle to the display when a context is given back.
//
// All of these run under the registry lock.
#pragma once

#include <cstdint>
#include <string>

#include "device/device.h"

namespace qvp {

struct Command;
struct Surface;
class Presenter;

Surface *surface_create(int width, int height, unsigned devices);
void surface_destroy(Surface *surface);
void surface_resize(Surface *surface, int width, int height);
// QV_DEVICE_RECORD and QV_DEVICE_RASTER; a presenter needs the raster and
// keeps it.
void surface_set_devices(Surface *surface, unsigned devices);
unsigned surface_devices(const Surface *surface);
// The presenter is the caller's; nullptr detaches it.
void surface_set_presenter(Surface *surface, Presenter *presenter);
void surface_run(Surface &surface, const Command &command);

const std::string &surface_record(const Surface *surface);
void surface_record_clear(Surface *surface);
// nullptr if the surface has no raster.
const uint8_t *surface_pixels(const Surface *surface, int *width, int *height);

}  // namespace qvp
