// dialog.h - the dialog manager's state of each dialog, kept beside the
// window registry, and what its files share.
//
// A dialog's procedure, font, base units, default button, the control
// that had the focus last and the end of a modal loop live here, not in
// the window's extra bytes, so a dialog class of any extra-byte size can
// be used. The entry goes with the window (dialog_forget).
#pragma once

#include <string>

#include "qv/qvplatform.h"

namespace qvp {

struct DialogState {
    DLGPROC proc = nullptr;
    HWND owner = 0;
    HFONT font = 0;         // the font its controls draw with
    bool own_font = false;  // made for DS_SETFONT; deleted with the dialog
    int base_x = 0;         // average character width, pixels
    int base_y = 0;         // character height, pixels
    int16_t default_id = IDOK;
    HWND focus = 0;  // the control that had the focus last
    bool modal = false;
    bool ended = false;
    int result = 0;
    int in_proc = 0;  // calls of the procedure under way
};

// Under the registry lock: the state of a dialog, nullptr for any other
// window; a new state for a window that becomes a dialog.
DialogState *dialog_find(HWND dialog);
DialogState &dialog_add(HWND dialog);

// A copy of the state, taking the lock; false for a window that is no
// dialog.
bool dialog_get(HWND dialog, DialogState *out);

// The base units of a font: its average character width (the letters
// A..Z and a..z) and its line height, in pixels. Takes the lock.
void dialog_base_units(const LOGFONT &font, int *x, int *y);

// The font a template's DS_SETFONT face and point size are drawn in.
LOGFONT dialog_font(uint16_t point_size);

// The reason the last dialog creation of this thread failed ("" after a
// success).
void dialog_set_error(const std::string &reason);

// The dialog a window belongs to: the window itself if it is a dialog,
// else the nearest dialog it lies in; 0 if none.
HWND dialog_of(HWND hwnd);

}  // namespace qvp

#include <cstdint>
#include <span>

namespace qvp {

// Makes a dialog from template bytes: the dialog window, its controls in
// template order, WM_SETFONT to each, then WM_INITDIALOG. 0 (with the
// reason set) when the template is damaged, a class is missing, a size
// leaves the 16-bit range, or the procedure destroyed the dialog.
HWND dialog_create(HINSTANCE instance, std::span<const uint8_t> bytes, HWND owner, DLGPROC proc, LPARAM param,
                   bool modal);
// The bytes of a module's dialog template; empty if there is none.
std::span<const uint8_t> dialog_resource(HINSTANCE instance, LPCSTR name);
// A template given by pointer: within the resource that holds it, else
// the given bound.
std::span<const uint8_t> dialog_pointer(const void *bytes, size_t bound);

}  // namespace qvp
