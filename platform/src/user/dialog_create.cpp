// dialog_create.cpp - dialogs made from templates: CreateDialog and its
// Param and Indirect forms, qv_create_dialog_bytes.
//
// The template is read whole first (user/dialog_template.h), so a damaged
// one makes nothing. Then the dialog window is made, of the template's
// class or of the platform's dialog class "#32770", hidden; the controls
// follow in template order as its children, with WS_CHILD, the template's
// identifier and its creation data (lpCreateParams points at the bytes,
// NULL when there are none); each gets WM_SETFONT with the dialog's font.
// WM_INITDIALOG goes to the procedure with the first WS_TABSTOP control
// in wParam and the caller's value in lParam; unless it answers 0, that
// control takes the focus. A dialog with WS_VISIBLE is shown last. Any
// failure destroys what was made (the font too) and answers 0, with the
// reason kept for qv_dialog_error.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "kernel/lock.h"
#include "kernel/resource_extent.h"
#include "user/dialog.h"
#include "user/dialog_template.h"
#include "user/window.h"

namespace qvp {

namespace {

constexpr char kDialogClass[] = "#32770";

// Dialog units to pixels; false when the result leaves the 16-bit range.
bool to_pixels(long units, int base, int per, int16_t *out) {
    const long px = std::lround(static_cast<double>(units) * base / per);
    if (px < INT16_MIN || px > INT16_MAX)
        return false;
    *out = static_cast<int16_t>(px);
    return true;
}

struct Box {
    int16_t x = 0, y = 0, cx = 0, cy = 0;
};

bool box_of(int16_t x, int16_t y, int16_t cx, int16_t cy, int bx, int by, Box *b) {
    return to_pixels(x, bx, 4, &b->x) && to_pixels(y, by, 8, &b->y) && to_pixels(cx, bx, 4, &b->cx) &&
           to_pixels(cy, by, 8, &b->cy) && static_cast<long>(b->x) + b->cx <= INT16_MAX &&
           static_cast<long>(b->y) + b->cy <= INT16_MAX;
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

HWND fail(HWND dialog, const std::string &reason) {
    if (dialog != 0 && IsWindow(dialog))
        DestroyWindow(dialog);
    dialog_set_error(reason);
    return 0;
}

}  // namespace

std::span<const uint8_t> dialog_resource(HINSTANCE instance, LPCSTR name) {
    HRSRC res = FindResource(instance, name, RT_DIALOG);
    HGLOBAL mem = res != 0 ? LoadResource(instance, res) : 0;
    const void *data = mem != 0 ? LockResource(mem) : nullptr;
    if (data == nullptr)
        return {};
    return {static_cast<const uint8_t *>(data), SizeofResource(instance, res)};
}

std::span<const uint8_t> dialog_pointer(const void *bytes, size_t bound) {
    if (bytes == nullptr)
        return {};
    const size_t extent = qv::kernel::resource_extent(bytes);
    return {static_cast<const uint8_t *>(bytes), extent != 0 ? extent : bound};
}

HWND dialog_create(HINSTANCE instance, std::span<const uint8_t> bytes, HWND owner, DLGPROC proc, LPARAM param,
                   bool modal) {
    dialog_set_error("");
    builtin_classes_register();
    if (bytes.empty())
        return fail(0, "no dialog template");
    auto t = std::make_unique<qv::dialog::Template>();
    std::size_t failed_at = 0;
    const qv::dialog::Status st = qv::dialog::Parse(bytes, t.get(), &failed_at);
    if (st != qv::dialog::Status::kOk)
        return fail(0, std::string("the template is damaged: ") + qv::dialog::StatusText(st) + " at byte " +
                           std::to_string(failed_at));
    const qv::dialog::Header &h = t->header;

    LOGFONT lf{};
    HFONT font = 0;
    if (h.has_font) {
        lf = dialog_font(h.point_size);
        font = CreateFontIndirect(&lf);
    } else {
        font = GetStockObject(ANSI_VAR_FONT);
        GetObject(font, sizeof lf, &lf);
    }
    int bx = 0, by = 0;
    dialog_base_units(lf, &bx, &by);

    Box box;
    if (!box_of(h.x, h.y, h.cx, h.cy, bx, by, &box)) {
        if (h.has_font)
            DeleteObject(font);
        return fail(0, "the dialog's position or size leaves the 16-bit range");
    }
    const std::string class_name = h.class_name.empty() ? std::string(kDialogClass) : std::string(h.class_name);
    const std::string caption(h.caption);
    const DWORD style = h.style & ~static_cast<DWORD>(WS_VISIBLE);
    const HWND parent = (h.style & WS_CHILD) ? owner : 0;
    const HWND dialog = CreateWindow(class_name.c_str(), caption.c_str(), style, box.x, box.y, box.cx, box.cy, parent,
                                     0, instance, nullptr);
    if (dialog == 0) {
        if (h.has_font)
            DeleteObject(font);
        return fail(0, "dialog class " + quoted(class_name) + " is not registered");
    }
    {
        RegistryLock lock(registry_mutex());
        DialogState &s = dialog_add(dialog);
        s.proc = proc;
        s.owner = owner;
        s.font = font;
        s.own_font = h.has_font;
        s.base_x = bx;
        s.base_y = by;
        s.modal = modal;
    }
    if (h.has_font)
        SendMessage(dialog, WM_SETFONT, font, 0);

    for (unsigned i = 0; i < h.count; ++i) {
        const qv::dialog::Control &c = t->controls[i];
        const std::string where = "control " + std::to_string(i + 1) + ": ";
        Box cb;
        if (!box_of(c.x, c.y, c.cx, c.cy, bx, by, &cb))
            return fail(dialog, where + "its position or size leaves the 16-bit range");
        const std::string cls(c.class_name);
        const std::string text = c.text.is_ordinal ? std::string() : std::string(c.text.text);
        // Creation data: the bytes themselves, which live as long as the template.
        void *data = c.data.empty() ? nullptr : const_cast<uint8_t *>(c.data.data());
        WNDCLASS probe{};
        if (!GetClassInfo(instance, cls.c_str(), &probe))
            return fail(dialog, where + "class " + quoted(cls) + " is not registered");
        const HWND control = CreateWindow(cls.c_str(), text.c_str(), c.style | WS_CHILD, cb.x, cb.y, cb.cx, cb.cy,
                                          dialog, static_cast<HMENU>(static_cast<uint16_t>(c.id)), instance, data);
        if (control == 0)
            return fail(dialog, where + "the " + quoted(cls) + " control could not be made");
        SendMessage(control, WM_SETFONT, font, 0);
    }

    const HWND first = GetNextDlgTabItem(dialog, 0, FALSE);
    const LRESULT set_focus = SendMessage(dialog, WM_INITDIALOG, first, param);
    if (!IsWindow(dialog))
        return fail(0, "the dialog procedure destroyed the dialog during WM_INITDIALOG");
    if (set_focus != 0 && first != 0) {
        SetFocus(first);
        if (SendMessage(first, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
            SendMessage(first, EM_SETSEL, 0, static_cast<LPARAM>(0xFFFF0000u));
    }
    DialogState s;
    if (dialog_get(dialog, &s) && !s.ended && (h.style & WS_VISIBLE))
        ShowWindow(dialog, SW_SHOW);
    return dialog;
}

}  // namespace qvp

using namespace qvp;

namespace {

// A plain Indirect form reads at most one 16-bit segment of template.
constexpr size_t kSegment = 0xFFFF;

}  // namespace

extern "C" {

HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
    return CreateDialogParam(instance, templateName, owner, proc, 0);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
    return dialog_create(instance, dialog_resource(instance, templateName), owner, proc, param, false);
}

HWND CreateDialogIndirect(HINSTANCE instance, const void *dialogTemplate, HWND owner, DLGPROC proc) {
    return CreateDialogIndirectParam(instance, dialogTemplate, owner, proc, 0);
}

HWND CreateDialogIndirectParam(HINSTANCE instance, const void *dialogTemplate, HWND owner, DLGPROC proc,
                               LPARAM param) {
    return dialog_create(instance, dialog_pointer(dialogTemplate, kSegment), owner, proc, param, false);
}

HWND qv_create_dialog_bytes(HINSTANCE instance, const void *bytes, size_t size, HWND owner, DLGPROC proc,
                            LPARAM param) {
    if (bytes == nullptr)
        return dialog_create(instance, {}, owner, proc, param, false);
    return dialog_create(instance, {static_cast<const uint8_t *>(bytes), size}, owner, proc, param, false);
}

}  // extern "C"
