// command.cpp - "qv records": its options through the qv option parser, and
// the two directions' loops: records read in blocks of about a megabyte and
// written as lines, or the whole text read and written as records.
#include "tools/records/command.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tools/qv/options.h"
#include "tools/qv/safe_output.h"
#include "tools/records/backward.h"
#include "tools/records/codepage.h"
#include "tools/records/forward.h"
#include "tools/records/layout.h"
#include "tools/records/progress.h"
#include "tools/records/text_in.h"

namespace qv::records {
namespace {

constexpr int kOk = 0, kSomeBad = 1, kBadInput = 2;

void help(FILE *f) {
    std::fputs(
        "usage: qv records --layout LAYOUT [--json] [--encoding NAME] [--keep-going]\n"
        "                  [--output FILE] FILE\n"
        "       qv records --to-records --layout LAYOUT [--json] [--encoding NAME]\n"
        "                  [--keep-going] [--output FILE] FILE\n"
        "\n"
        "Reads the fixed-size binary records of FILE ('-': standard input) and writes\n"
        "one line per record: CSV with a header line of field names (RFC 4180, lines\n"
        "ending CR LF), or JSON Lines with --json. --to-records reads such CSV or JSON\n"
        "Lines and writes the records back, byte for byte as they were read.\n"
        "\n"
        "LAYOUT names the fields in order, NAME:TYPE separated by commas or new lines\n"
        "('#' starts a comment); @PATH reads it from a file. For instance\n"
        "  opened:dbdate, principal:real48, rate:real48, term:uint16, name:chars[10]\n"
        "Types:\n"
        "  int8 int16 int32 uint8 uint16 uint32   little-endian integers\n"
        "  real48       six-byte real, as the shortest decimal that reads back\n"
        "  jd           32-bit Julian day number, as yyyy-mm-dd (0: no date)\n"
        "  dbdate       eight characters yyyymmdd, as yyyy-mm-dd (blanks: no date)\n"
        "  date[N]      length byte and N characters (date: N = 10) of a date in the\n"
        "               user's short-date order, as yyyy-mm-dd (length 0: no date)\n"
        "  string[N]    length byte and N characters; the bytes past the length are\n"
        "               not read, and written back as zeros\n"
        "  chars[N]     N characters, the text ended by zero bytes\n"
        "  skip[N]      N bytes not shown (NAME: optional), written back as zeros\n"
        "No date is an empty CSV field and null in JSON. Text is decoded from the\n"
        "code page --encoding (windows-1252, the default, or latin-1) to UTF-8.\n"
        "\n"
        "A record that cannot be shown so that it reads back the same (an invalid\n"
        "date, a zero with a non-zero fraction, a length byte beyond N, ...) is named\n"
        "with its number and field on standard error, and the run stops (exit status\n"
        "2); with --keep-going such records are left out and the run ends with exit\n"
        "status 1. On a terminal, files above 4 MiB show a progress line there.\n",
        f);
}

struct Options {
    std::string layout_text;
    std::string path;
    std::string output;
    std::string encoding = "windows-1252";
    bool have_layout = false, json = false, to_records = false;
    const CodePage *cp = nullptr;
};

// The options in the order of kOptions.
enum Option : std::size_t { kLayout,
                            kEncoding,
                            kOutput,
                            kOutputShort,
                            kJson,
                            kKeepGoing,
                            kToRecords };
constexpr cli::OptionDef kOptions[] = {
    {"--layout", "value"},
    {"--encoding", "value"},
    {"--output", "value"},
    {"-o", "value"},
    {"--json", nullptr},
    {"--keep-going", nullptr},
    {"--to-records", nullptr},
};

bool take_option(cli::Ctx &ctx, void *state, std::size_t option, std::string_view value) {
    auto *o = static_cast<Options *>(state);
    switch (option) {
    case kLayout:
        o->layout_text = std::string(value);
        o->have_layout = true;
        break;
    case kEncoding: o->encoding = std::string(value); break;
    case kOutput:
    case kOutputShort: o->output = std::string(value); break;
    case kJson: o->json = true; break;
    case kKeepGoing: ctx.keep_going = true; break;
    case kToRecords: o->to_records = true; break;
    }
    return true;
}

// One message on standard error, for a run that goes on or stops.
void message(cli::Ctx &ctx, const char *format, ...) __attribute__((format(printf, 2, 3)));
void message(cli::Ctx &ctx, const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    cli::vfail(ctx, format, ap);
    va_end(ap);
    cli::report(ctx);
}

bool read_all(FILE *f, std::string *out) {
    char buf[1 << 16];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, n);
    return !std::ferror(f);
}

bool read_file(const std::string &path, std::string *out) {
    FILE *f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    bool ok = read_all(f, out);
    std::fclose(f);
    return ok;
}

// The options and the one FILE; -1 when the run goes on, else the exit
// status (the help written, or the message reported).
int parse_options(cli::Ctx &ctx, cli::Args args, Options *o) {
    cli::Operands operands;
    switch (cli::parse_options(ctx, args, kOptions, &operands, take_option, o)) {
    case cli::ParseStatus::kHelp: help(ctx.out); return cli::finish_output(ctx);
    case cli::ParseStatus::kBad: return cli::report(ctx);
    case cli::ParseStatus::kOk: break;
    }
    if (operands.count > 1) {
        message(ctx, "more than one FILE");
        return kBadInput;
    }
    if (!o->have_layout) {
        message(ctx, "missing --layout (try 'qv records --help')");
        return kBadInput;
    }
    if (operands.count == 0) {
        message(ctx, "missing FILE (try 'qv records --help')");
        return kBadInput;
    }
    o->path = std::string(operands.items[0]);
    o->cp = find_code_page(o->encoding);
    if (o->cp == nullptr) {
        message(ctx, "--encoding: unknown code page '%s' (windows-1252 or latin-1)", o->encoding.c_str());
        return kBadInput;
    }
    if (!o->layout_text.empty() && o->layout_text[0] == '@') {
        std::string text;
        if (!read_file(o->layout_text.substr(1), &text)) {
            message(ctx, "--layout: cannot read '%s': %s", o->layout_text.c_str() + 1, std::strerror(errno));
            return kBadInput;
        }
        o->layout_text = std::move(text);
    }
    return -1;
}

const char *field_name(const Layout &layout, const Bad &bad) {
    return bad.field < layout.fields.size() ? layout.fields[bad.field].name.c_str() : "";
}

// A bad record, its message reported: counted, and false when the run stops
// there (no --keep-going), with the output before it written out.
bool count_bad(const cli::Ctx &ctx, TextOut &text, long long *bad_count) {
    ++*bad_count;
    if (ctx.keep_going) return true;
    text.flush();
    return false;
}

// The end of a run in either direction: the output written out, and the
// status for the bad records it met.
int finish(cli::Ctx &ctx, TextOut &text, FILE *out, long long bad_count) {
    errno = 0;
    if (!text.flush() || std::fflush(out) != 0) {
        cli::fail_write(ctx, errno);
        return cli::report(ctx);
    }
    return bad_count > 0 ? kSomeBad : kOk;
}

int run_forward(cli::Ctx &ctx, const Options &o, const Layout &layout, FILE *out) {
    FILE *src = o.path == "-" ? ctx.in : std::fopen(o.path.c_str(), "rb");
    if (src == nullptr) {
        message(ctx, "cannot open '%s': %s", o.path.c_str(), std::strerror(errno));
        return kBadInput;
    }
    std::unique_ptr<FILE, int (*)(FILE *)> closer(src == ctx.in ? nullptr : src, std::fclose);
    struct stat st {};
    long long bytes = (fstat(fileno(src), &st) == 0 && S_ISREG(st.st_mode)) ? static_cast<long long>(st.st_size) : -1;
    const std::size_t size = layout.record_size;
    Forward fw(layout, *o.cp, o.json);
    TextOut text(out, fw.max_line());
    fw.header(text);
    Progress progress(ctx.err, bytes / static_cast<long long>(size), bytes);
    const std::size_t per_block = std::max<std::size_t>(1, (std::size_t{1} << 20) / size);
    std::vector<uint8_t> block(per_block * size);
    long long number = 0, bad_count = 0;
    for (;;) {
        std::size_t got = std::fread(block.data(), 1, block.size(), src);
        std::size_t whole = got / size;
        for (std::size_t r = 0; r < whole; ++r) {
            ++number;
            text.room();
            Bad bad;
            if (!fw.record(block.data() + r * size, text, &bad)) {
                progress.clear();
                message(ctx, "record %lld: %s: %s", number, field_name(layout, bad), bad.message);
                if (!count_bad(ctx, text, &bad_count)) return kBadInput;
            }
            progress.tick(number);
        }
        if (got < block.size()) {
            if (std::ferror(src)) {
                progress.clear();
                message(ctx, "cannot read '%s': %s", o.path.c_str(), std::strerror(errno));
                text.flush();
                return kBadInput;
            }
            if (got % size != 0) {
                progress.clear();
                message(ctx, "record %lld: the file ends after %zu of its %zu bytes", number + 1, got % size, size);
                if (!count_bad(ctx, text, &bad_count)) return kBadInput;
            }
            break;
        }
    }
    progress.finish();
    return finish(ctx, text, out, bad_count);
}

int run_backward(cli::Ctx &ctx, const Options &o, const Layout &layout, FILE *out) {
    std::string all;
    bool read_ok = o.path == "-" ? read_all(ctx.in, &all) : read_file(o.path, &all);
    if (!read_ok) {
        message(ctx, "cannot read '%s': %s", o.path.c_str(), std::strerror(errno));
        return kBadInput;
    }
    TextIn reader(all, o.json);
    Backward bw(layout, *o.cp);
    InRecord rec;
    std::string error;
    if (!o.json) {
        if (!reader.next(&rec, &error) || !error.empty() || !bw.check_header(rec, &error)) {
            message(ctx, "line 1: %s", error.empty() ? "missing header line" : error.c_str());
            return kBadInput;
        }
    }
    TextOut bytes(out, layout.record_size);
    std::vector<uint8_t> record(layout.record_size);
    long long number = 0, bad_count = 0;
    while (reader.next(&rec, &error)) {
        ++number;
        Bad bad;
        bool ok = error.empty() && bw.record(rec, record.data(), &bad);
        if (!ok) {
            if (!error.empty()) message(ctx, "record %lld (line %ld): %s", number, rec.line, error.c_str());
            else if (bad.field < layout.fields.size())
                message(ctx, "record %lld (line %ld): %s: %s", number, rec.line, field_name(layout, bad), bad.message);
            else message(ctx, "record %lld (line %ld): %s", number, rec.line, bad.message);
            if (!count_bad(ctx, bytes, &bad_count)) return kBadInput;
            continue;
        }
        bytes.room();
        bytes.write(record.data(), record.size());
    }
    return finish(ctx, bytes, out, bad_count);
}

}  // namespace

int records_main(cli::Ctx &ctx, cli::Args args) {
    ctx.hint = "(try 'qv records --help')";
    Options o;
    int r = parse_options(ctx, args, &o);
    if (r >= 0) return r;
    Layout layout;
    std::string error;
    if (!parse_layout(o.layout_text, &layout, &error)) {
        message(ctx, "--layout: %s", error.c_str());
        return kBadInput;
    }
    // The output is never the input, and is replaced whole or left as it was.
    cli::SafeOutput dst;
    if (!dst.open(o.output, o.path, ctx.in, ctx.out, &error)) {
        message(ctx, "%s", error.c_str());
        return kBadInput;
    }
    int status = o.to_records ? run_backward(ctx, o, layout, dst.file()) : run_forward(ctx, o, layout, dst.file());
    if (status == kBadInput) return status;  // dst abandoned: the target stays as it was
    if (!dst.commit(&error)) {
        message(ctx, "%s", error.c_str());
        return kBadInput;
    }
    return status;
}

}  // namespace qv::records
