// focus.cpp - the keyboard focus: one window per thread's queue that the
// keys go to. SetFocus sends WM_KILLFOCUS to the window that loses it
// (wParam the one that gains it) and then WM_SETFOCUS to the new one
// (wParam the one that lost it). A window that goes loses the focus
// without a message (queue_forget_window). The control of a dialog that
// takes the focus is noted as the one the dialog gives it back to.
#include "kernel/lock.h"
#include "user/dialog.h"
#include "user/queue.h"
#include "user/window.h"

using namespace qvp;

extern "C" {

HWND SetFocus(HWND hwnd) {
    HWND previous = 0;
    {
        RegistryLock lock(registry_mutex());
        Queue &q = queue_current();
        if (hwnd != 0 && window_find(hwnd) == nullptr)
            return 0;
        previous = q.focus;
        if (previous == hwnd)
            return previous;
        q.focus = hwnd;
    }
    // A dialog hands the focus back to the control that had it last.
    if (const HWND dialog = hwnd != 0 ? dialog_of(GetParent(hwnd)) : 0) {
        RegistryLock lock(registry_mutex());
        if (DialogState *s = dialog_find(dialog))
            s->focus = hwnd;
    }
    if (previous != 0)
        SendMessage(previous, WM_KILLFOCUS, hwnd, 0);
    if (hwnd != 0)
        SendMessage(hwnd, WM_SETFOCUS, previous, 0);
    return previous;
}

HWND GetFocus(void) {
    RegistryLock lock(registry_mutex());
    return queue_current().focus;
}

}  // extern "C"
