// cmd_bar.cpp - "qv bar": one QVBar window of the progress bar library,
// loaded through the loader, driven by the messages of the command line in
// their order and then painted. Its device contexts draw on the recording
// device (the calls made while each message was handled, for --trace) and
// on the raster device (the picture, for --png and --show). With --window
// the bar is a top-level window on the display, animated by a timer from
// its minimum to its maximum with --animate, until it is closed (or
// --exit-after is up), and then prints the state the bar had when its
// window was closed.
#include "tools/qv/commands.h"
#include "tools/qv/options.h"
#include "tools/qv/out.h"
#include "tools/qv/seconds.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <qv/qvbar.h>
#include <qv/qvplatform.h>

namespace qv::cli {
namespace {

// Creates one progress bar window, sends it the messages from the command line and reports the
// result as text, as a picture or live on the display. bar_main parses options and messages into a
// BarOptions before it loads the library, so bad input is refused without anything to release. The
// drawing calls go to a recording that put_trace prints and empties step by step, while the pixels
// serve the PNG and terminal output. In window mode run_window hands control to a message loop,
// and timers and the loop share g_animation and g_closing, which hold the data for a single
// window.
struct Message {
    UINT msg;
    int32_t value;
};

struct BarOptions {
    int16_t cx = 200, cy = 20;
    uint32_t style = 1;
    bool trace = false, show = false, window = false;
    double animate = 0, exit_after = 0;  // seconds, 0 for none
    std::string png;
    Message messages[128];
    std::size_t count = 0;
};

// The default can stand for QVBM_SETPOS because message_of yields just these three codes.
const char *message_name(UINT msg) {
    switch (msg) {
    case QVBM_SETMIN: return "QVBM_SETMIN";
    case QVBM_SETMAX: return "QVBM_SETMAX";
    default: return "QVBM_SETPOS";
    }
}

// Strips the prefixes in a fixed order: QVBM_SETMIN becomes qvbm_setmin, then setmin, then min.
// Either prefix may be absent, so setmin and qvbm_min match too. On false, *msg is left unset.
bool message_of(std::string_view word, UINT *msg) {
    std::string w;
    for (char c : word) w += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (w.starts_with("qvbm_")) w = w.substr(5);
    if (w.starts_with("set")) w = w.substr(3);
    if (w == "min") *msg = QVBM_SETMIN;
    else if (w == "max") *msg = QVBM_SETMAX;
    else if (w == "pos") *msg = QVBM_SETPOS;
    else return false;
    return true;
}

// A window style: decimal or 0x hex, 32 bits.
bool parse_style(Ctx &ctx, std::string_view s, uint32_t *style) {
    if (s.starts_with("0x") || s.starts_with("0X")) {
        std::string_view h = s.substr(2);
        uint64_t v = 0;
        // Eight hex digits are exactly 32 bits, so an accepted value fits the cast below. The loop
        // still runs over longer input, but ok is already false by then. For 0x1F it computes 1 *
        // 16 + 15 = 31.
        bool ok = !h.empty() && h.size() <= 8;
        for (char c : h) {
            int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                    : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                : -1;
            if (d < 0) ok = false;
            v = v * 16 + static_cast<unsigned>(d < 0 ? 0 : d);
        }
        if (!ok) {
            char shown[200];
            quote(shown, sizeof shown, s);
            return fail(ctx, "--style: %s is not a 32-bit style", shown);
        }
        *style = static_cast<uint32_t>(v);
        return true;
    }
    long long v;
    if (!parse_int(ctx, s, "--style", 0, UINT32_MAX, &v)) return false;
    *style = static_cast<uint32_t>(v);
    return true;
}

bool parse_size(Ctx &ctx, std::string_view s, int16_t *cx, int16_t *cy) {
    // Splits at the first x: 200x20 gives width 200 and height 20, while in 1x2x3 the rest, 2x3,
    // goes to the height parser. The upper bound of 2048 keeps both values within int16_t.
    std::size_t x = s.find_first_of("xX");
    if (x == std::string_view::npos) {
        char shown[200];
        quote(shown, sizeof shown, s);
        return fail(ctx, "--size: %s is not WIDTHxHEIGHT", shown);
    }
    long long w, h;
    if (!parse_int(ctx, s.substr(0, x), "--size width", 1, 2048, &w) ||
        !parse_int(ctx, s.substr(x + 1), "--size height", 1, 2048, &h))
        return false;
    *cx = static_cast<int16_t>(w);
    *cy = static_cast<int16_t>(h);
    return true;
}

// The position in this table is the option number that take_option switches on, so an entry added
// or moved here needs the same change there. The second field is null for flags that take no
// value.
const OptionDef kBarOptions[] = {{"--trace", nullptr},
                                 {"--show", nullptr},
                                 {"--png", "file name"},
                                 {"--size", "value"},
                                 {"--style", "value"},
                                 {"--window", nullptr},
                                 {"--animate", "value"},
                                 {"--exit-after", "value"}};

bool take_option(Ctx &ctx, void *state, std::size_t option, std::string_view v) {
    auto *o = static_cast<BarOptions *>(state);
    switch (option) {
    case 0: o->trace = true; return true;
    case 1: o->show = true; return true;
    case 2:
        // The name is later passed on as a C string, which would end at an embedded NUL and name a
        // different file.
        if (v.empty() || v.find('\0') != std::string_view::npos)
            return fail(ctx, "--png: missing file name");
        o->png = std::string(v);
        return true;
    case 3: return parse_size(ctx, v, &o->cx, &o->cy);
    case 4: return parse_style(ctx, v, &o->style);
    case 5: o->window = true; return true;
    case 6: return parse_seconds(ctx, v, "--animate", &o->animate);
    default: return parse_seconds(ctx, v, "--exit-after", &o->exit_after);
    }
}

// The messages: pairs of a message word and its value.
bool parse_messages(Ctx &ctx, Args args, BarOptions *o) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        UINT msg;
        if (!message_of(args[i], &msg)) {
            char shown[200];
            quote(shown, sizeof shown, args[i]);
            return fail(ctx, "unknown message %s (min, max or pos)", shown);
        }
        // Checked before the increment below steps onto the value, so a trailing message word
        // cannot read past the end.
        if (i + 1 == args.size()) return fail(ctx, "%s: missing value", message_name(msg));
        int32_t n;
        if (!parse_i32(ctx, args[++i], message_name(msg), &n)) return false;
        if (o->count == sizeof o->messages / sizeof o->messages[0])
            return fail(ctx, "too many messages");
        o->messages[o->count++] = {msg, n};
    }
    // Options may come in any order, so this conflict can be judged only after all of them have
    // been read.
    if (o->png == "-" && (o->trace || o->show))
        return fail(ctx, "--png -: the picture takes standard output; --trace and --show cannot share it");
    return true;
}

// has_value is separate from value so that a zero still prints: a position message gives
// QVBM_SETPOS 0: while creation gives WM_CREATE: alone.
void put_trace(Out &out, HWND hwnd, const char *heading, long long value, bool has_value) {
    out.str(heading);
    if (has_value) {
        out.put(' ');
        out.num(value);
    }
    out.str(":\n");
    const char *text = qv_record_text(hwnd);
    // Cuts the text at newlines and indents each piece. A last line without a newline is printed
    // as well, and p then advances just to the terminator, which ends the loop.
    for (const char *p = text; *p != '\0';) {
        const char *nl = std::strchr(p, '\n');
        std::size_t len = nl ? static_cast<std::size_t>(nl - p) : std::strlen(p);
        out.str("  ");
        out.write(p, len);
        out.nl();
        p += len + (nl ? 1 : 0);
    }
    // Emptying the recording here makes the next call show only what was drawn since this one.
    qv_record_clear(hwnd);
}

// Draws the window's picture on the terminal behind ctx.out; false (with
// the message) when that fails.
bool show(Ctx &ctx, HWND hwnd) {
    int w = 0, h = 0;
    const uint8_t *px = qv_raster_pixels(hwnd, &w, &h);
    if (px == nullptr) return fail(ctx, "--show: the window has no picture");
    int fd = fileno(ctx.out);
    if (fd < 0) return fail(ctx, "--show: the output is not a file descriptor");
    // Cleared first so that a nonzero value after a failed draw comes from that draw; zero selects
    // the message without a reason.
    errno = 0;
    if (qv_terminal_draw(fd, px, w, h) != 1) {
        int e = errno;
        return e != 0 ? fail(ctx, "--show: cannot draw on the terminal: %s", std::strerror(e))
                      : fail(ctx, "--show: cannot draw on the terminal");
    }
    return true;
}

// The animation: the position goes from the minimum to the maximum in
// `seconds`, one QVBM_SETPOS a timer tick.
struct Animation {
    HWND hwnd = 0;
    int32_t from = 0, to = 0;
    DWORD start = 0, length = 1;
} g_animation;

void animate_tick(HWND, UINT, UINT id, DWORD now) {
    Animation &a = g_animation;
    // Unsigned subtraction stays correct when the tick counter wraps between start and now.
    const DWORD elapsed = now - a.start;
    // The comparison comes before the division, so a length of 0 yields 1.0 and is never a
    // divisor. With a length of 1000 and 250 elapsed, part is 0.25, and a range of 0 to 200 gives
    // position 50.
    const double part = elapsed >= a.length ? 1.0 : static_cast<double>(elapsed) / a.length;
    // The difference is taken in double because the range may span more than an int32_t holds, as
    // from -2000000000 to 2000000000.
    const int32_t pos = static_cast<int32_t>(a.from + (static_cast<double>(a.to) - a.from) * part);
    SendMessage(a.hwnd, QVBM_SETPOS, 0, pos);
    // The final position has been sent by now, since part was 1.0 in this same tick.
    if (elapsed >= a.length) KillTimer(0, id);
}

// The window's state from its extra bytes.
struct BarState {
    LONG pos = 0, min = 0, max = 0;
    WORD show_text = 0;
    int16_t last = 0;
};

BarState state_of(HWND hwnd) {
    BarState s;
    s.pos = GetWindowLong(hwnd, QVBW_POS);
    s.min = GetWindowLong(hwnd, QVBW_MIN);
    s.max = GetWindowLong(hwnd, QVBW_MAX);
    s.show_text = GetWindowWord(hwnd, QVBW_SHOWTEXT);
    // The word is read back as signed, so 0xFFFF shows as -1 and not as 65535.
    s.last = static_cast<int16_t>(GetWindowWord(hwnd, QVBW_LASTPCT));
    return s;
}

void put_state(Out &out, const BarState &s) {
    out.str("position ");
    out.num(s.pos);
    out.str("\nminimum ");
    out.num(s.min);
    out.str("\nmaximum ");
    out.num(s.max);
    out.str("\nshow-text ");
    out.num(s.show_text);
    out.str("\nlast percentage ");
    out.num(s.last);
    out.nl();
}

// This timer belongs to the bar's window, whereas the animation's has no window, so the two are
// told apart even if their numbers agree.
constexpr UINT kExitTimer = 1;

// The state as it stood when the window was closed, whoever closed it.
BarState g_closing;

// The state has to be read before DestroyWindow, because the extra bytes go with the window. This
// path sends no WM_CLOSE, so the message loop would not record it.
void exit_tick(HWND hwnd, UINT, UINT, DWORD) {
    g_closing = state_of(hwnd);
    DestroyWindow(hwnd);
}

// Shows the bar on the display and runs the message loop until the window
// is gone; the state it had then.
BarState run_window(HWND hwnd, const BarOptions &o) {
    // A first snapshot, which is what gets returned if the loop ends without a close message or
    // the exit timer.
    g_closing = state_of(hwnd);
    ShowWindow(hwnd, SW_SHOW);
    if (o.animate > 0) {
        g_animation.hwnd = hwnd;
        g_animation.from = GetWindowLong(hwnd, QVBW_MIN);
        g_animation.to = GetWindowLong(hwnd, QVBW_MAX);
        g_animation.start = GetTickCount();
        // Seconds become whole milliseconds; 0.0005 is cut to 0, which animate_tick treats as
        // already finished.
        g_animation.length = static_cast<DWORD>(o.animate * 1000);
        SendMessage(hwnd, QVBM_SETPOS, 0, g_animation.from);
        // With no window given, the system picks the timer's number and passes it to the callback,
        // which uses it to stop the timer.
        SetTimer(0, 0, 20, animate_tick);
    }
    // The delay is capped at 60000 milliseconds, so a request for 90 seconds closes the window
    // after 60.
    if (o.exit_after > 0) SetTimer(hwnd, kExitTimer, static_cast<UINT>(o.exit_after * 1000 > 60000 ? 60000 : o.exit_after * 1000), exit_tick);
    MSG m;
    // IsWindow is tested first because GetMessage would block once the window is gone and nothing
    // more arrives. The zero window argument also lets through the animation timer's messages,
    // which carry no window.
    while (IsWindow(hwnd) && GetMessage(&m, 0, 0, 0)) {
        // Read before the message is dispatched, since handling it may destroy the window.
        if (m.message == WM_CLOSE && m.hwnd == hwnd)
            g_closing = state_of(hwnd);
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return g_closing;
}

void bar_help(FILE *f) {
    std::fputs(
        "usage: qv bar [--size WxH] [--style N] [--trace] [--png FILE] [--show]\n"
        "              [--window [--animate SECONDS] [--exit-after SECONDS]] [MESSAGE VALUE]...\n"
        "\n"
        "Creates a QVBar window with a client area of WxH pixels (default 200x20)\n"
        "and the window style N (default 1: the percentage is shown; 0 hides it;\n"
        "decimal or 0x hex), sends the messages in the order given, then lets the\n"
        "window paint. A MESSAGE is min, max or pos (also setmin, QVBM_SETMIN, ...)\n"
        "and its VALUE a 32-bit signed integer.\n"
        "\n"
        "  --trace     the drawing calls made while each message was handled\n"
        "  --png FILE  write the final picture as a PNG image (- for standard output,\n"
        "              in place of the text)\n"
        "  --show      draw the final picture on the terminal (24-bit colour)\n"
        "  --window    show the bar in a window on the display (DISPLAY) until it\n"
        "              is closed\n"
        "  --animate SECONDS  in the window, move from the minimum to the maximum\n"
        "  --exit-after SECONDS  close the window after this long\n"
        "\n"
        "Without --trace it prints the window's state from its extra bytes; with\n"
        "--window, the state as it stood when the window was closed.\n",
        f);
}

}  // namespace

int bar_main(Ctx &ctx, Args args) {
    auto o = std::make_unique<BarOptions>();
    Operands operands;
    switch (parse_options(ctx, args, kBarOptions, &operands, take_option, o.get())) {
    case ParseStatus::kHelp:
        bar_help(ctx.out);
        return finish_output(ctx);
    case ParseStatus::kBad: return report(ctx);
    case ParseStatus::kOk: break;
    }
    if (!parse_messages(ctx, operands.args(), o.get())) return report(ctx);
    if ((o->animate > 0 || o->exit_after > 0) && !o->window) {
        fail(ctx, "%s needs --window", o->animate > 0 ? "--animate" : "--exit-after");
        return report(ctx);
    }
    if (o->window) {
        // The display is tried before the library is loaded, so a failure here has nothing to give
        // back.
        const char *why = nullptr;
        if (qv_display_open(&why) != 1) {
            fail(ctx, "--window: cannot open a window: %s", why != nullptr ? why : "no display");
            return report(ctx);
        }
    }

    HINSTANCE lib = LoadLibrary("QVBAR");
    if (lib == 0) {
        fail(ctx, "cannot load the progress bar library QVBAR");
        return report(ctx);
    }
    // Set before CreateWindow so that the drawing calls made during creation are already recorded
    // for the WM_CREATE trace.
    qv_set_default_devices(QV_DEVICE_RECORD | QV_DEVICE_RASTER);
    // A window on the display is a top-level window: only the style's
    // control bits are the command line's.
    HWND hwnd = o->window ? CreateWindow(QVBAR_CLASS, "qv bar", WS_OVERLAPPEDWINDOW | (o->style & 0xFFFFu), 40, 40,
                                         o->cx, o->cy, 0, 0, 0, nullptr)
                          : CreateWindow(QVBAR_CLASS, "", o->style, 0, 0, o->cx, o->cy, 0, 0, 0, nullptr);
    if (hwnd == 0) {
        FreeLibrary(lib);
        fail(ctx, "cannot create a window of class QVBar");
        return report(ctx);
    }
    auto out = std::make_unique<Out>(ctx.out);
    // Either branch leaves the recording empty, so the first message starts without the calls from
    // creation.
    if (o->trace) put_trace(*out, hwnd, "WM_CREATE", 0, false);
    else qv_record_clear(hwnd);
    for (std::size_t i = 0; i < o->count; ++i) {
        SendMessage(hwnd, o->messages[i].msg, 0, o->messages[i].value);
        if (o->trace) put_trace(*out, hwnd, message_name(o->messages[i].msg), o->messages[i].value, true);
    }
    qv_record_clear(hwnd);
    // Invalidating the whole client area gives UpdateWindow something to paint, and the paint
    // happens before it returns. The picture and the WM_PAINT trace below depend on that.
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
    int status = kExitOk;
    bool to_stdout = o->png == "-";
    int png_ok = 1;
    if (to_stdout) {
        int w = 0, h = 0;
        const uint8_t *px = qv_raster_pixels(hwnd, &w, &h);
        errno = 0;
        // Text still buffered in the stream must go out first, because the image is written
        // straight to the descriptor. A failed flush or a missing picture stops the chain before
        // the writer is called.
        png_ok = std::fflush(ctx.out) == 0 && px != nullptr && qv_write_png_fd(fileno(ctx.out), px, w, h) == 1;
    } else if (!o->png.empty()) {
        png_ok = qv_raster_write_png(hwnd, o->png.c_str());
    }
    if (png_ok != 1) {
        // EIO stands in when the failure left no error number, so the message does not end in a
        // text for success.
        int reason = errno != 0 ? errno : EIO;
        char shown[200];
        if (to_stdout) std::snprintf(shown, sizeof shown, "standard output");
        else quote(shown, sizeof shown, o->png);
        fail(ctx, "--png: cannot write %s: %s", shown, std::strerror(reason));
        // This status also keeps the trace, the state, the terminal picture and the window from
        // following.
        status = kExitBadInput;
        out->discard();
    }
    if (status != kExitOk || to_stdout) {
        // nothing more is printed
    } else if (o->trace) {
        put_trace(*out, hwnd, "WM_PAINT", 0, false);
    } else if (!o->window) {
        put_state(*out, state_of(hwnd));
    }
    // The text is flushed before the terminal picture is drawn and before the message loop starts,
    // so a trace can be read while the window is still open.
    bool written = out->flush();
    if (o->show && status == kExitOk && written && !show(ctx, hwnd)) status = kExitBadInput;
    if (o->window && status == kExitOk && written) {
        const BarState closed = run_window(hwnd, *o);
        // The state can be printed only now, after the window has closed; a trace or an image on
        // standard output takes its place.
        if (!o->trace && !to_stdout) {
            put_state(*out, closed);
            written = out->flush();
        }
    }
    // After run_window the window is normally gone already. One that remains is destroyed before
    // the library is released, since its window procedure lives there.
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    FreeLibrary(lib);
    if (status != kExitOk) return report(ctx);
    // The write result is looked at only after the cleanup, so this path releases the window and
    // the library too.
    if (!written) {
        fail_write(ctx, out->error());
        return report(ctx);
    }
    return kExitOk;
}

}  // namespace qv::cli
