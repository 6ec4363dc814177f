// ctl_classes.cpp - the classes of the custom-control module, registered
// once when the module is attached and never unregistered.
//
// "bordlg" is a dialog class: DefDlgProc over the light grey brush, with
// the dialog manager's DLGWINDOWEXTRA bytes. "BorCheck" and "BorBtn" are
// the platform's "Button" under other names: their procedures hand every
// message to the button's, so a BorCheck with BS_AUTOCHECKBOX checks and
// unchecks itself and a BorBtn with BS_DEFPUSHBUTTON is drawn as the
// default button. "BorShade" draws frames and lines (ctl_shade.cpp).
#include "ctl/ctl.h"

namespace qv::ctl {

namespace {

WNDPROC g_button = nullptr;  // the platform's button procedure

LRESULT button(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return g_button != nullptr ? g_button(hwnd, msg, wParam, lParam) : DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

LRESULT DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefDlgProc(hwnd, msg, wParam, lParam);
}

LRESULT CheckProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return button(hwnd, msg, wParam, lParam); }

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return button(hwnd, msg, wParam, lParam); }

int CtlInit(HINSTANCE instance) {
    WNDCLASS base{};
    int16_t button_extra = 0;
    if (GetClassInfo(0, "Button", &base)) {
        g_button = base.lpfnWndProc;
        button_extra = base.cbWndExtra;
    }
    struct Class {
        const char *name;
        WNDPROC proc;
        int16_t extra;
        HBRUSH brush;
    };
    const Class kClasses[] = {
        {QVCTL_DIALOG_CLASS, DialogProc, DLGWINDOWEXTRA, GetStockObject(LTGRAY_BRUSH)},
        {QVCTL_SHADE_CLASS, ShadeProc, kShadeExtra, 0},
        {QVCTL_CHECK_CLASS, CheckProc, button_extra, 0},
        {QVCTL_BUTTON_CLASS, ButtonProc, button_extra, 0},
    };
    for (const Class &c : kClasses) {
        WNDCLASS wc{};
        wc.style = CS_GLOBALCLASS;
        wc.lpfnWndProc = c.proc;
        wc.cbWndExtra = c.extra;
        wc.hInstance = instance;
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        wc.hbrBackground = c.brush;
        wc.lpszClassName = c.name;
        RegisterClass(&wc);
    }
    return 1;
}

}  // namespace qv::ctl
