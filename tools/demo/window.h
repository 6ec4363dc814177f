// window.h - qv-demo's host window on the display: a caption and a QVBar
// child, a message loop until the window is closed or a time is up, and a
// screenshot read back from the X server.
#ifndef QV_TOOLS_DEMO_WINDOW_H
#define QV_TOOLS_DEMO_WINDOW_H

#include <qv/qvplatform.h>

namespace qv::demo {

// Opens the display and the host window (hidden until show_host); 0 with
// the reason when there is no display.
HWND open_host(int16_t width, int16_t height, const char **why);
void show_host(HWND host);
// The caption drawn in the host's client area.
void set_caption(HWND host, const char *text);
// Dispatches until the queue stays empty across a round trip to the server.
void settle();
// Writes what the server shows of the host window as a PNG; true if written.
bool screenshot(HWND host, const char *path);
// Runs the message loop until the host is closed, or for `seconds` if
// that is above 0, then destroys the host.
void run_host(HWND host, double seconds);

}  // namespace qv::demo

#endif
