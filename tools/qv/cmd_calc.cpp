// cmd_calc.cpp - "qv calc": any export of the math library by its name,
// looked up through the loader (LoadLibrary "QVCALC", GetProcAddress by
// name), on decimal or hex-byte arguments. Several calls may follow each
// other on one command line and share the library's sticky error flag.
//
// A runtime error inside the library ends the process with its message
// and exit status; the message box handler installed here first writes
// out what the earlier calls printed.
#include "tools/qv/commands.h"
#include "tools/qv/convert.h"
#include "tools/qv/options.h"
#include "tools/qv/real_text.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <qv/qvplatform.h>

namespace qv::cli {
namespace {

// The kind of an export fixes three things that must agree: how many operands arity() reports, how
// run_call() reads and prints them, and the pointer type the export is called through.
// GetProcAddress returns an untyped address, so a wrong kind in the table compiles and then calls
// with the wrong signature.
enum class Kind { kSetFlag,
                  kGetFlag,
                  kConstant,
                  kUnary,
                  kBinary,
                  kWep };

// The name must be stored in upper case: find_function() folds only the typed name, and run_call()
// hands this spelling to GetProcAddress unchanged.
struct Function {
    const char *name;
    Kind kind;
    const char *summary;
};

const Function kFunctions[] = {
    {"SETLAUFZEITFEHLER", Kind::kSetFlag, "VALUE: 0 clears the error flag, any other 16-bit value sets it"},
    {"LAUFZEITFEHLER", Kind::kGetFlag, "the error flag: 1 set, 0 clear"},
    {"E", Kind::kConstant, "the library's constant e"},
    {"LOG", Kind::kUnary, "X: logarithm to base 10; flag for X <= 0"},
    {"POWER", Kind::kBinary, "X Y: X to the power Y; flag for 0^0 and negative X with fractional Y"},
    {"SINH", Kind::kUnary, "X: hyperbolic sine"},
    {"COSH", Kind::kUnary, "X: hyperbolic cosine"},
    {"TANH", Kind::kUnary, "X: hyperbolic tangent"},
    {"ARCTANH", Kind::kUnary, "X: inverse hyperbolic tangent; flag for |X| >= 1"},
    {"TAN", Kind::kUnary, "X: tangent; flag where the cosine is exactly 0"},
    {"COT", Kind::kUnary, "X: cotangent; flag for whole multiples of pi/2"},
    {"ARCSIN", Kind::kUnary, "X: arc sine; flag for |X| > 1"},
    {"ARCCOS", Kind::kUnary, "X: arc cosine; flag for |X| > 1"},
    {"ARCCOT", Kind::kUnary, "X: arc cotangent"},
    {"WEP", Kind::kWep, "REASON: the exit entry, always 1"},
};

// The default branch covers kSetFlag, kUnary and kWep. A new kind added without its own case also
// counts as taking one operand.
int arity(Kind k) {
    switch (k) {
    case Kind::kGetFlag:
    case Kind::kConstant: return 0;
    case Kind::kBinary: return 2;
    default: return 1;
    }
}

using SetFlagFn = void (*)(uint16_t);
using GetFlagFn = int16_t (*)();
using ConstantFn = qv_real48 (*)();
using UnaryFn = qv_real48 (*)(qv_real48);
using BinaryFn = qv_real48 (*)(qv_real48, qv_real48);
using WepFn = int16_t (*)(int16_t);

// calc_main() fills this and gives up if either pointer is null, so run_call() uses both without a
// test. They are valid only until FreeLibrary.
struct Library {
    HINSTANCE instance = 0;
    GetFlagFn flag = nullptr;
    SetFlagFn set_flag = nullptr;
};

// Runs while a library call is still in progress, when the process may end before calc_main()
// reaches its own flush. The pending text includes the started line of the current call, because
// run_call() prints name and operands before calling.
int flush_then_show(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    if (Out *pending = Out::active()) {
        pending->end_line();
        pending->flush();
    }
    // The handler is taken out around MessageBox so that the call shows the message instead of
    // coming back here, then put back for later messages.
    qv_message_box_handler mine = qv_set_message_box_handler(nullptr);
    int r = MessageBox(owner, text, caption, style);
    qv_set_message_box_handler(mine);
    return r;
}

// Returns nullptr for an unknown name. Lengths are compared first, so TAN does not match TANH and
// the loop cannot run past a view that has no terminator.
const Function *find_function(std::string_view name) {
    for (const Function &f : kFunctions) {
        std::size_t n = std::strlen(f.name);
        if (name.size() != n) continue;
        bool eq = true;
        for (std::size_t i = 0; i < n && eq; ++i)
            eq = std::toupper(static_cast<unsigned char>(name[i])) == f.name[i];
        if (eq) return &f;
    }
    return nullptr;
}

// Reaches run_call() as an untyped pointer, so nothing but a Call may be passed there. Both
// pointers are borrowed and must outlive the call.
struct Call {
    const Function *fn;
    Library *lib;
    bool clear_flag;  // bulk input: each line starts with the flag clear
};

// One call of fn on its operands; one output line.
bool run_call(Ctx &ctx, const void *opt, Args a, Out &out) {
    const Call &c = *static_cast<const Call *>(opt);
    FARPROC proc = GetProcAddress(c.lib->instance, c.fn->name);
    if (proc == nullptr) return fail(ctx, "QVCALC has no export %s", c.fn->name);
    // Comes before the operands are parsed and before the export runs, so an error from an earlier
    // line cannot show up in this line's flag column.
    if (c.clear_flag) c.lib->set_flag(0);
    // Every argument is read before anything of the call is printed.
    qv_real48 x{}, y{}, r{};
    long long word_arg = 0;
    switch (c.fn->kind) {
    case Kind::kSetFlag:
        // The range joins signed and unsigned 16-bit values: -1 and 65535 both reach the library
        // as 0xFFFF, while the output repeats the number as typed.
        if (!parse_int(ctx, a[0], "value", INT16_MIN, UINT16_MAX, &word_arg)) return false;
        break;
    case Kind::kWep:
        // The exit entry takes a signed word, so 32768 and above are refused here although
        // SETLAUFZEITFEHLER accepts them.
        if (!parse_int(ctx, a[0], "reason", INT16_MIN, INT16_MAX, &word_arg)) return false;
        break;
    case Kind::kUnary:
        if (!parse_real(ctx, a[0], "x", &x)) return false;
        break;
    case Kind::kBinary:
        if (!parse_real(ctx, a[0], "x", &x) || !parse_real(ctx, a[1], "y", &y)) return false;
        break;
    default:
        break;
    }
    // From here on the line is built in step with the call. Each case prints the operands first
    // and calls afterwards, so a call that ends the process is still named in the output.
    out.str(c.fn->name);
    out.put('(');
    bool has_value = true;
    switch (c.fn->kind) {
    case Kind::kSetFlag:
        out.num(word_arg);
        out.put(')');
        reinterpret_cast<SetFlagFn>(proc)(static_cast<uint16_t>(word_arg));
        has_value = false;
        break;
    case Kind::kGetFlag:
        out.str(") = ");
        out.num(reinterpret_cast<GetFlagFn>(proc)());
        // Cleared for the kinds that print an integer or nothing. The block after the switch would
        // otherwise add the unused zero in r as a real result.
        has_value = false;
        break;
    case Kind::kWep:
        out.num(word_arg);
        out.str(") = ");
        out.num(reinterpret_cast<WepFn>(proc)(static_cast<int16_t>(word_arg)));
        has_value = false;
        break;
    case Kind::kConstant:
        out.put(')');
        r = reinterpret_cast<ConstantFn>(proc)();
        break;
    case Kind::kUnary:
        put_real_decimal(out, x);
        out.put(')');
        r = reinterpret_cast<UnaryFn>(proc)(x);
        break;
    case Kind::kBinary:
        put_real_decimal(out, x);
        out.str(", ");
        put_real_decimal(out, y);
        out.put(')');
        r = reinterpret_cast<BinaryFn>(proc)(x, y);
        break;
    }
    if (has_value) {
        out.str(" = ");
        put_real_decimal(out, r);
        out.str("  bytes ");
        put_real_hex(out, r);
    }
    out.str("  flag ");
    // Read after the call so that it shows the call's effect. Without clear_flag, an error from an
    // earlier call still shows here as 1.
    out.num(c.lib->flag());
    out.nl();
    return true;
}

void calc_help(FILE *f) {
    std::fputs(
        "usage: qv calc FUNCTION [ARG...] [FUNCTION [ARG...]]...\n"
        "       qv calc [--keep-going] FUNCTION -\n"
        "                         (the arguments of one call per line on standard input)\n"
        "\n"
        "Calls the math library's exports by name, in order, and prints for each\n"
        "call its result as decimal and as six bytes, and the error flag after it.\n"
        "The flag is sticky: it stays set for the later calls of the same command\n"
        "until SETLAUFZEITFEHLER 0; with -, it is cleared before each line, so each\n"
        "line shows its own. A real argument is a decimal number, or six hex\n"
        "bytes (\"84 00 00 00 00 20\", 84:00:00:00:00:20 or 0x840000000020). Names\n"
        "may be given in any case. A runtime error ends qv with the library's\n"
        "message and its exit status (200, 205 or 207).\n\n",
        f);
    // The column of 18 fits the longest name, SETLAUFZEITFEHLER with 17 letters.
    for (const Function &fn : kFunctions) std::fprintf(f, "  %-18s %s\n", fn.name, fn.summary);
}

}  // namespace

int calc_main(Ctx &ctx, Args all) {
    ctx.command = "calc";
    Operands operands;
    switch (parse_options(ctx, all, kKeepGoing, &operands, take_keep_going, nullptr)) {
    case ParseStatus::kHelp:
        calc_help(ctx.out);
        return finish_output(ctx);
    case ParseStatus::kBad: return report(ctx);
    case ParseStatus::kOk: break;
    }
    Args args = operands.args();
    if (args.empty()) {
        fail(ctx, "missing function name (try 'qv calc --help')");
        return report(ctx);
    }
    // Check the whole command line before the first call.
    std::size_t i = 0;
    // Steps from name to name by operand count. For POWER 2 3 E, i goes 0, 3, 4 and the loop ends.
    // Operands are skipped unread, so in LOG SINH 1 the word SINH counts as the operand of LOG and
    // 1 is then refused as a function name.
    while (i < args.size()) {
        const Function *fn = find_function(args[i]);
        if (fn == nullptr) {
            char shown[200];
            quote(shown, sizeof shown, args[i]);
            fail(ctx, "unknown function %s (try 'qv calc --help')", shown);
            return report(ctx);
        }
        std::size_t n = static_cast<std::size_t>(arity(fn->kind));
        // Tested before the operand count, since POWER - would otherwise be reported as a missing
        // argument. Only a two-word command line passes, and only for a function that takes
        // operands.
        if (i + 1 < args.size() && args[i + 1] == "-") {
            if (i != 0 || args.size() != 2 || n == 0) {
                fail(ctx, n == 0 ? "%s takes no arguments" : "'-' must be the only argument of the only call",
                     fn->name);
                return report(ctx);
            }
            break;
        }
        // i + n is the index of the last operand. With n = 0 the test cannot fire, because i is
        // already below the size.
        if (i + n >= args.size()) {
            fail(ctx, "%s: missing argument", fn->name);
            return report(ctx);
        }
        i += 1 + n;
    }
    bool bulk = args.size() == 2 && args[1] == "-";
    if (ctx.keep_going && !bulk) {
        fail(ctx, "--keep-going applies to bulk input ('-') only");
        return report(ctx);
    }

    Library lib;
    lib.instance = LoadLibrary("QVCALC");
    if (lib.instance == 0) {
        fail(ctx, "cannot load the math library QVCALC");
        return report(ctx);
    }
    lib.flag = reinterpret_cast<GetFlagFn>(GetProcAddress(lib.instance, "LAUFZEITFEHLER"));
    lib.set_flag = reinterpret_cast<SetFlagFn>(GetProcAddress(lib.instance, "SETLAUFZEITFEHLER"));
    if (lib.flag == nullptr || lib.set_flag == nullptr) {
        FreeLibrary(lib.instance);
        fail(ctx, "QVCALC lacks LAUFZEITFEHLER or SETLAUFZEITFEHLER");
        return report(ctx);
    }
    // Installed after the last early return, so the error paths above have no handler to restore.
    qv_message_box_handler previous = qv_set_message_box_handler(flush_then_show);

    // A unary call takes the whole line as its operand, which lets six hex bytes separated by
    // blanks, such as 84 00 00 00 00 20, arrive in one piece.
    static const Conversion kUnaryLine = {"", "X", "", kWholeLine, false, run_call, nullptr};
    static const Conversion kBinaryLine = {"", "X Y", "", 2, false, run_call, nullptr};
    static const Conversion kWordLine = {"", "VALUE", "", 1, false, run_call, nullptr};

    int status = kExitOk;
    if (bulk) {
        Call call{find_function(args[0]), &lib, true};
        // The last choice is left for SETLAUFZEITFEHLER and WEP. Functions without operands were
        // refused with '-' in the check above, which also guarantees that find_function() is not
        // null here.
        const Conversion &conv = call.fn->kind == Kind::kBinary  ? kBinaryLine
                                 : call.fn->kind == Kind::kUnary ? kUnaryLine
                                                                 : kWordLine;
        status = run_conversion(ctx, conv, &call, args.subspan(1));
    } else {
        auto out = std::make_unique<Out>(ctx.out);
        for (i = 0; i < args.size() && status == kExitOk;) {
            Call call{find_function(args[i]), &lib, false};
            std::size_t n = static_cast<std::size_t>(arity(call.fn->kind));
            // The check loop has proved that these operands exist. For a closing E the span is
            // empty and starts exactly at the end, which is allowed.
            if (!run_call(ctx, &call, args.subspan(i + 1, n), *out)) {
                // Writes the results of the earlier calls before the error is reported, so the two
                // appear in the order they happened.
                out->flush();
                status = report(ctx);
            }
            i += 1 + n;
        }
        // A write error is reported only if no call has failed, so one run does not report twice.
        if (!out->flush() && status == kExitOk) {
            fail_write(ctx, out->error());
            status = report(ctx);
        }
    }
    qv_set_message_box_handler(previous);
    FreeLibrary(lib.instance);
    return status;
}

}  // namespace qv::cli
