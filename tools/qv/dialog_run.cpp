// dialog_run.cpp - "qv dialog --png/--show/--window": the progress bar
// library QVBAR and the custom-control module QVCTL are loaded through the
// loader, and template 100 (resource RT_DIALOG 100 of QVBAR) becomes a
// dialog.
//
// --png and --show draw it headless: the dialog is made modeless, shown,
// left to paint, and its picture with every control over it is written as
// a PNG or drawn on the terminal. --window runs it modally on the display
// until Ok or Abbruch (Enter, Esc, their mnemonics, the mouse, or the
// window manager's close, which counts as Abbruch) ends it, then prints
// which button ended it, the text of the ID field and the check box's
// state. --exit-after ends it after that long as "none".
#include "tools/qv/dialog_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <qv/qvbar.h>
#include <qv/qvctl.h>
#include <qv/qvplatform.h>

#include "tools/qv/out.h"

namespace qv::cli {
namespace {

constexpr int kIdField = 101;
constexpr int kCheckBox = 102;
constexpr UINT kExitTimer = 7;
constexpr int kTimeUp = -1;

struct Answer {
    char id_text[64] = "";
    bool checked = false;
};
Answer g_answer;

BOOL dialog_proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    const bool ends = (msg == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) ||
                      (msg == WM_TIMER && wParam == kExitTimer);
    if (!ends)
        return FALSE;
    GetDlgItemText(dialog, kIdField, g_answer.id_text, sizeof g_answer.id_text);
    g_answer.checked = IsDlgButtonChecked(dialog, kCheckBox) != 0;
    EndDialog(dialog, msg == WM_TIMER ? kTimeUp : static_cast<int>(wParam));
    return TRUE;
}

double g_exit_after = 0;

BOOL window_proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG && g_exit_after > 0)
        SetTimer(dialog, kExitTimer, static_cast<UINT>(g_exit_after * 1000 > 60000 ? 60000 : g_exit_after * 1000),
                 nullptr);
    if (msg == WM_INITDIALOG)
        return TRUE;
    return dialog_proc(dialog, msg, wParam, lParam);
}

void pump() {
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

// The picture of the dialog drawn headless; empty on failure.
std::vector<uint8_t> picture(HINSTANCE bar, int *width, int *height) {
    std::vector<uint8_t> rgb;
    HWND d = CreateDialog(bar, MAKEINTRESOURCE(QVBAR_DIALOG_ID), 0, nullptr);
    if (d == 0)
        return rgb;
    ShowWindow(d, SW_SHOW);
    pump();
    RECT r;
    GetClientRect(d, &r);
    *width = r.right;
    *height = r.bottom;
    rgb.resize(static_cast<size_t>(r.right) * r.bottom * 3);
    if (rgb.empty() || qv_window_picture(d, rgb.data(), r.right, r.bottom) != 1)
        rgb.clear();
    DestroyWindow(d);
    return rgb;
}

bool write_picture(Ctx &ctx, const DialogRun &run, const std::vector<uint8_t> &rgb, int w, int h) {
    errno = 0;
    const bool to_stdout = run.png == "-";
    const int ok = to_stdout ? (std::fflush(ctx.out) == 0 && qv_write_png_fd(fileno(ctx.out), rgb.data(), w, h) == 1)
                             : qv_write_png(run.png.c_str(), rgb.data(), w, h);
    if (ok == 1)
        return true;
    const int reason = errno != 0 ? errno : EIO;
    char shown[200];
    if (to_stdout)
        std::snprintf(shown, sizeof shown, "standard output");
    else
        quote(shown, sizeof shown, run.png);
    return fail(ctx, "--png: cannot write %s: %s", shown, std::strerror(reason));
}

bool show_picture(Ctx &ctx, const std::vector<uint8_t> &rgb, int w, int h) {
    const int fd = fileno(ctx.out);
    if (fd < 0)
        return fail(ctx, "--show: the output is not a file descriptor");
    std::fflush(ctx.out);
    errno = 0;
    if (qv_terminal_draw(fd, rgb.data(), w, h) != 1) {
        const int e = errno;
        return e != 0 ? fail(ctx, "--show: cannot draw on the terminal: %s", std::strerror(e))
                      : fail(ctx, "--show: cannot draw on the terminal");
    }
    return true;
}

const char *result_name(int result) {
    switch (result) {
    case IDOK: return "Ok";
    case IDCANCEL: return "Abbruch";
    default: return "none";
    }
}

int run_window(Ctx &ctx, HINSTANCE bar, const DialogRun &run) {
    g_answer = Answer{};
    g_exit_after = run.exit_after;
    const int result = DialogBox(bar, MAKEINTRESOURCE(QVBAR_DIALOG_ID), 0, window_proc);
    if (result != IDOK && result != IDCANCEL && result != kTimeUp) {
        fail(ctx, "--window: the dialog could not be run: %s", qv_dialog_error());
        return report(ctx);
    }
    auto out = std::make_unique<Out>(ctx.out);
    out->str("result: ");
    out->str(result_name(result));
    out->str("\nID-Wert: \"");
    out->escaped(g_answer.id_text);
    out->str("\"\nTextausgabe: ");
    out->str(g_answer.checked ? "checked" : "not checked");
    out->nl();
    if (!out->flush()) {
        fail_write(ctx, out->error());
        return report(ctx);
    }
    return kExitOk;
}

}  // namespace

int run_dialog(Ctx &ctx, const DialogRun &run) {
    if (run.window) {
        const char *why = nullptr;
        if (qv_display_open(&why) != 1) {
            fail(ctx, "--window: cannot open a window: %s", why != nullptr ? why : "no display");
            return report(ctx);
        }
    }
    HINSTANCE bar = LoadLibrary("QVBAR");
    if (bar == 0) {
        fail(ctx, "cannot load the progress bar library QVBAR");
        return report(ctx);
    }
    qv_loader_add_module(QVCTL_MODULE, "libqvctl.so.1");
    HINSTANCE ctl = LoadLibrary(QVCTL_MODULE);
    if (ctl == 0) {
        FreeLibrary(bar);
        fail(ctx, "cannot load the custom-control module QVCTL (libqvctl.so.1)");
        return report(ctx);
    }
    int status = kExitOk;
    if (!run.png.empty() || run.show) {
        int w = 0, h = 0;
        const std::vector<uint8_t> rgb = picture(bar, &w, &h);
        if (rgb.empty()) {
            fail(ctx, "the dialog could not be drawn: %s", qv_dialog_error());
            status = report(ctx);
        } else if ((!run.png.empty() && !write_picture(ctx, run, rgb, w, h)) || (run.show && !show_picture(ctx, rgb, w, h))) {
            status = report(ctx);
        }
    }
    if (status == kExitOk && run.window)
        status = run_window(ctx, bar, run);
    FreeLibrary(ctl);
    FreeLibrary(bar);
    return status;
}

}  // namespace qv::cli
