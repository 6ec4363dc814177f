// window.h - qv-demo's host dialog on the display: a caption, a QVBar
// control that shows its percentage and a Cancel button, made from a
// dialog template of the demo's own; the work checks for Cancel between
// records, a message loop runs until the dialog is closed or a time is
// up, and a screenshot is read back from the X server.
#ifndef QV_TOOLS_DEMO_WINDOW_H
#define QV_TOOLS_DEMO_WINDOW_H

#include <qv/qvplatform.h>

namespace qv::demo {

// The bar's identifier in the dialog.
inline constexpr int kBarId = 100;

// Opens the display and the host dialog (hidden until show_host); 0 with
// the reason when there is no display or the dialog cannot be made.
HWND open_host(const char **why);
void show_host(HWND host);
// The caption above the bar.
void set_caption(HWND host, const char *text);
// Handles what is waiting (Cancel by the mouse, Esc or Enter among it);
// true once the user has asked to stop the work.
bool poll_cancel(HWND host);
// Waits `seconds` while handling what comes in; true as soon as the user
// has asked to stop the work.
bool wait_or_cancel(HWND host, double seconds);
// The work is over: the Cancel button becomes Close, which closes the
// dialog.
void work_done(HWND host);
// Dispatches until the queue stays empty across a round trip to the server.
void settle(HWND host);
// Writes what the server shows of the host dialog as a PNG; true if written.
bool screenshot(HWND host, const char *path);
// Runs the message loop until the host is closed, or for `seconds` if
// that is above 0, then destroys the host.
void run_host(HWND host, double seconds);

}  // namespace qv::demo

#endif
