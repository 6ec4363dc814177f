// cmd_dialog.cpp - "qv dialog": the dialog template 100 of the progress
// bar library, found through the loader (LoadLibrary, FindResource,
// LoadResource, LockResource) and read with the dialog template reader;
// with --png, --show or --window it is made into a dialog (dialog_run.h).
#include "tools/qv/commands.h"
#include "tools/qv/options.h"
#include "tools/qv/out.h"
#include "tools/qv/dialog_run.h"
#include "tools/qv/seconds.h"

#include <memory>
#include <qv/qvbar.h>
#include <qv/qvplatform.h>

#include "platform/src/user/dialog_template.h"

namespace qv::cli {
namespace {

// Checks the options, then either hands the request to run_dialog, when a picture or a window is
// wanted, or prints a listing of the dialog resource. For the listing the resource is loaded,
// parsed into a Template and written through one Out buffer, with the put_ helpers forming names,
// styles and number pairs. Parsing comes before the first output, so a bad template gives an error
// and no partial listing. The library stays loaded until the buffer is flushed.
void put_quoted(Out &out, std::string_view s) {
    out.put('"');
    out.escaped(s);
    out.put('"');
}

// The shift runs from the top nibble down to 0, so leading zeros are kept: 0x40 is printed as
// 0x00000040.
void put_hex32(Out &out, uint32_t v) {
    static const char kDigits[] = "0123456789ABCDEF";
    out.str("0x");
    for (int shift = 28; shift >= 0; shift -= 4) out.put(kDigits[(v >> shift) & 15]);
}

// The style with the names of the window-style bits it holds and, for a
// dialog, the dialog-style bits; other low bits as the control's own.
void put_style(Out &out, uint32_t style, bool dialog) {
    struct Bit {
        uint32_t bit;
        const char *name;
    };
    // Order matters: WS_CAPTION is two bits (0x00C00000), one of them WS_BORDER (0x00800000).
    // Tried first, the caption clears both, and the border is not named a second time.
    static const Bit kWindow[] = {{WS_POPUP, "WS_POPUP"}, {WS_CHILD, "WS_CHILD"}, {WS_VISIBLE, "WS_VISIBLE"}, {WS_CAPTION, "WS_CAPTION"}, {WS_BORDER, "WS_BORDER"}, {WS_SYSMENU, "WS_SYSMENU"}, {WS_GROUP, "WS_GROUP"}, {WS_TABSTOP, "WS_TABSTOP"}};
    static const Bit kDialog[] = {{DS_MODALFRAME, "DS_MODALFRAME"}, {DS_SETFONT, "DS_SETFONT"}};
    put_hex32(out, style);
    uint32_t rest = style;
    // The whole mask is compared, since a plain AND would take a border alone for a caption. Style
    // 0x80C80000 gives WS_POPUP, WS_CAPTION and WS_SYSMENU and leaves 0; 0x50810080 gives
    // WS_CHILD, WS_VISIBLE, WS_BORDER and WS_TABSTOP and leaves 0x80.
    for (const Bit &b : kWindow)
        if ((rest & b.bit) == b.bit) {
            out.put(' ');
            out.str(b.name);
            rest &= ~b.bit;
        }
    // The low 16 bits of a control's style belong to its class, so the DS_ names are tried for a
    // dialog only; a control's 0x80 stays in rest.
    if (dialog)
        for (const Bit &b : kDialog)
            if (rest & b.bit) {
                out.put(' ');
                out.str(b.name);
                rest &= ~b.bit;
            }
    if (rest != 0) {
        out.str(dialog ? " other " : " control ");
        put_hex32(out, rest);
    }
}

// The ordinal flag decides first, and text counts only without it. Empty text means no name here;
// a caller that wants empty quotes has to test for that itself.
void put_name(Out &out, const qv::dialog::Name &n) {
    if (n.is_ordinal) {
        out.str("ordinal ");
        out.num(n.ordinal);
    } else if (n.text.empty()) {
        out.str("none");
    } else {
        put_quoted(out, n.text);
    }
}

void put_pair(Out &out, const char *label, long long a, long long b) {
    out.str(label);
    out.num(a);
    out.str(", ");
    out.num(b);
}

void dialog_help(FILE *f) {
    std::fputs(
        "usage: qv dialog [--png FILE] [--show] [--window [--exit-after SECONDS]]\n"
        "\n"
        "Loads the progress bar library QVBAR, finds its dialog resource 100\n"
        "(RT_DIALOG) and prints the template's header and its controls in order:\n"
        "position and size in dialog units, identifier, style with the names of\n"
        "its bits, class, text and the bytes of creation data.\n"
        "\n"
        "With any of these options the template is made into a dialog instead,\n"
        "with the custom-control module QVCTL loaded for the classes it names:\n"
        "  --png FILE  write the dialog's picture as a PNG image (- for standard\n"
        "              output)\n"
        "  --show      draw the picture on the terminal (24-bit colour)\n"
        "  --window    run the dialog on the display (DISPLAY) until Ok or Abbruch\n"
        "              ends it (closing the window counts as Abbruch), then print\n"
        "              the result, the ID field's text and the check box's state\n"
        "  --exit-after SECONDS  end the dialog after this long (result none)\n",
        f);
}

// take_option gets an entry's position in this table, so the order here and the case numbers there
// have to change together.
const OptionDef kDialogOptions[] = {
    {"--png", "file name"},
    {"--show", nullptr},
    {"--window", nullptr},
    {"--exit-after", "value"}};

bool take_option(Ctx &ctx, void *state, std::size_t option, std::string_view v) {
    auto *run = static_cast<DialogRun *>(state);
    switch (option) {
    case 0:
        // An empty name is refused because an empty png later means that no picture file was asked
        // for; a NUL byte, because a C file name would end there.
        if (v.empty() || v.find('\0') != std::string_view::npos)
            return fail(ctx, "--png: missing file name");
        run->png = std::string(v);
        return true;
    case 1: run->show = true; return true;
    case 2: run->window = true; return true;
    default: return parse_seconds(ctx, v, "--exit-after", &run->exit_after);
    }
}

}  // namespace

int dialog_main(Ctx &ctx, Args args) {
    Operands operands;
    DialogRun run;
    switch (parse_options(ctx, args, kDialogOptions, &operands, take_option, &run)) {
    case ParseStatus::kHelp:
        dialog_help(ctx.out);
        return finish_output(ctx);
    case ParseStatus::kBad: return report(ctx);
    case ParseStatus::kOk: break;
    }
    if (operands.count > 0) {
        fail(ctx, "takes no operands");
        return report(ctx);
    }
    if (run.exit_after > 0 && !run.window) {
        fail(ctx, "--exit-after needs --window");
        return report(ctx);
    }
    if (run.png == "-" && run.show) {
        fail(ctx, "--png -: the picture takes standard output; --show cannot share it");
        return report(ctx);
    }
    // These requests leave here, so the loading and parsing below serve the plain listing only.
    if (!run.png.empty() || run.show || run.window)
        return run_dialog(ctx, run);
    HINSTANCE lib = LoadLibrary("QVBAR");
    if (lib == 0) {
        fail(ctx, "cannot load the progress bar library QVBAR");
        return report(ctx);
    }
    // Each step runs only if the one before gave a handle, so a failure anywhere in the chain ends
    // as a null data pointer and one test covers it.
    HRSRC res = FindResource(lib, MAKEINTRESOURCE(QVBAR_DIALOG_ID), RT_DIALOG);
    HGLOBAL mem = res ? LoadResource(lib, res) : 0;
    const void *data = mem ? LockResource(mem) : nullptr;
    DWORD size = res ? SizeofResource(lib, res) : 0;
    if (data == nullptr) {
        FreeLibrary(lib);
        fail(ctx, "QVBAR has no dialog resource %d", QVBAR_DIALOG_ID);
        return report(ctx);
    }
    // The span points into the loaded resource and copies nothing. The listing still reads the
    // bytes after the template from it, so FreeResource and FreeLibrary have to come later.
    std::span<const uint8_t> bytes(static_cast<const uint8_t *>(data), size);
    auto t = std::make_unique<qv::dialog::Template>();
    std::size_t failed_at = 0;
    qv::dialog::Status st = qv::dialog::Parse(bytes, t.get(), &failed_at);
    if (st != qv::dialog::Status::kOk) {
        FreeResource(mem);
        FreeLibrary(lib);
        fail(ctx, "dialog resource %d: %s at byte %zu", QVBAR_DIALOG_ID,
             qv::dialog::StatusText(st), failed_at);
        return report(ctx);
    }

    auto out = std::make_unique<Out>(ctx.out);
    const qv::dialog::Header &h = t->header;
    out->str("resource: RT_DIALOG ");
    out->num(QVBAR_DIALOG_ID);
    out->str(", ");
    out->num(size);
    out->str(" bytes, template ");
    out->num(static_cast<long long>(t->end));
    out->str(" bytes, then");
    // The template may stop before the resource does, and the remaining bytes are dumped in hex.
    // With size 300 and end 298, the bytes at 298 and 299 are shown.
    if (t->end == size) out->str(" nothing");
    for (std::size_t i = t->end; i < size; ++i) {
        out->put(' ');
        out->hex(&bytes[i], 1);
    }
    out->str("\nstyle: ");
    put_style(*out, h.style, true);
    out->str("\ncontrols: ");
    out->num(h.count);
    put_pair(*out, "\nposition: ", h.x, h.y);
    put_pair(*out, "\nsize: ", h.cx, h.cy);
    out->str("\nmenu: ");
    put_name(*out, h.menu);
    out->str("\nclass: ");
    put_quoted(*out, h.class_name);
    out->str("\ncaption: ");
    put_quoted(*out, h.caption);
    out->str("\nfont: ");
    if (h.has_font) {
        out->num(h.point_size);
        out->str(" point ");
        put_quoted(*out, h.face);
    } else {
        out->str("none");
    }
    out->nl();
    for (int i = 0; i < h.count; ++i) {
        const qv::dialog::Control &c = t->controls[i];
        out->str("\ncontrol ");
        out->num(i + 1);
        out->str(": class ");
        put_quoted(*out, c.class_name);
        if (c.class_code != 0) {
            out->str(" (predefined 0x");
            out->hex(&c.class_code, 1);
            out->put(')');
        }
        out->str("\n  text: ");
        // put_name would print an empty text as none; a control without text is shown as empty
        // quotes, so that case is taken out first.
        if (!c.text.is_ordinal && c.text.text.empty()) out->str("\"\"");
        else put_name(*out, c.text);
        out->str("\n  id: ");
        out->num(c.id);
        put_pair(*out, "\n  position: ", c.x, c.y);
        put_pair(*out, "\n  size: ", c.cx, c.cy);
        out->str("\n  style: ");
        put_style(*out, c.style, false);
        out->str("\n  creation data: ");
        out->num(static_cast<long long>(c.data.size()));
        out->str(" bytes\n");
    }
    // The result is kept while the resource and library are released, so both are freed even after
    // a failed write. The reason is then taken from out->error(), not from errno, which the
    // release calls may change.
    bool written = out->flush();
    FreeResource(mem);
    FreeLibrary(lib);
    if (!written) {
        fail_write(ctx, out->error());
        return report(ctx);
    }
    return kExitOk;
}

}  // namespace qv::cli
