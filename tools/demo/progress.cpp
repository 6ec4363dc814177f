// progress.cpp - frames from the raster device. The control repaints
// itself inside QVBM_SETPOS when its percentage changes, so the raster
// holds the new picture as soon as the message returns. Live frames are
// drawn with qv_terminal_draw, the ones after the first over it with
// qv_terminal_redraw.
#include "tools/demo/progress.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <qv/qvbar.h>

namespace qv::demo {

Progress::Progress(int16_t width, int16_t height, int32_t steps, bool live, int fd) : live_(live), fd_(fd) {
    qv_set_default_devices(QV_DEVICE_RASTER);
    hwnd_ = CreateWindow(QVBAR_CLASS, "", WS_VISIBLE | 1u, 0, 0, width, height, 0, 0, 0, nullptr);
    if (hwnd_ == 0) return;
    SendMessage(hwnd_, QVBM_SETMIN, 0, 0);
    SendMessage(hwnd_, QVBM_SETMAX, 0, steps);
    UpdateWindow(hwnd_);
    capture();
}

Progress::Progress(HWND bar, int32_t steps) : hwnd_(bar), owned_(false) {
    if (hwnd_ == 0) return;
    SendMessage(hwnd_, QVBM_SETMIN, 0, 0);
    SendMessage(hwnd_, QVBM_SETMAX, 0, steps);
    UpdateWindow(hwnd_);
    capture();
}

Progress::~Progress() {
    if (hwnd_ != 0 && owned_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

void Progress::set(int32_t position) {
    if (hwnd_ == 0 || !IsWindow(hwnd_)) return;
    SendMessage(hwnd_, QVBM_SETPOS, 0, position);
    capture();
}

int16_t Progress::last_percentage() const {
    return static_cast<int16_t>(GetWindowWord(hwnd_, QVBW_LASTPCT));
}

void Progress::capture() {
    int w = 0, h = 0;
    const uint8_t *px = qv_raster_pixels(hwnd_, &w, &h);
    if (px == nullptr || w <= 0 || h <= 0) return;
    width_ = w;
    height_ = h;
    strip_.insert(strip_.end(), px, px + static_cast<std::size_t>(w) * h * 3);
    if (live_) {
        // The first frame drawn, the others over it, the changed cells only.
        if ((frames_ == 0 ? qv_terminal_draw(fd_, px, w, h) : qv_terminal_redraw(fd_, px, w, h)) != 1)
            live_ = false;
        usleep(25000);  // long enough to see each step, far below a second in all
    }
    ++frames_;
}

bool Progress::write_strip(const char *path) const {
    if (frames_ == 0) return false;
    return qv_write_png(path, strip_.data(), width_, height_ * frames_) == 1;
}

}  // namespace qv::demo
