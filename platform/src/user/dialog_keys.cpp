// dialog_keys.cpp - the keyboard of a dialog: IsDialogMessage,
// GetNextDlgTabItem, GetNextDlgGroupItem.
//
// IsDialogMessage takes any message for the dialog or a window inside it
// and asks the window with WM_GETDLGCODE which keys it keeps. Tab and
// Shift+Tab move the focus over the WS_TABSTOP controls in creation order
// (wrapping; an edit control gets its whole text selected); the arrows
// move it within the group (from a WS_GROUP control up to the next one),
// checking an automatic radio button they reach; Enter sends WM_COMMAND
// with BN_CLICKED for the focused push button or else the default
// button's identifier; Esc sends WM_COMMAND IDCANCEL. A letter typed with
// Alt, or alone when the focused control takes no characters, picks the
// control whose text has that letter after '&': a static label hands the
// focus to the next control that is no label, a push button is clicked
// (WM_COMMAND BN_CLICKED), a check box or radio button gets the focus and
// a click, anything else the focus. Every other message is translated and
// dispatched. Hidden and disabled controls are passed over.
#include <cctype>
#include <string>
#include <vector>

#include "user/dialog.h"
#include "user/window.h"

using namespace qvp;

namespace {

bool usable(HWND w) {
    const DWORD style = window_style(w);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

LRESULT code_of(HWND w, MSG *msg) {
    return SendMessage(w, WM_GETDLGCODE, msg != nullptr ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg));
}

void focus_to(HWND control) {
    SetFocus(control);
    if (control != 0 && (code_of(control, nullptr) & DLGC_HASSETSEL))
        SendMessage(control, EM_SETSEL, 0, static_cast<LPARAM>(0xFFFF0000u));
}

LPARAM command_lparam(HWND control, UINT code) {
    return static_cast<LPARAM>(control) | (static_cast<LPARAM>(code) << 16);
}

void click(HWND control) {
    SendMessage(control, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SendMessage(control, WM_LBUTTONUP, 0, 0);
}

// The letter after a single '&' in the text, 0 if none.
int mnemonic_of(HWND w) {
    char text[256];
    GetWindowText(w, text, sizeof text);
    for (int i = 0; text[i] != '\0'; ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return std::tolower(static_cast<unsigned char>(text[i + 1]));
    }
    return 0;
}

// The control after `from` in creation order that is usable and no label.
HWND after_label(const std::vector<HWND> &children, size_t from) {
    for (size_t k = 1; k < children.size(); ++k) {
        const HWND c = children[(from + k) % children.size()];
        if (usable(c) && !(code_of(c, nullptr) & DLGC_STATIC))
            return c;
    }
    return 0;
}

bool mnemonic(HWND dialog, int letter) {
    letter = std::tolower(letter);
    if (letter == 0)
        return false;
    const std::vector<HWND> children = window_children(dialog);
    for (size_t i = 0; i < children.size(); ++i) {
        const HWND c = children[i];
        if (!usable(c) || mnemonic_of(c) != letter)
            continue;
        const LRESULT code = code_of(c, nullptr);
        if (code & DLGC_STATIC) {
            if (const HWND next = after_label(children, i))
                focus_to(next);
        } else if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(static_cast<uint16_t>(GetDlgCtrlID(c))),
                        command_lparam(c, BN_CLICKED));
        } else if (code & DLGC_BUTTON) {
            SetFocus(c);
            click(c);
        } else {
            focus_to(c);
        }
        return true;
    }
    return false;
}

void enter(HWND dialog, HWND focus) {
    HWND button = 0;
    if (focus != 0 && (code_of(focus, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
        button = focus;
    int id = 0;
    if (button != 0) {
        id = GetDlgCtrlID(button);
    } else {
        const LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
        id = HIWORD(def) == DC_HASDEFID ? static_cast<int16_t>(LOWORD(def)) : IDOK;
        button = GetDlgItem(dialog, id);
    }
    if (button != 0 && !usable(button))
        return;
    SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(static_cast<uint16_t>(id)), command_lparam(button, BN_CLICKED));
}

// The next (or previous) child after `from`, wrapping, that passes.
template <typename Pass>
HWND step(const std::vector<HWND> &list, HWND from, bool previous, Pass pass) {
    const size_t n = list.size();
    if (n == 0)
        return 0;
    size_t start = n;  // none: begin before the first (after the last)
    for (size_t i = 0; i < n; ++i)
        if (list[i] == from)
            start = i;
    for (size_t k = 1; k <= n; ++k) {
        size_t i = 0;
        if (start == n)
            i = previous ? n - k : k - 1;
        else
            i = previous ? (start + n - k) % n : (start + k) % n;
        if (pass(list[i]))
            return list[i];
    }
    return 0;
}

}  // namespace

extern "C" {

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    const std::vector<HWND> children = window_children(dialog);
    return step(children, control, previous != FALSE,
                [](HWND c) { return usable(c) && (window_style(c) & WS_TABSTOP); });
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    const std::vector<HWND> children = window_children(dialog);
    size_t at = children.size();
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i] == control)
            at = i;
    if (at == children.size())
        return 0;
    // The group: back to its WS_GROUP control, on to the next one.
    size_t first = at;
    while (first > 0 && !(window_style(children[first]) & WS_GROUP))
        --first;
    size_t end = at + 1;
    while (end < children.size() && !(window_style(children[end]) & WS_GROUP))
        ++end;
    const std::vector<HWND> group(children.begin() + static_cast<long>(first), children.begin() + static_cast<long>(end));
    const HWND next = step(group, control, previous != FALSE, usable);
    return next != 0 ? next : control;
}

BOOL IsDialogMessage(HWND dialog, MSG *msg) {
    if (msg == nullptr || msg->hwnd == 0 || !IsWindow(dialog) || !window_within(dialog, msg->hwnd))
        return FALSE;
    const HWND focus = GetFocus();
    switch (msg->message) {
    case WM_KEYDOWN: {
        const LRESULT code = code_of(msg->hwnd, msg);
        if (code & DLGC_WANTALLKEYS)
            break;
        switch (msg->wParam) {
        case VK_TAB:
            if (code & DLGC_WANTTAB)
                break;
            if (const HWND next = GetNextDlgTabItem(dialog, focus, GetKeyState(VK_SHIFT) < 0))
                focus_to(next);
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS)
                break;
            const bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
            const HWND next = focus != 0 ? GetNextDlgGroupItem(dialog, focus, back) : 0;
            if (next != 0 && next != focus) {
                focus_to(next);
                if (code_of(next, nullptr) & DLGC_RADIOBUTTON)
                    click(next);
            }
            return TRUE;
        }
        case VK_RETURN:
            enter(dialog, focus);
            return TRUE;
        case VK_ESCAPE:
            SendMessage(dialog, WM_COMMAND, IDCANCEL, command_lparam(GetDlgItem(dialog, IDCANCEL), BN_CLICKED));
            return TRUE;
        default:
            break;
        }
        break;
    }
    case WM_CHAR: {
        const LRESULT code = code_of(msg->hwnd, msg);
        if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS))
            break;
        if (std::isalnum(static_cast<int>(msg->wParam & 0xFF)) && mnemonic(dialog, static_cast<int>(msg->wParam)))
            return TRUE;
        break;
    }
    case WM_SYSKEYDOWN:
    case WM_SYSCHAR: {
        const int ch = msg->message == WM_SYSCHAR ? static_cast<int>(msg->wParam & 0xFF)
                                                  : static_cast<int>((static_cast<uint32_t>(msg->lParam) >> 16) & 0xFF);
        const int letter = ch != 0 ? ch : (msg->wParam < 0x80 ? static_cast<int>(msg->wParam) : 0);
        mnemonic(dialog, letter);
        return TRUE;
    }
    default:
        break;
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}

}  // extern "C"
