// display_device.cpp - the display device's one job: PutImage of the drawn
// rectangle, then a round trip, so that the server has shown it.
#include "device/display_device.h"
#include "device/x11.h"

namespace qvp {

void DisplayDevice::present(const uint8_t *rgb, int width, int height, RECT drawn) {
    qvx::put(window_, rgb, width, height, drawn.left, drawn.top, drawn.right, drawn.bottom);
    qvx::sync();  // on the screen before the drawing call's message returns
}

}  // namespace qvp
