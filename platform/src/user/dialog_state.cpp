// dialog_state.cpp - the table of dialogs' states, their fonts and base
// units.
//
// Dialog units: a horizontal unit is a quarter of the dialog font's
// average character width, a vertical unit an eighth of its height. The
// average width is that of the 52 letters A..Z and a..z, rounded; the
// height is the font's line height. A template's font (DS_SETFONT) is drawn
// as DejaVu Sans, the face the raster device has, at the template's point
// size on a 96-pixel-an-inch screen (at most 1000 pixels); its face name
// chooses nothing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "device/raster_device.h"
#include "kernel/lock.h"
#include "user/dialog.h"
#include "user/window.h"

namespace qvp {

namespace {

std::unordered_map<HWND, DialogState> &dialogs() {
    static std::unordered_map<HWND, DialogState> d;
    return d;
}

thread_local std::string t_error;

constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

}  // namespace

DialogState *dialog_find(HWND dialog) {
    auto it = dialogs().find(dialog);
    return it == dialogs().end() ? nullptr : &it->second;
}

DialogState &dialog_add(HWND dialog) { return dialogs()[dialog] = DialogState{}; }

HFONT dialog_forget(HWND hwnd) {
    auto it = dialogs().find(hwnd);
    if (it == dialogs().end())
        return 0;
    const HFONT font = it->second.own_font ? it->second.font : 0;
    dialogs().erase(it);
    return font;
}

bool dialog_get(HWND dialog, DialogState *out) {
    RegistryLock lock(registry_mutex());
    const DialogState *s = dialog_find(dialog);
    if (s == nullptr)
        return false;
    *out = *s;
    return true;
}

void dialog_base_units(const LOGFONT &font, int *x, int *y) {
    RegistryLock lock(registry_mutex());
    const int height = text_height(font);
    const int width = text_width(font, kLetters, 52);
    *y = height > 0 ? height : 13;
    // Without a face to measure, a width in the usual proportion to the height.
    *x = width > 0 ? (width + 26) / 52 : (*y * 6 + 6) / 13;
    if (*x < 1)
        *x = 1;
}

LOGFONT dialog_font(uint16_t point_size) {
    LOGFONT lf{};
    // Beyond 750 points (1000 pixels) the raster device draws no larger.
    lf.lfHeight = static_cast<int16_t>(-std::min(std::lround(point_size * 96.0 / 72.0), 1000L));
    lf.lfWeight = FW_NORMAL;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "DejaVu Sans");
    return lf;
}

void dialog_set_error(const std::string &reason) { t_error = reason; }

HWND dialog_of(HWND hwnd) {
    RegistryLock lock(registry_mutex());
    const Window *w = window_find(hwnd);
    for (int depth = 0; w != nullptr && depth < 0x10000; ++depth) {
        if (dialog_find(w->handle) != nullptr)
            return w->handle;
        w = window_find(w->parent);
    }
    return 0;
}

}  // namespace qvp

extern "C" const char *qv_dialog_error(void) { return qvp::t_error.c_str(); }
