// dialog_create_fuzz - dialogs made from arbitrary template bytes on the
// headless devices (recording only): qv_create_dialog_bytes reads them
// from a heap block of exactly their size, so a read past the end is
// caught. Stand-ins for the custom classes that template 100 names are
// registered, so seeds of it get their controls made.
//
// Input: a mode byte, then the template. Mode bit 0: the procedure
// destroys the dialog during WM_INITDIALOG; bit 1: it ends it there; bit
// 2: a few keys (Tab, Shift+Tab, arrows, Enter, Esc, Alt+letters, typing)
// go through IsDialogMessage to the focus before the dialog is destroyed.
// Checked after every input: a failed creation leaves a reason, and once
// the dialog is gone no window and no drawing object is left behind.
#include <cstdint>
#include <cstring>
#include <memory>

#include <qv/qvplatform.h>

#include "fuzz/fuzz_check.h"
#include "platform/test_hooks.h"

namespace {

uint8_t g_mode = 0;

BOOL proc(HWND dialog, UINT msg, WPARAM, LPARAM) {
    if (msg != WM_INITDIALOG)
        return FALSE;
    if (g_mode & 1)
        DestroyWindow(dialog);
    else if (g_mode & 2)
        EndDialog(dialog, 3);
    return TRUE;
}

LRESULT plain(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProc(hwnd, msg, wParam, lParam); }

void register_stand_ins() {
    WNDCLASS button{};
    QV_FUZZ_CHECK(GetClassInfo(0, "Button", &button));
    for (const char *name : {"BorBtn", "BorCheck"}) {
        WNDCLASS wc = button;
        wc.lpszClassName = name;
        RegisterClass(&wc);
    }
    WNDCLASS dialog{};
    dialog.lpfnWndProc = DefDlgProc;
    dialog.cbWndExtra = DLGWINDOWEXTRA;
    dialog.lpszClassName = "bordlg";
    RegisterClass(&dialog);
    WNDCLASS shade{};
    shade.lpfnWndProc = plain;
    shade.lpszClassName = "BorShade";
    RegisterClass(&shade);
}

void drain(HWND dialog) {
    MSG m;
    for (int n = 0; n < 4096 && PeekMessage(&m, 0, 0, 0, PM_REMOVE); ++n)
        if (!IsWindow(dialog) || !IsDialogMessage(dialog, &m))
            DispatchMessage(&m);
}

void keys(HWND dialog) {
    const struct {
        UINT msg;
        WPARAM key;
    } script[] = {{WM_KEYDOWN, VK_TAB}, {WM_CHAR, 'a'}, {WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, VK_TAB}, {WM_KEYUP, VK_SHIFT}, {WM_KEYDOWN, VK_DOWN}, {WM_SYSKEYDOWN, 'A'}, {WM_CHAR, VK_BACK}, {WM_KEYDOWN, VK_LEFT}, {WM_KEYDOWN, VK_DELETE}, {WM_SYSKEYDOWN, 'K'}, {WM_CHAR, ' '}, {WM_KEYDOWN, VK_RETURN}, {WM_KEYDOWN, VK_ESCAPE}};
    for (const auto &k : script) {
        if (!IsWindow(dialog))
            return;
        const HWND focus = GetFocus();
        PostMessage(focus != 0 ? focus : dialog, k.msg, k.key, 0);
        drain(dialog);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool ready = [] {
        qv_set_default_devices(QV_DEVICE_RECORD);
        register_stand_ins();
        return true;
    }();
    (void)ready;
    const int windows = qv_user_live_windows();
    const int objects = qv_gdi_live_objects();
    g_mode = size > 0 ? data[0] : 0;
    const size_t n = size > 0 ? size - 1 : 0;
    std::unique_ptr<uint8_t[]> block(new uint8_t[n ? n : 1]);
    if (n)
        std::memcpy(block.get(), data + 1, n);
    HWND dialog = qv_create_dialog_bytes(0, n ? block.get() : nullptr, n, 0, proc, 0);
    if (dialog == 0) {
        QV_FUZZ_CHECK(qv_dialog_error()[0] != '\0');
    } else {
        QV_FUZZ_CHECK(qv_dialog_error()[0] == '\0');
        ShowWindow(dialog, SW_SHOW);
        drain(dialog);
        if (g_mode & 4)
            keys(dialog);
        if (IsWindow(dialog))
            DestroyWindow(dialog);
        drain(0);
    }
    QV_FUZZ_CHECK(qv_user_live_windows() == windows);
    QV_FUZZ_CHECK(qv_gdi_live_objects() == objects);
    return 0;
}
