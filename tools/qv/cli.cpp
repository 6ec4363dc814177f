// cli.cpp - qv's front door: the global options and the dispatch to the
// subcommand groups.
#include "tools/qv/cli.h"

#include "tools/qv/commands.h"
#include "tools/records/command.h"

#include <cstring>

#ifndef QV_VERSION
// Turns a command line into one call of a subcommand and hands back its exit status. qv_cli_run
// puts the three streams into a Ctx, copies the arguments into string views, answers help and
// version itself, and otherwise passes the words after the command to the matching group. Errors
// found on the way are stored with fail and turned into a status by report. qv_main is the same
// run on the standard streams.
#define QV_VERSION "0"
#endif

namespace qv::cli {
namespace {

void main_help(FILE *f) {
    std::fputs(
        "usage: qv COMMAND [ARGS...]\n"
        "       qv COMMAND --help\n"
        "       qv --help | --version\n"
        "\n"
        "Checks the behaviour of the qv libraries from the shell and converts data\n"
        "in bulk.\n"
        "\n"
        "commands:\n"
        "  date     the date library QVDATE: validity, leap years, month lengths,\n"
        "           Julian day numbers, date text, parsing, database form, settings\n"
        "  real48   six-byte 48-bit reals: encode decimal, decode hex or binary files\n"
        "  calc     the math library QVCALC: any export by name, with the error flag\n"
        "  bar      a QVBar progress bar window: messages, drawing calls, picture\n"
        "  dialog   the dialog template 100 that the progress bar library carries,\n"
        "           as text, as a picture or as a dialog on the display\n"
        "  records  fixed-size binary records to CSV or JSON Lines, and back\n"
        "\n"
        "A lone '-' in place of the operands reads one input per line from standard\n"
        "input and writes one result per line; blank lines are skipped. Options\n"
        "match whole names only. Exit status: 0 on success, 2 for bad input or an\n"
        "output that cannot be written (with one line on standard error), 1 when a\n"
        "bulk run with --keep-going met bad lines; calc ends with the library's\n"
        "runtime error status (200, 205, 207) when a function hits one.\n",
        f);
}

}  // namespace
}  // namespace qv::cli

extern "C" int qv_cli_run(int argc, char **argv, FILE *in, FILE *out, FILE *err) {
    using namespace qv::cli;
    Ctx ctx;
    // With either stream missing there is nowhere to print a message, so the status alone tells
    // the caller.
    if (out == nullptr || err == nullptr) return kExitBadInput;
    ctx.in = in;
    ctx.out = out;
    ctx.err = err;
    constexpr int kMaxArgs = 256;
    // The limit matches the fixed array below and leaves out the program name. An argc of 0 gives
    // -1 here and passes; the copy loop then does nothing and the run ends as a missing command.
    if (argc - 1 > kMaxArgs) {
        fail(ctx, "too many arguments (at most %d)", kMaxArgs);
        return report(ctx);
    }
    std::string_view args[kMaxArgs];
    int n = 0;
    // A null entry becomes an empty view. The views borrow argv's memory, which has to outlive the
    // run.
    for (int i = 1; i < argc; ++i) args[n++] = argv[i] ? std::string_view(argv[i]) : std::string_view();
    if (n == 0) {
        fail(ctx, "missing command (try 'qv --help')");
        return report(ctx);
    }
    std::string_view cmd = args[0];
    // At least one argument exists by now, so n - 1 cannot go below zero; a lone command gets an
    // empty list.
    Args rest(args + 1, static_cast<std::size_t>(n - 1));
    if (is_help(cmd)) {
        main_help(out);
        return finish_output(ctx);
    }
    if (cmd == "--version") {
        // The version is joined as an adjacent literal, so QV_VERSION must be defined as a quoted
        // string.
        std::fputs("qv " QV_VERSION "\n", out);
        return finish_output(ctx);
    }
    ctx.command = "";
    int status;
    if (cmd == "date") {
        ctx.command = "date";
        status = date_main(ctx, rest);
    } else if (cmd == "real48") {
        ctx.command = "real48";
        status = real48_main(ctx, rest);
    } else if (cmd == "calc") {
        status = calc_main(ctx, rest);
    } else if (cmd == "bar") {
        ctx.command = "bar";
        status = bar_main(ctx, rest);
    } else if (cmd == "records") {
        ctx.command = "records";
        status = qv::records::records_main(ctx, rest);
    } else if (cmd == "dialog") {
        ctx.command = "dialog";
        status = dialog_main(ctx, rest);
    } else {
        char shown[200];
        quote(shown, sizeof shown, cmd);
        fail(ctx, "unknown command %s (try 'qv --help')", shown);
        return report(ctx);
    }
    std::fflush(out);
    return status;
}

extern "C" int qv_main(int argc, char **argv) { return qv_cli_run(argc, argv, stdin, stdout, stderr); }
