// display.h - what the windowing side asks of the display: an X window
// for each window while a display is open, its pixels, and the display's
// events turned into messages. Without a display every call does nothing
// and windows work headless.
//
// None of these is called with the registry lock held.
#pragma once

#include "qv/qvplatform.h"

namespace qvp {

// Opens the display named by DISPLAY once, on first use; false (with the
// reason) when there is none or it cannot be reached.
bool display_open(const char **why);
bool display_active();
// The connection's file descriptor for poll, -1 without a display.
int display_fd();
// Turns every event that has arrived into messages and update regions.
void display_pump();

void display_window_created(HWND hwnd);
void display_window_destroyed(HWND hwnd);
void display_window_shown(HWND hwnd, bool shown);
void display_window_moved(HWND hwnd);
void display_window_titled(HWND hwnd);

}  // namespace qvp
