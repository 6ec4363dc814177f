// device.h - the interface of the devices that drawing commands go to.
//
// A device consumes the command stream of a surface (gdi/command.h), one
// command at a time, under the registry lock; a presenter shows the
// surface's raster.
#pragma once

#include "gdi/command.h"

namespace qvp {

class Device {
public:
    virtual ~Device() = default;
    virtual void run(const Command &command) = 0;
};

// The null device: takes every command and does nothing, for a window
// that draws nowhere.
class NullDevice final : public Device {
public:
    void run(const Command &) override {}
};

// A device that shows a surface's pixels somewhere (the display device).
// The surface calls `present` with its raster and the bounds of what was
// drawn since the last call, when a device context is given back.
class Presenter {
public:
    virtual ~Presenter() = default;
    virtual void present(const uint8_t *rgb, int width, int height, RECT drawn) = 0;
};

}  // namespace qvp
