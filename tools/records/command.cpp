// command.cpp - the options of "qv records" and the two directions' loops:
// records read in blocks of about a megabyte and written as lines, or the
// whole text read and written as records.
#include "tools/records/command.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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
    bool json = false, keep_going = false, to_records = false;
    const CodePage *cp = nullptr;
};

void message(FILE *err, const char *format, ...) __attribute__((format(printf, 2, 3)));
// One line on standard error. Arguments, file names and layout texts can
// hold any bytes: control characters are shown as \xNN, so the message
// stays one line.
void message(FILE *err, const char *format, ...) {
    char text[1024];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    std::fputs("qv: records: ", err);
    for (const char *p = text; *p != '\0'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F) std::fprintf(err, "\\x%02X", c);
        else std::fputc(c, err);
    }
    std::fputc('\n', err);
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

int parse_options(const std::string_view *args, std::size_t count, Options *o, FILE *out, FILE *err) {
    bool have_layout = false, have_path = false;
    std::string encoding = "windows-1252";
    for (std::size_t i = 0; i < count; ++i) {
        std::string_view a = args[i];
        auto value = [&](std::string_view name, std::string *v) -> int {
            if (a.size() > name.size() && a.substr(0, name.size()) == name && a[name.size()] == '=') {
                *v = std::string(a.substr(name.size() + 1));
                return 1;
            }
            if (a != name) return 0;
            if (i + 1 == count) {
                message(err, "%.*s: missing value", static_cast<int>(name.size()), name.data());
                return -1;
            }
            *v = std::string(args[++i]);
            return 1;
        };
        int r;
        if (a == "--help" || a == "-h") {
            help(out);
            errno = 0;
            if (std::fflush(out) != 0 || std::ferror(out)) {
                message(err, "cannot write the output: %s", std::strerror(errno));
                return -1 - kBadInput;
            }
            return -1 - kOk;
        } else if (a == "--json") {
            o->json = true;
        } else if (a == "--keep-going") {
            o->keep_going = true;
        } else if (a == "--to-records") {
            o->to_records = true;
        } else if ((r = value("--layout", &o->layout_text)) != 0) {
            if (r < 0) return -1 - kBadInput;
            have_layout = true;
        } else if ((r = value("--encoding", &encoding)) != 0) {
            if (r < 0) return -1 - kBadInput;
        } else if ((r = value("--output", &o->output)) != 0 || (a == "-o" && (r = value("-o", &o->output)) != 0)) {
            if (r < 0) return -1 - kBadInput;
        } else if (a.size() > 1 && a[0] == '-') {
            message(err, "unknown option '%.*s' (try 'qv records --help')", static_cast<int>(a.size()), a.data());
            return -1 - kBadInput;
        } else if (have_path) {
            message(err, "more than one FILE");
            return -1 - kBadInput;
        } else {
            o->path = std::string(a);
            have_path = true;
        }
    }
    if (!have_layout) {
        message(err, "missing --layout (try 'qv records --help')");
        return -1 - kBadInput;
    }
    if (!have_path) {
        message(err, "missing FILE (try 'qv records --help')");
        return -1 - kBadInput;
    }
    o->cp = find_code_page(encoding);
    if (o->cp == nullptr) {
        message(err, "--encoding: unknown code page '%s' (windows-1252 or latin-1)", encoding.c_str());
        return -1 - kBadInput;
    }
    if (!o->layout_text.empty() && o->layout_text[0] == '@') {
        std::string text;
        if (!read_file(o->layout_text.substr(1), &text)) {
            message(err, "--layout: cannot read '%s': %s", o->layout_text.c_str() + 1, std::strerror(errno));
            return -1 - kBadInput;
        }
        o->layout_text = std::move(text);
    }
    return 0;
}

const char *field_name(const Layout &layout, const Bad &bad) {
    return bad.field < layout.fields.size() ? layout.fields[bad.field].name.c_str() : "";
}

int run_forward(const Options &o, const Layout &layout, FILE *in, FILE *out, FILE *err) {
    FILE *src = o.path == "-" ? in : std::fopen(o.path.c_str(), "rb");
    if (src == nullptr) {
        message(err, "cannot open '%s': %s", o.path.c_str(), std::strerror(errno));
        return kBadInput;
    }
    std::unique_ptr<FILE, int (*)(FILE *)> closer(src == in ? nullptr : src, std::fclose);
    struct stat st{};
    long long bytes = (fstat(fileno(src), &st) == 0 && S_ISREG(st.st_mode)) ? static_cast<long long>(st.st_size) : -1;
    const std::size_t size = layout.record_size;
    Forward fw(layout, *o.cp, o.json);
    TextOut text(out, fw.max_line());
    fw.header(text);
    Progress progress(err, bytes / static_cast<long long>(size), bytes);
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
                message(err, "record %lld: %s: %s", number, field_name(layout, bad), bad.message);
                ++bad_count;
                if (!o.keep_going) {
                    text.flush();
                    return kBadInput;
                }
            }
            progress.tick(number);
        }
        if (got < block.size()) {
            if (std::ferror(src)) {
                progress.clear();
                message(err, "cannot read '%s': %s", o.path.c_str(), std::strerror(errno));
                text.flush();
                return kBadInput;
            }
            if (got % size != 0) {
                progress.clear();
                message(err, "record %lld: the file ends after %zu of its %zu bytes", number + 1, got % size, size);
                ++bad_count;
                if (!o.keep_going) {
                    text.flush();
                    return kBadInput;
                }
            }
            break;
        }
    }
    progress.finish();
    errno = 0;
    if (!text.flush() || std::fflush(out) != 0) {
        message(err, "cannot write the output: %s", std::strerror(errno));
        return kBadInput;
    }
    return bad_count > 0 ? kSomeBad : kOk;
}

int run_backward(const Options &o, const Layout &layout, FILE *in, FILE *out, FILE *err) {
    std::string all;
    bool read_ok = o.path == "-" ? read_all(in, &all) : read_file(o.path, &all);
    if (!read_ok) {
        message(err, "cannot read '%s': %s", o.path.c_str(), std::strerror(errno));
        return kBadInput;
    }
    TextIn reader(all, o.json);
    Backward bw(layout, *o.cp);
    InRecord rec;
    std::string error;
    if (!o.json) {
        if (!reader.next(&rec, &error) || !error.empty() || !bw.check_header(rec, &error)) {
            message(err, "line 1: %s", error.empty() ? "missing header line" : error.c_str());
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
            if (!error.empty()) message(err, "record %lld (line %ld): %s", number, rec.line, error.c_str());
            else if (bad.field < layout.fields.size())
                message(err, "record %lld (line %ld): %s: %s", number, rec.line, field_name(layout, bad), bad.message);
            else message(err, "record %lld (line %ld): %s", number, rec.line, bad.message);
            ++bad_count;
            if (!o.keep_going) {
                bytes.flush();
                return kBadInput;
            }
            continue;
        }
        bytes.room();
        bytes.write(record.data(), record.size());
    }
    errno = 0;
    if (!bytes.flush() || std::fflush(out) != 0) {
        message(err, "cannot write the output: %s", std::strerror(errno));
        return kBadInput;
    }
    return bad_count > 0 ? kSomeBad : kOk;
}

}  // namespace

int records_main(const std::string_view *args, std::size_t count, FILE *in, FILE *out, FILE *err) {
    Options o;
    int r = parse_options(args, count, &o, out, err);
    if (r < 0) return -1 - r;
    Layout layout;
    std::string error;
    if (!parse_layout(o.layout_text, &layout, &error)) {
        message(err, "--layout: %s", error.c_str());
        return kBadInput;
    }
    FILE *dst = out;
    std::unique_ptr<FILE, int (*)(FILE *)> closer(nullptr, std::fclose);
    if (!o.output.empty() && o.output != "-") {
        dst = std::fopen(o.output.c_str(), "wb");
        if (dst == nullptr) {
            message(err, "cannot create '%s': %s", o.output.c_str(), std::strerror(errno));
            return kBadInput;
        }
        closer.reset(dst);
    }
    int status = o.to_records ? run_backward(o, layout, in, dst, err) : run_forward(o, layout, in, dst, err);
    if (closer && std::fclose(closer.release()) != 0 && status != kBadInput) {
        message(err, "cannot write '%s'", o.output.c_str());
        return kBadInput;
    }
    return status;
}

}  // namespace qv::records
