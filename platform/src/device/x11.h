// x11.h - the X connection of the display device, in plain C++ types:
// no X and no platform names cross this header, so neither side's names
// clash. One connection per process, opened from DISPLAY.
//
// Windows have no background (the server leaves exposed areas for the
// program to paint); top-level windows carry their title as their name,
// WM_CLASS (the program's name, class "qv"), WM_CLIENT_MACHINE and
// _NET_WM_PID, and take part in WM_DELETE_WINDOW. Pixels go up with PutImage in ZPixmap
// form, in pieces that fit the server's request length.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qvx {

// Connects once. False with the reason if there is no DISPLAY, libxcb
// cannot be loaded, the server cannot be reached, it has no screen of the
// number DISPLAY names, or that screen has no 24-bit true-colour visual.
bool open(const char **why);
bool active();
int fd();
// Drops the connection (the server destroys its windows); a later open
// connects again.
void close();

// parent 0: a top-level window on the screen's root.
uint32_t create(uint32_t parent, int x, int y, int width, int height, const char *title);
void destroy(uint32_t window);
void show(uint32_t window, bool shown);
void configure(uint32_t window, int x, int y, int width, int height);
void set_title(uint32_t window, const char *title);
// Puts the rectangle [left, right) x [top, bottom) of an RGB picture
// (rows top-down, 3 * width bytes each) at the same place in the window.
void put(uint32_t window, const uint8_t *rgb, int width, int height, int left, int top, int right, int bottom);
void flush();
// Waits until the server has handled everything sent so far.
void sync();
// Reads the window's pixels [0, width) x [0, height) back as RGB.
bool read(uint32_t window, int width, int height, uint8_t *rgb);

struct Event {
    enum Kind { None,
                Expose,
                Configure,
                Close,
                ButtonDown,
                ButtonUp,
                Motion,
                KeyDown,
                KeyUp } kind = None;
    uint32_t window = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int button = 0;  // 1 left, 2 middle, 3 right
    bool shift = false, control = false, alt = false, left_held = false, right_held = false;
    uint32_t keysym = 0;     // the key's symbol, with shift applied
    bool synthetic = false;  // Configure: sent by a window manager, root coordinates
};
// The next event that has arrived, without waiting; false if none.
bool next(Event &event);

}  // namespace qvx
