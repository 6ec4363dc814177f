// dialog_modal.cpp - modal dialogs (DialogBox and its Param and Indirect
// forms) and EndDialog.
//
// A modal dialog runs a message loop of its own: the owner is disabled
// (so its keyboard and mouse input is dropped) and the dialog shown; each
// message goes through IsDialogMessage, else TranslateMessage and
// DispatchMessage, until EndDialog is called or the dialog window goes.
// Then the owner is enabled again (if it was before), the dialog
// destroyed, and EndDialog's value returned; -1 if the dialog could not
// be made or went without EndDialog. A WM_QUIT that arrives meanwhile ends
// the loop and is posted again for the caller's own loop.
#include "kernel/lock.h"
#include "user/dialog.h"
#include "user/window.h"

using namespace qvp;

namespace {

int run_modal(HWND dialog, HWND owner) {
    if (dialog == 0)
        return -1;
    const bool disable_owner = owner != 0 && IsWindowEnabled(owner);
    if (disable_owner)
        EnableWindow(owner, FALSE);
    DialogState s;
    if (dialog_get(dialog, &s) && !s.ended) {
        ShowWindow(dialog, SW_SHOW);
        UpdateWindow(dialog);
    }
    for (;;) {
        if (!dialog_get(dialog, &s) || s.ended)
            break;
        MSG m;
        if (!GetMessage(&m, 0, 0, 0)) {
            PostQuitMessage(static_cast<int16_t>(m.wParam));
            break;
        }
        if (!IsDialogMessage(dialog, &m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    const bool ended = dialog_get(dialog, &s) && s.ended;
    const int result = ended ? s.result : -1;
    if (disable_owner)
        EnableWindow(owner, TRUE);
    if (IsWindow(dialog))
        DestroyWindow(dialog);
    return result;
}

}  // namespace

extern "C" {

int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
    return DialogBoxParam(instance, templateName, owner, proc, 0);
}

int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
    return run_modal(dialog_create(instance, dialog_resource(instance, templateName), owner, proc, param, true),
                     owner);
}

int DialogBoxIndirect(HINSTANCE instance, HGLOBAL dialogTemplate, HWND owner, DLGPROC proc) {
    return DialogBoxIndirectParam(instance, dialogTemplate, owner, proc, 0);
}

int DialogBoxIndirectParam(HINSTANCE instance, HGLOBAL dialogTemplate, HWND owner, DLGPROC proc, LPARAM param) {
    const void *bytes = LockResource(dialogTemplate);
    const std::span<const uint8_t> t =
        bytes != nullptr ? std::span<const uint8_t>(static_cast<const uint8_t *>(bytes),
                                                    SizeofResource(instance, dialogTemplate))
                         : std::span<const uint8_t>();
    return run_modal(dialog_create(instance, t, owner, proc, param, true), owner);
}

BOOL EndDialog(HWND dialog, int result) {
    bool modal = false;
    {
        RegistryLock lock(registry_mutex());
        DialogState *s = dialog_find(dialog);
        if (s == nullptr)
            return FALSE;
        s->ended = true;
        s->result = result;
        modal = s->modal;
    }
    if (modal)
        PostMessage(dialog, WM_NULL, 0, 0);  // wakes the dialog's loop
    else
        ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

}  // extern "C"
