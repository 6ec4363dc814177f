// window.cpp - the demo's host dialog, from a template written here: the
// platform's dialog class, 8-point dialog font, a static caption (id 10),
// a QVBar with control style 1 (the percentage shown, id 100) and a
// Cancel push button (IDCANCEL). While the work runs, Cancel (a click,
// Esc, Enter or Space on it) only asks it to stop; afterwards the button
// reads Close and closes the dialog, as does the window manager's close.
// WM_TIMER 1 closes it too (--exit-after).
#include "tools/demo/window.h"

#include <unistd.h>

#include <vector>

#include <qv/qvbar.h>

#include "platform/src/user/dialog_writer.h"

namespace qv::demo {

namespace {

constexpr int kCaptionId = 10;
constexpr UINT kExitTimer = 1;
bool g_cancelled = false;
bool g_done = false;

BOOL host_proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        if (wParam != IDCANCEL)
            return FALSE;
        if (g_done)
            DestroyWindow(dialog);
        else
            g_cancelled = true;
        return TRUE;
    case WM_TIMER:
        if (wParam == kExitTimer)
            DestroyWindow(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

constexpr qv::dialog::Writer<256> host_template() {
    qv::dialog::Writer<256> w;
    constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
    w.header(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT, 3, 20, 20, 240, 64, "", "qv-demo: savings accounts");
    w.font(8, "Helv");
    w.control(8, 6, 224, 10, kCaptionId, kChild | SS_LEFT | SS_NOPREFIX, qv::dialog::kStatic, "");
    w.control(8, 20, 224, 16, kBarId, kChild | 1u, QVBAR_CLASS, "");
    w.control(96, 43, 48, 14, IDCANCEL, kChild | WS_TABSTOP | BS_PUSHBUTTON, qv::dialog::kButton, "Cancel");
    return w;
}

constexpr qv::dialog::Writer<256> kTemplate = host_template();
static_assert(!kTemplate.overflow, "the template fits");

void dispatch(HWND host, MSG &m) {
    if (!IsWindow(host) || !IsDialogMessage(host, &m)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

}  // namespace

HWND open_host(const char **why) {
    if (qv_display_open(why) != 1)
        return 0;
    HWND host = qv_create_dialog_bytes(0, kTemplate.bytes.data(), kTemplate.n, 0, host_proc, 0);
    if (host == 0 && why != nullptr)
        *why = qv_dialog_error();
    return host;
}

void show_host(HWND host) {
    ShowWindow(host, SW_SHOW);
    settle(host);
}

void set_caption(HWND host, const char *text) { SetDlgItemText(host, kCaptionId, text); }

bool poll_cancel(HWND host) {
    MSG m;
    while (IsWindow(host) && PeekMessage(&m, 0, 0, 0, PM_REMOVE) && m.message != WM_QUIT)
        dispatch(host, m);
    return g_cancelled || !IsWindow(host);
}

bool wait_or_cancel(HWND host, double seconds) {
    const DWORD start = GetTickCount();
    const DWORD length = static_cast<DWORD>(seconds * 1000);
    while (!poll_cancel(host)) {
        if (GetTickCount() - start >= length)
            return false;
        usleep(10000);
    }
    return true;
}

void work_done(HWND host) {
    g_done = true;
    SetDlgItemText(host, IDCANCEL, "Close");
}

void settle(HWND host) {
    for (int quiet = 0; quiet < 2;) {
        qv_display_sync();
        MSG m;
        bool any = false;
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE) && m.message != WM_QUIT) {
            any = true;
            dispatch(host, m);
        }
        quiet = any ? 0 : quiet + 1;
    }
}

bool screenshot(HWND host, const char *path) {
    RECT r;
    if (!GetClientRect(host, &r) || r.right <= 0 || r.bottom <= 0)
        return false;
    std::vector<uint8_t> rgb(static_cast<size_t>(r.right) * r.bottom * 3);
    if (qv_display_read(host, rgb.data(), r.right, r.bottom) != 1)
        return false;
    return qv_write_png(path, rgb.data(), r.right, r.bottom) == 1;
}

void run_host(HWND host, double seconds) {
    if (seconds > 0)
        SetTimer(host, kExitTimer, static_cast<UINT>(seconds * 1000 > 60000 ? 60000 : seconds * 1000), nullptr);
    MSG m;
    while (IsWindow(host) && GetMessage(&m, 0, 0, 0))
        dispatch(host, m);
    if (IsWindow(host))
        DestroyWindow(host);
}

}  // namespace qv::demo
