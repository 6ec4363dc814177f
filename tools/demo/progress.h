// progress.h - the demo's progress bar: one QVBar window whose pictures
// are kept as frames of an image strip and, on a terminal, shown live;
// either a window of its own or the bar of the host dialog.
#ifndef QV_TOOLS_DEMO_PROGRESS_H
#define QV_TOOLS_DEMO_PROGRESS_H

#include <cstdint>
#include <vector>
#include <qv/qvplatform.h>

namespace qv::demo {

class Progress {
public:
    // A window of class QVBar with the percentage shown, range 0..steps;
    // live: draw each frame on the terminal at fd, over the one before.
    // With a parent, the bar is its visible child at (x, y).
    Progress(int16_t width, int16_t height, int32_t steps, bool live, int fd);
    // A QVBar window that exists already (a dialog's control, which the
    // dialog destroys), given the range 0..steps.
    Progress(HWND bar, int32_t steps);
    ~Progress();
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;

    bool ok() const { return hwnd_ != 0; }
    // QVBM_SETPOS, then the window's picture as the next frame.
    void set(int32_t position);
    int frames() const { return frames_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int16_t last_percentage() const;
    // All frames stacked top to bottom; true if written.
    bool write_strip(const char *path) const;

private:
    void capture();

    HWND hwnd_ = 0;
    bool owned_ = true;
    int width_ = 0, height_ = 0;
    int frames_ = 0;
    bool live_ = false;
    int fd_ = -1;
    std::vector<uint8_t> strip_;
};

}  // namespace qv::demo

#endif
