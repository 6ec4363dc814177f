// dialog_defproc.cpp - DefDlgProc, the window procedure of the platform's
// dialog class and what a dialog class of a program's own calls for the
// messages it leaves.
//
// Every message first goes to the dialog's procedure (unless it is the
// procedure itself handing its message on); a non-zero answer is the
// result. Otherwise: WM_CLOSE becomes WM_COMMAND IDCANCEL;
// WM_ERASEBKGND fills with the class brush, or the light grey face when
// the class has none; DM_GETDEFID answers the default button's identifier
// with DC_HASDEFID in the high word, DM_SETDEFID makes another button the
// default (the old one drawn as a plain push button, the new one as the
// default); WM_SETFOCUS hands the focus on to the control that had it
// last, or the first WS_TABSTOP control; WM_GETFONT is the dialog's font;
// WM_NEXTDLGCTL moves the focus (lParam non-zero: to the control in
// wParam; else to the next or, with wParam non-zero, the previous tab
// item). Everything else is DefWindowProc's.
#include "kernel/lock.h"
#include "user/dialog.h"
#include "user/window.h"

using namespace qvp;

namespace {

constexpr COLORREF kFace = RGB(192, 192, 192);

bool is_push_button(HWND control) {
    return (SendMessage(control, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

void set_default(HWND dialog, int16_t id) {
    int16_t old = 0;
    {
        RegistryLock lock(registry_mutex());
        DialogState *s = dialog_find(dialog);
        if (s == nullptr)
            return;
        old = s->default_id;
        s->default_id = id;
    }
    const HWND was = GetDlgItem(dialog, old);
    if (was != 0 && old != id && is_push_button(was))
        SendMessage(was, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    const HWND now = GetDlgItem(dialog, id);
    if (now != 0 && is_push_button(now))
        SendMessage(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

void focus_to(HWND control) {
    SetFocus(control);
    if (control != 0 && (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
        SendMessage(control, EM_SETSEL, 0, static_cast<LPARAM>(0xFFFF0000u));
}

void erase(HWND dialog, HDC hdc) {
    RECT client{};
    GetClientRect(dialog, &client);
    WNDCLASS wc{};
    char name[64];
    HBRUSH brush = 0;
    if (GetClassName(dialog, name, sizeof name) > 0 && GetClassInfo(0, name, &wc))
        brush = wc.hbrBackground;
    if (brush != 0) {
        FillRect(hdc, &client, brush);
        return;
    }
    HBRUSH face = CreateSolidBrush(kFace);
    FillRect(hdc, &client, face);
    DeleteObject(face);
}

// The calls of dialog procedures under way on this thread, innermost
// first: a procedure that hands its own message to DefDlgProc gets the
// default handling, not a second call of itself; any other message that
// arrives meanwhile (a control's notice, say) reaches the procedure.
struct ProcCall {
    HWND dialog;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    const ProcCall *outer;
};
thread_local const ProcCall *t_calls = nullptr;

// Calls the dialog's procedure; false when there is none or the call
// would be the procedure handing its own message back.
bool call_proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam, BOOL *answer) {
    for (const ProcCall *c = t_calls; c != nullptr; c = c->outer)
        if (c->dialog == dialog && c->msg == msg && c->wParam == wParam && c->lParam == lParam)
            return false;
    DLGPROC proc = nullptr;
    {
        RegistryLock lock(registry_mutex());
        const DialogState *s = dialog_find(dialog);
        if (s == nullptr || s->proc == nullptr)
            return false;
        proc = s->proc;
    }
    const ProcCall call{dialog, msg, wParam, lParam, t_calls};
    t_calls = &call;
    *answer = proc(dialog, msg, wParam, lParam);
    t_calls = call.outer;
    return true;
}

}  // namespace

extern "C" {

LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    DialogState s;
    if (!dialog_get(dialog, &s))
        return DefWindowProc(dialog, msg, wParam, lParam);
    BOOL answer = FALSE;
    if (call_proc(dialog, msg, wParam, lParam, &answer)) {
        if (msg == WM_INITDIALOG)
            return answer;
        if (answer != FALSE)
            return answer;
    } else if (msg == WM_INITDIALOG) {
        return TRUE;
    }
    switch (msg) {
    case WM_INITDIALOG:
        return FALSE;
    case WM_CLOSE:
        SendMessage(dialog, WM_COMMAND, IDCANCEL, static_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return 0;
    case WM_ERASEBKGND:
        erase(dialog, static_cast<HDC>(wParam));
        return 1;
    case DM_GETDEFID:
        return s.default_id != 0 ? static_cast<LRESULT>(static_cast<uint16_t>(s.default_id)) |
                                       (static_cast<LRESULT>(DC_HASDEFID) << 16)
                                 : 0;
    case DM_SETDEFID:
        set_default(dialog, static_cast<int16_t>(wParam));
        return TRUE;
    case WM_SETFOCUS: {
        HWND target = s.focus != 0 && IsWindow(s.focus) && window_within(dialog, s.focus) ? s.focus : 0;
        if (target == 0)
            target = GetNextDlgTabItem(dialog, 0, FALSE);
        if (target != 0)
            focus_to(target);
        return 0;
    }
    case WM_GETFONT:
        return s.font;
    case WM_NEXTDLGCTL: {
        const HWND target = lParam != 0 ? static_cast<HWND>(wParam)
                                        : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0 ? TRUE : FALSE);
        if (target != 0)
            focus_to(target);
        return 0;
    }
    default:
        return DefWindowProc(dialog, msg, wParam, lParam);
    }
}

}  // extern "C"
