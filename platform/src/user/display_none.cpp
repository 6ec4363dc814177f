// display_none.cpp - the display while none is built in: every window is
// headless.
#include "user/display.h"

namespace qvp {

bool display_open(const char **why) {
    if (why != nullptr)
        *why = "this build has no display support";
    return false;
}
bool display_active() { return false; }
int display_fd() { return -1; }
void display_pump() {}
void display_window_created(HWND) {}
void display_window_destroyed(HWND) {}
void display_window_shown(HWND, bool) {}
void display_window_moved(HWND) {}
void display_window_titled(HWND) {}

}  // namespace qvp
