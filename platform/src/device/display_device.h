// display_device.h - the display device: presents a window's raster in its
// X window. What was drawn since the last context went back is put up and
// the server waited for, so the screen shows it when the drawing call's
// message returns.
#pragma once

#include <cstdint>

#include "device/device.h"

namespace qvp {

class DisplayDevice final : public Presenter {
public:
    explicit DisplayDevice(uint32_t window) : window_(window) {}
    uint32_t window() const { return window_; }
    void present(const uint8_t *rgb, int width, int height, RECT drawn) override;

private:
    uint32_t window_;
};

}  // namespace qvp
