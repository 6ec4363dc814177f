// dialog_items.cpp - a dialog's controls by identifier, their text and
// numbers, check marks, and dialog units.
//
// A control is a direct child of the dialog; the first one in creation
// order with the identifier is taken. GetDlgItemInt reads an optional
// sign (when signed) and decimal digits, with blanks allowed around them,
// into the 16-bit range of its kind.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kernel/lock.h"
#include "user/dialog.h"
#include "user/window.h"

using namespace qvp;

namespace {

// Space and tab are the only characters GetDlgItemInt skips, so text that ends in a line break
// does not translate.
bool blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

extern "C" {

HWND GetDlgItem(HWND dialog, int id) {
    // Held for the whole walk because d and its child list belong to the registry; callers get
    // only a handle and send their messages after the lock is gone.
    RegistryLock lock(registry_mutex());
    const Window *d = window_find(dialog);
    if (d == nullptr)
        return 0;
    // The identifier is cut to 16 bits before comparing, so -1 finds a child stored as 0xFFFF.
    for (HWND child : d->children)
        if (const Window *c = window_find(child); c != nullptr && c->menu == static_cast<uint16_t>(id))
            return child;
    return 0;
}

int GetDlgCtrlID(HWND control) {
    RegistryLock lock(registry_mutex());
    const Window *w = window_find(control);
    // Sign-extended, so a stored 0xFFFF comes back as -1; a window without a parent gives 0.
    return w != nullptr && w->parent != 0 ? static_cast<int16_t>(w->menu) : 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    const HWND control = GetDlgItem(dialog, id);
    return control != 0 ? SendMessage(control, msg, wParam, lParam) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    const HWND control = GetDlgItem(dialog, id);
    return control != 0 ? SetWindowText(control, text) : FALSE;
}

int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
    if (buffer == nullptr || size <= 0)
        return 0;
    const HWND control = GetDlgItem(dialog, id);
    if (control == 0) {
        buffer[0] = '\0';
        return 0;
    }
    // Capped before the cast, since a size of 40000 would otherwise turn into -25536.
    return GetWindowText(control, buffer, static_cast<int16_t>(size > 0x7FFF ? 0x7FFF : size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    char text[8];
    // The same 0xFFFF is written as "-1" when signed and as "65535" when not.
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<int16_t>(value)));
    else
        std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(value));
    return SetDlgItemText(dialog, id, text);
}

// A result of 0 is also what failure returns, so only *translated tells them apart; it is cleared
// first so that each early return leaves it FALSE.
UINT GetDlgItemInt(HWND dialog, int id, BOOL *translated, BOOL isSigned) {
    if (translated != nullptr)
        *translated = FALSE;
    char text[64];
    if (GetDlgItemText(dialog, id, text, sizeof text) <= 0)
        return 0;
    const char *p = text;
    while (blank(*p))
        ++p;
    bool negative = false;
    // The sign must touch its digits: "- 5" stops at the digit test below.
    if (isSigned && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    if (*p < '0' || *p > '9')
        return 0;
    long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Checked at each digit, so value never passes 655359 and a long run of digits cannot
        // overflow it.
        if (value > 0xFFFF)
            return 0;
    }
    while (blank(*p))
        ++p;
    if (*p != '\0')
        return 0;
    if (negative)
        value = -value;
    // A signed "40000" gets through the loop but is refused here, while "-32768" is accepted.
    if (isSigned ? (value < INT16_MIN || value > INT16_MAX) : value > 0xFFFF)
        return 0;
    if (translated != nullptr)
        *translated = TRUE;
    return static_cast<UINT>(value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    const HWND control = GetDlgItem(dialog, id);
    if (control == 0)
        return FALSE;
    // The answer of the message is not looked at; TRUE only says that the control exists.
    SendMessage(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    const HWND control = GetDlgItem(dialog, id);
    return control != 0 ? static_cast<UINT>(SendMessage(control, BM_GETCHECK, 0, 0)) : 0;
}

BOOL MapDialogRect(HWND dialog, RECT *rect) {
    DialogState s;
    if (rect == nullptr || !dialog_get(dialog, &s))
        return FALSE;
    // Halves round away from zero: with a base of 7, 2 horizontal units are 3.5 and become 4
    // pixels, and -2 become -4.
    auto map = [](int16_t v, int base, int per) {
        return static_cast<int16_t>(std::lround(static_cast<double>(v) * base / per));
    };
    // Each edge is rounded by itself, so a mapped width can differ from the width mapped alone:
    // with base 7, edges 1 and 3 become 2 and 5.
    rect->left = map(rect->left, s.base_x, 4);
    rect->right = map(rect->right, s.base_x, 4);
    rect->top = map(rect->top, s.base_y, 8);
    rect->bottom = map(rect->bottom, s.base_y, 8);
    return TRUE;
}

LONG GetDialogBaseUnits(void) {
    LOGFONT lf{};
    // Measured from the stock font, not from a dialog's own, so MapDialogRect may use other units.
    GetObject(GetStockObject(ANSI_VAR_FONT), sizeof lf, &lf);
    int x = 0, y = 0;
    dialog_base_units(lf, &x, &y);
    // Width in the low word, height in the high one: 8 by 16 gives 0x00100008.
    return static_cast<LONG>(static_cast<uint16_t>(x) | (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}

}  // extern "C"
