// cmd_date.cpp - "qv date": the date library's exports, one conversion per
// subcommand, called directly through the linked library.
#include "tools/qv/commands.h"
#include "tools/qv/convert.h"
#include "tools/qv/date_settings.h"
#include "tools/qv/date_bulk.h"
#include "tools/qv/options.h"

#include <cstring>
#include <qv/qvdate.h>

namespace qv::cli {
namespace {

// Takes a view with a length rather than a terminated string, so a zero byte inside a short string
// is not lost. With --escape it becomes visible as \0.
void put_text(Out &out, const DateOptions &o, std::string_view s) {
    if (o.escape) out.escaped(s);
    else out.str(s);
}

// The length field is one byte, so 255 is the limit: 256 would be stored as 0. No terminator is
// written, and the bytes after the text stay unset, so readers must go by len.
bool to_short_string(Ctx &ctx, std::string_view s, qv_short_string *text) {
    if (s.size() > 255) return fail(ctx, "text: longer than 255 bytes");
    text->len = static_cast<uint8_t>(s.size());
    std::memcpy(text->text, s.data(), s.size());
    return true;
}

// Stops at the first operand that does not parse and leaves the later outputs unset, so callers
// must return at once on false. It checks the 16-bit range only: 31 2 2001 passes here and is left
// to the library to judge.
bool read_date(Ctx &ctx, Args a, int16_t *d, int16_t *m, int16_t *y) {
    return parse_i16(ctx, a[0], "day", d) && parse_i16(ctx, a[1], "month", m) &&
           parse_i16(ctx, a[2], "year", y);
}

void put_dmy(Out &out, int16_t d, int16_t m, int16_t y) {
    out.num(d);
    out.put(' ');
    out.num(m);
    out.put(' ');
    out.num(y);
}

// The run functions share this signature so that kDate can hold them. They index their operands
// without a bounds check and rely on the count in their table row. False means an operand could
// not be used; an invalid date is an ordinary answer and returns true.
bool run_check(Ctx &ctx, const void *, Args a, Out &out) {
    int16_t d, m, y;
    if (!read_date(ctx, a, &d, &m, &y)) return false;
    out.str(CHECK_DATE(d, m, y) ? "valid\n" : "invalid\n");
    return true;
}

bool run_checkjd(Ctx &ctx, const void *, Args a, Out &out) {
    int32_t jd;
    if (!parse_i32(ctx, a[0], "day number", &jd)) return false;
    out.str(CHECK_JD(jd) ? "valid\n" : "invalid\n");
    return true;
}

bool run_leap(Ctx &ctx, const void *, Args a, Out &out) {
    int16_t y;
    if (!parse_i16(ctx, a[0], "year", &y)) return false;
    out.str(SCHALTJAHR(y) ? "leap\n" : "common\n");
    return true;
}

bool run_days(Ctx &ctx, const void *, Args a, Out &out) {
    int16_t m, y;
    // Month comes before year, both in the operands and in the call.
    if (!parse_i16(ctx, a[0], "month", &m) || !parse_i16(ctx, a[1], "year", &y)) return false;
    out.num(ANZ_TAGE(m, y));
    out.nl();
    return true;
}

bool run_jd(Ctx &ctx, const void *, Args a, Out &out) {
    int16_t d, m, y;
    if (!read_date(ctx, a, &d, &m, &y)) return false;
    // The date is not checked first, so the output is whatever DATE_JD returns, for dates outside
    // the calendar too.
    out.num(DATE_JD(d, m, y));
    out.nl();
    return true;
}

bool run_fromjd(Ctx &ctx, const void *, Args a, Out &out) {
    int32_t jd;
    if (!parse_i32(ctx, a[0], "day number", &jd)) return false;
    // Zeroed so that the line printed is defined even if the library leaves a field alone.
    int16_t d = 0, m = 0, y = 0;
    JD_DATE(jd, &d, &m, &y);
    put_dmy(out, d, m, y);
    out.nl();
    return true;
}

bool run_text(Ctx &ctx, const void *opt, Args a, Out &out) {
    const auto &o = *static_cast<const DateOptions *>(opt);
    int16_t d, m, y;
    if (!read_date(ctx, a, &d, &m, &y)) return false;
    // The presence of --max picks the export, not its value: --max 255 still goes through
    // MAKEDATESTR, and without the option MAKEDATESTRING returns a short string with its own
    // length.
    if (o.has_max) {
        char buf[256];
        MAKEDATESTR(buf, d, m, y, o.max);
        put_text(out, o, std::string_view(buf, strnlen(buf, sizeof buf)));
    } else {
        qv_short_string s = MAKEDATESTRING(d, m, y);
        put_text(out, o, std::string_view(s.text, s.len));
    }
    out.nl();
    return true;
}

bool run_jdtext(Ctx &ctx, const void *opt, Args a, Out &out) {
    const auto &o = *static_cast<const DateOptions *>(opt);
    int32_t jd;
    if (!parse_i32(ctx, a[0], "day number", &jd)) return false;
    char buf[256];
    // Unlike run_text(), this passes o.max whether or not --max was given, so the default in
    // DateOptions takes effect here.
    JD_DATESTR(buf, jd, o.max);
    put_text(out, o, std::string_view(buf, strnlen(buf, sizeof buf)));
    out.nl();
    return true;
}

bool run_parse(Ctx &ctx, const void *, Args a, Out &out) {
    qv_short_string text;
    if (!to_short_string(ctx, a[0], &text)) return false;
    // GETDATUM writes all three fields or none, and never a year below
    // -30768 (a year it writes is at least -32768 + 2000), so a year left
    // at -32768 means nothing was written. MAKEJDS of the text is the day
    // number of what GETDATUM accepts, 0 otherwise: one parse per text.
    int16_t d = 0, m = 0, y = INT16_MIN;
    const qv_bool ok = GETDATUM(&text, &d, &m, &y);
    // Tests the year, not ok, because text can yield a date that is still invalid. Such a date is
    // printed with "invalid 0", while text that yields none gives "- - - invalid 0".
    if (y == INT16_MIN) out.str("- - -");
    else put_dmy(out, d, m, y);
    out.str(ok ? " valid " : " invalid ");
    // DATE_JD is called only for an accepted date, which keeps it away from the -32768 marker in
    // y.
    out.num(ok ? DATE_JD(d, m, y) : 0);
    out.nl();
    return true;
}

bool run_fields(Ctx &ctx, const void *, Args a, Out &out) {
    int16_t f1, f2, f3;
    if (!parse_i16(ctx, a[0], "first", &f1) || !parse_i16(ctx, a[1], "second", &f2) ||
        !parse_i16(ctx, a[2], "third", &f3))
        return false;
    int16_t d = 0, m = 0, y = 0;
    // The library decides which number is the day, month or year, so the operands are named by
    // position and not by meaning.
    GETTMJ(f1, f2, f3, &d, &m, &y);
    put_dmy(out, d, m, y);
    out.nl();
    return true;
}

bool run_db(Ctx &ctx, const void *, Args a, Out &out) {
    int16_t d, m, y;
    if (!read_date(ctx, a, &d, &m, &y)) return false;
    qv_short_string s = MAKEDBSTRING(d, m, y);
    // Written directly and not through put_text(), so --escape does not change this output.
    out.str(std::string_view(s.text, s.len));
    out.nl();
    return true;
}

bool run_fromdb(Ctx &ctx, const void *opt, Args a, Out &out) {
    const auto &o = *static_cast<const DateOptions *>(opt);
    qv_short_string text;
    if (!to_short_string(ctx, a[0], &text)) return false;
    // Converts in place: the same variable holds the database form before the call and the date
    // text after it, so its length must be read again afterwards.
    DBTOPASDATUM(&text);
    put_text(out, o, std::string_view(text.text, text.len));
    out.nl();
    return true;
}

// Takes no operands and writes four lines, each a name and its value. The line breaks sit at the
// start of the next label, and the last one comes from nl().
bool run_range(Ctx &, const void *, Args, Out &out) {
    out.str("FIRSTJ ");
    out.num(FIRSTJ());
    out.str("\nLASTJ ");
    out.num(LASTJ());
    out.str("\nFIRSTJD ");
    out.num(FIRSTJD());
    out.str("\nLASTJD ");
    out.num(LASTJD());
    out.nl();
    return true;
}

bool run_settings(Ctx &, const void *, Args, Out &out) {
    write_date_settings(out);
    return true;
}

// The operand count in a row must match the indexes its run function reads. kWholeLine keeps text
// with blanks in one operand. The last field names a separate bulk function for jd, fromjd, jdtext
// and parse, so a change to the output of one of those run functions should be compared with its
// bulk partner.
const Conversion kDate[] = {
    {"check", "DAY MONTH YEAR", "valid or invalid: the date is in the calendar and in range (CHECK_DATE)", 3, false, run_check, nullptr},
    {"checkjd", "JD", "valid or invalid: the day number is in range (CHECK_JD)", 1, false, run_checkjd, nullptr},
    {"leap", "YEAR", "leap or common year (SCHALTJAHR)", 1, false, run_leap, nullptr},
    {"days", "MONTH YEAR", "days in the month (ANZ_TAGE)", 2, false, run_days, nullptr},
    {"jd", "DAY MONTH YEAR", "the Julian day number of the date (DATE_JD)", 3, false, run_jd, bulk_jd},
    {"fromjd", "JD", "day, month and year of a Julian day number (JD_DATE)", 1, false, run_fromjd, bulk_fromjd},
    {"text", "DAY MONTH YEAR", "the date text in the current settings (MAKEDATESTRING; with --max N: MAKEDATESTR)", 3, false, run_text, nullptr},
    {"jdtext", "JD", "the date text of a day number (JD_DATESTR, --max N, default 255)", 1, false, run_jdtext, bulk_jdtext},
    {"parse", "TEXT", "typed text as: day month year, valid or invalid, day number (GETDATUM, MAKEJDS); '- - -' when no date was read", kWholeLine, false, run_parse, bulk_parse},
    {"fields", "FIRST SECOND THIRD", "three numbers in text order as day month year (GETTMJ)", 3, false, run_fields, nullptr},
    {"db", "DAY MONTH YEAR", "the database form of the date (MAKEDBSTRING)", 3, false, run_db, nullptr},
    {"fromdb", "TEXT", "database-form text as date text in the current settings (DBTOPASDATUM)", kWholeLine, false, run_fromdb, nullptr},
    {"range", "", "the supported range (FIRSTJ, LASTJ, FIRSTJD, LASTJD)", 0, false, run_range, nullptr},
    {"settings", "", "the short-date format in force: order, separator, and where it came from", 0, false, run_settings, nullptr},
};

void date_help(FILE *f) {
    std::fputs(
        "usage: qv date SUBCOMMAND [--escape] [--max N] OPERANDS...\n"
        "       qv date SUBCOMMAND [--escape] [--max N] [--keep-going] -\n"
        "                                  (one input per line on standard input)\n"
        "\n"
        "The date library's functions; day, month and year are 16-bit integers,\n"
        "day numbers 32-bit integers.\n\n",
        f);
    // The widths fit the longest entries: settings has 8 letters in a column of 9, and FIRST
    // SECOND THIRD has 18 characters in a column of 19.
    for (const Conversion &c : kDate)
        std::fprintf(f, "  %-9s %-19s %s\n", c.name, c.operands, c.summary);
    std::fputs(
        "\noptions:\n"
        "  --escape      show date text with C escapes (a zero separator as \\0)\n"
        "  --max N       maximum length for text and jdtext (-32768..32767)\n"
        "  --keep-going  with -: an empty result line for each bad input line, which\n"
        "                is named on standard error; exit status 1 if there was one\n"
        "\nWith -, blank lines are skipped; a run that skipped or refused lines ends\n"
        "with their counts on standard error.\n",
        f);
}

// take_option() receives the position in this array, so reordering or inserting an entry means
// renumbering its cases.
const OptionDef kDateOptions[] = {{"--escape", nullptr}, {"--max", "number"}, {"--keep-going", nullptr}};

bool take_option(Ctx &ctx, void *state, std::size_t option, std::string_view value) {
    auto &o = *static_cast<DateOptions *>(state);
    switch (option) {
    case 0: o.escape = true; return true;
    // has_max is set even if the number then fails to parse; the false result reports the failure
    // to the option parser.
    case 1: o.has_max = true; return parse_i16(ctx, value, "--max", &o.max);
    // Position 2, --keep-going, is stored in the context and not in DateOptions, since it concerns
    // the handling of input lines and not a conversion.
    default: ctx.keep_going = true; return true;
    }
}

void conversion_help(FILE *f, const char *group, const Conversion &c) {
    std::fprintf(f, "usage: qv %s %s %s\n       qv %s %s -\n\n%s\n", group, c.name, c.operands,
                 group, c.name, c.summary);
    // Skipped for range and settings, which read no operands. For parse the sentence reads "holds
    // the whole TEXT", for days "holds MONTH YEAR".
    if (c.count != 0)
        std::fprintf(f, "\nWith -, each line of standard input holds %s%s; one result line each.\n",
                     c.count == kWholeLine ? "the whole " : "", c.operands);
}

}  // namespace

// The first word must be the subcommand or a help request; options are accepted only after it.
// Each failure is recorded with fail() and turned into the exit status by report().
int date_main(Ctx &ctx, Args args) {
    if (args.empty()) {
        fail(ctx, "missing subcommand (try 'qv date --help')");
        return report(ctx);
    }
    if (is_help(args[0])) {
        date_help(ctx.out);
        return finish_output(ctx);
    }
    const Conversion *conv = nullptr;
    for (const Conversion &c : kDate)
        if (args[0] == c.name) conv = &c;
    if (conv == nullptr) {
        char shown[200];
        quote(shown, sizeof shown, args[0]);
        fail(ctx, "unknown subcommand %s (try 'qv date --help')", shown);
        return report(ctx);
    }
    // The text is kept in the context because ctx.command only points to it and is still needed
    // after this function returns. It is set before the options are parsed so that their errors
    // can name the subcommand.
    std::snprintf(ctx.command_buf, sizeof ctx.command_buf, "date %s", conv->name);
    ctx.command = ctx.command_buf;

    DateOptions options;
    Operands operands;
    switch (parse_options(ctx, args.subspan(1), kDateOptions, &operands, take_option, &options)) {
    case ParseStatus::kHelp:
        conversion_help(ctx.out, "date", *conv);
        return finish_output(ctx);
    case ParseStatus::kBad: return report(ctx);
    case ParseStatus::kOk: break;
    }
    // options reaches the run functions as their untyped opt pointer. The ones that use it cast it
    // back to DateOptions, so the type passed here must not change alone.
    return run_conversion(ctx, *conv, &options, operands.args());
}

}  // namespace qv::cli
