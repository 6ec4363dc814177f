// command.cpp - "qv records": its options through the qv option parser,
// and the two directions' loops over libqvdata's record engine: records
// read in ranges of up to a megabyte and written as lines (each range
// converted into its own buffer, on --jobs threads, the ranges written in
// order with their messages), or text read in windows of a megabyte and
// written as records. Memory stays bounded whatever the input: a window
// of ranges is in flight, and a layout file and a text line have their
// limits.
#include "tools/records/command.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <qv/qvdata.h>

#include "tools/qv/options.h"
#include "tools/qv/safe_output.h"
#include "tools/records/progress.h"
#include "tools/records/ranges.h"
#include "tools/records/sql.h"

namespace qv::records {
namespace {

// Exit statuses that also decide the output's fate: run() commits it after kOk and kSomeBad, and
// leaves it uncommitted after kBadInput.
constexpr int kOk = 0, kSomeBad = 1, kBadInput = 2;
// Bytes of records in a range or a batch at most, unless a single record is larger, and the bytes
// of text asked for by one read.
constexpr std::size_t kBlock = std::size_t{1} << 20;
// Inputs of this many bytes or more are converted on every core by default.
constexpr long long kParallelMinBytes = 64ll << 20;
constexpr unsigned long long kJobsMax = 1024;
// The most bytes of records and lines that the ranges in flight hold.
constexpr std::size_t kInFlight = std::size_t{256} << 20;

void help(FILE *f) {
    std::fputs(
        "usage: qv records --layout LAYOUT [options] FILE\n"
        "       qv records --to-records --layout LAYOUT [options] FILE\n"
        "       qv records --describe --layout LAYOUT [--encoding NAME]\n"
        "                  [--date-format FORMAT]\n"
        "\n"
        "Reads the fixed-size binary records of FILE ('-': standard input) and writes\n"
        "one line per record: CSV with a header line of column names (RFC 4180, lines\n"
        "ending CR LF), or JSON Lines with --json. --to-records reads such CSV or JSON\n"
        "Lines and writes the records back, byte for byte as they were read.\n"
        "\n"
        "LAYOUT names the fields in order, NAME:TYPE separated by commas or new lines\n"
        "('#' starts a comment); @PATH reads it from a file of at most 16 MiB. For\n"
        "instance\n"
        "  opened:dbdate, principal:real48, rate:real48[12], term:uint16, name:chars[10]\n"
        "Types:\n"
        "  int8 int16 int32 int64 uint8 uint16 uint32 uint64   little-endian integers\n"
        "  int16be int32be int64be uint16be uint32be uint64be  big-endian integers\n"
        "  float32 float64 float32be float64be   IEEE floats (nan, inf, -inf)\n"
        "  bool         one byte, 0 or 1, as true or false\n"
        "  real48       six-byte real, as the shortest decimal that reads back\n"
        "  jd           32-bit Julian day number, as yyyy-mm-dd (0: no date)\n"
        "  dbdate       eight characters yyyymmdd, as yyyy-mm-dd (blanks: no date)\n"
        "  date[N]      length byte and N characters (date: N = 10) of a date in the\n"
        "               date order in force, as yyyy-mm-dd (length 0: no date)\n"
        "  string[N]    length byte and N characters; the bytes past the length are\n"
        "               not read, and written back as zeros\n"
        "  chars[N]     N characters, the text ended by zero bytes\n"
        "  text[N]      N characters, trailing blanks and zeros trimmed (written back\n"
        "               padded with blanks)\n"
        "  skip[N]      N bytes not shown (NAME: optional), written back as zeros\n"
        "TYPE[K] repeats a field K times (rate:real48[12]: columns rate_1 .. rate_12 in\n"
        "CSV, an array in JSON); for a type with a count the repeat is a second\n"
        "bracket (names:chars[10][3]). No date is an empty CSV field and null in JSON.\n"
        "\n"
        "Options:\n"
        "  --json              JSON Lines instead of CSV (--format json)\n"
        "  --format sql        a psql script: CREATE TABLE, COPY FROM stdin\n"
        "  --table NAME        the table of --format sql\n"
        "  --encoding NAME     code page of the texts: windows-1252 (the default),\n"
        "                      latin-1, cp437, cp850, cp852, cp1250, cp1251, utf-8, ...\n"
        "  --date-format FMT   short-date format of date[N] fields (dd.MM.yyyy, ...);\n"
        "                      without it, the user's profile\n"
        "  --offset BYTES      skip a file header of BYTES bytes\n"
        "  --count N           convert at most N records\n"
        "  --ignore-partial    leave out a partial record at the end of the file\n"
        "  --on-error POLICY   stop (the default), skip (--keep-going) or null\n"
        "  --lf                CSV lines end in LF alone\n"
        "  --delimiter C       CSV field delimiter (one character; 'tab' for a tab)\n"
        "  --no-header         CSV without a header line (written or read)\n"
        "  --describe          show each field's offset, size and type, and the date\n"
        "                      order in force; no FILE\n"
        "  -j, --jobs N        convert on N threads (default: one per core from 64 MiB)\n"
        "  -o, --output FILE   write to FILE, replaced whole on success\n"
        "\n"
        "--to-records matches a CSV header by name (columns in any order) and accepts\n"
        "a UTF-8 byte-order mark; a line may hold at most 4 times the longest line a\n"
        "record gives plus 64 KiB.\n"
        "\n"
        "A record that cannot be shown so that it reads back the same (an invalid\n"
        "date, a zero with a non-zero fraction, a length byte beyond N, ...) is named\n"
        "with its number and field on standard error. With --on-error stop the run\n"
        "ends there (exit status 2); with skip such records are left out, with null\n"
        "the bad field is an empty CSV field or JSON null; then the run ends with a\n"
        "count of the bad records on standard error and exit status 1. On a\n"
        "terminal, files above 4 MiB show a progress line there.\n",
        f);
}

// Filled by take_option, then completed by parse_options. `text` is what the record engine
// receives; layout_text first holds the option's value and, for @PATH, later the file's contents.
struct Options {
    std::string layout_text;
    std::string path;
    std::string output;
    std::string encoding = "windows-1252";
    std::string date_format;
    std::string table;
    bool sql = false, have_table = false;
    bool have_layout = false, json = false, to_records = false, describe = false;
    bool have_date_format = false, ignore_partial = false;
    // The default count is the largest value, which stands for "no limit"; run_forward counts down
    // from it.
    unsigned long long offset = 0, count = ~0ull;
    unsigned jobs = 0;  // 0: by the input's size
    qv_text_options text{};
};

// The options in the order of kOptions.
enum Option : std::size_t {
    kLayout,
    kEncoding,
    kOutput,
    kOutputShort,
    kJson,
    kKeepGoing,
    kToRecords,
    kOffset,
    kCount,
    kIgnorePartial,
    kDescribe,
    kDateFormat,
    kOnError,
    kLf,
    kDelimiter,
    kNoHeader,
    kJobs,
    kJobsShort,
    kFormat,
    kTable,
};
// The position here is the number that take_option switches on, so an option must be added at the
// same place in the enumeration; otherwise the ones after it act as their neighbours.
constexpr cli::OptionDef kOptions[] = {
    {"--layout", "value"},
    {"--encoding", "value"},
    {"--output", "value"},
    {"-o", "value"},
    {"--json", nullptr},
    {"--keep-going", nullptr},
    {"--to-records", nullptr},
    {"--offset", "bytes"},
    {"--count", "number"},
    {"--ignore-partial", nullptr},
    {"--describe", nullptr},
    {"--date-format", "format"},
    {"--on-error", "policy"},
    {"--lf", nullptr},
    {"--delimiter", "character"},
    {"--no-header", nullptr},
    {"--jobs", "number"},
    {"-j", "number"},
    {"--format", "format"},
    {"--table", "name"},
};

bool parse_count(std::string_view s, unsigned long long *out) {
    // Nineteen digits are at most 9999999999999999999, below 2^64, so the sum cannot wrap. An
    // empty text is refused, not read as 0.
    if (s.empty() || s.size() > 19) return false;
    unsigned long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    *out = v;
    return true;
}

// Stores one option in the Options behind `state`; false means its value was refused, with the
// message set. Where two options write the same member, as --keep-going and --on-error do, the
// later one on the command line wins.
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
    case kKeepGoing: o->text.on_error = QV_ON_ERROR_SKIP; break;
    case kToRecords: o->to_records = true; break;
    case kOffset:
        if (!parse_count(value, &o->offset))
            return cli::fail(ctx, "--offset: '%.*s' is not a number of bytes", static_cast<int>(value.size()),
                             value.data());
        break;
    case kCount:
        if (!parse_count(value, &o->count))
            return cli::fail(ctx, "--count: '%.*s' is not a number of records", static_cast<int>(value.size()),
                             value.data());
        break;
    case kIgnorePartial: o->ignore_partial = true; break;
    case kDescribe: o->describe = true; break;
    case kDateFormat:
        o->date_format = std::string(value);
        o->have_date_format = true;
        break;
    case kOnError:
        if (value == "stop") o->text.on_error = QV_ON_ERROR_STOP;
        else if (value == "skip") o->text.on_error = QV_ON_ERROR_SKIP;
        else if (value == "null") o->text.on_error = QV_ON_ERROR_NULL;
        else
            return cli::fail(ctx, "--on-error: '%.*s' is not stop, skip or null", static_cast<int>(value.size()),
                             value.data());
        break;
    case kLf: o->text.lf = 1; break;
    case kDelimiter:
        // The second spelling is the two characters backslash and t, as a shell passes them on; a
        // real tab character is taken by the next branch.
        if (value == "tab" || value == "\\t") o->text.delimiter = '\t';
        else if (value.size() == 1) o->text.delimiter = value[0];
        else
            return cli::fail(ctx, "--delimiter: '%.*s' is not one character", static_cast<int>(value.size()),
                             value.data());
        break;
    case kNoHeader: o->text.no_header = 1; break;
    case kJobs:
    case kJobsShort: {
        unsigned long long n = 0;
        // Zero is refused because jobs = 0 already means "choose by the input's size". The upper
        // limit also makes the cast to unsigned exact.
        if (!parse_count(value, &n) || n == 0 || n > kJobsMax)
            return cli::fail(ctx, "--jobs: '%.*s' is not a number of threads from 1 to %llu",
                             static_cast<int>(value.size()), value.data(), kJobsMax);
        o->jobs = static_cast<unsigned>(n);
        break;
    }
    case kFormat:
        // Both flags are set for each format, so a later --format fully replaces an earlier one or
        // a --json.
        if (value == "csv") o->json = o->sql = false;
        else if (value == "json") o->json = true, o->sql = false;
        else if (value == "sql") o->sql = true, o->json = false;
        else
            return cli::fail(ctx, "--format: '%.*s' is not csv, json or sql", static_cast<int>(value.size()),
                             value.data());
        break;
    case kTable:
        o->table = std::string(value);
        o->have_table = true;
        break;
    }
    return true;
}

// One message on standard error, for a run that goes on or stops.
void message(cli::Ctx &ctx, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Formats the message and reports it at once. The status that report() gives is dropped, so a
// caller returns its own or goes on with the next record.
void message(cli::Ctx &ctx, const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    cli::vfail(ctx, format, ap);
    va_end(ap);
    cli::report(ctx);
}

// At most `limit` bytes of a file; false (errno set, EFBIG when larger).
bool read_bounded(const std::string &path, std::size_t limit, std::string *out) {
    FILE *f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    std::unique_ptr<FILE, int (*)(FILE *)> closer(f, std::fclose);
    char buf[1 << 16];
    std::size_t n;
    // A count of zero ends the loop at the end of the file and on an error alike; ferror tells
    // them apart afterwards.
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        // Tested before appending, so *out stays within the limit however large the file is. EFBIG
        // lets the caller name the size as the reason.
        if (out->size() + n > limit) {
            errno = EFBIG;
            return false;
        }
        out->append(buf, n);
    }
    return !std::ferror(f);
}

// The options and the one FILE; -1 when the run goes on, else the exit
// status (the help written, or the message reported).
int parse_options(cli::Ctx &ctx, cli::Args args, Options *o) {
    // Checks that concern several options together wait until all are read, since they may come in
    // any order. The layout file is opened last, after the cheaper checks have passed.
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
    // --describe works from the layout alone and so needs no FILE.
    if (operands.count == 0 && !o->describe) {
        message(ctx, "missing FILE (try 'qv records --help')");
        return kBadInput;
    }
    if (o->sql && !o->have_table) {
        message(ctx, "--format sql needs --table NAME");
        return kBadInput;
    }
    if (o->have_table && !o->sql) {
        message(ctx, "--table is for --format sql");
        return kBadInput;
    }
    if (o->sql && o->to_records) {
        message(ctx, "--format sql is written from records, not read (--to-records)");
        return kBadInput;
    }
    if (operands.count > 0) o->path = std::string(operands.items[0]);
    // With @PATH the file's text takes the place of the option's value, so compile() sees the
    // layout itself either way.
    if (!o->layout_text.empty() && o->layout_text[0] == '@') {
        std::string text;
        if (!read_bounded(o->layout_text.substr(1), QV_LAYOUT_TEXT_MAX, &text)) {
            message(ctx, "--layout: cannot read '%s': %s", o->layout_text.c_str() + 1,
                    errno == EFBIG ? "larger than 16 MiB" : std::strerror(errno));
            return kBadInput;
        }
        o->layout_text = std::move(text);
    }
    // SQL has no engine format of its own here: it leaves CSV set, and run_forward picks the SQL
    // functions by o.sql.
    o->text.format = o->json ? QV_TEXT_JSONL : QV_TEXT_CSV;
    return -1;
}

using Layout = std::unique_ptr<qv_layout, void (*)(qv_layout *)>;

// The compiled layout, or null with the message reported.
Layout compile(cli::Ctx &ctx, const Options &o) {
    // lo only points into the strings of o, which outlive the call. A null date format selects the
    // user's profile, which differs from an empty format given by the user.
    qv_layout_options lo{};
    lo.encoding = o.encoding.c_str();
    lo.date_format = o.have_date_format ? o.date_format.c_str() : nullptr;
    qv_layout *l = nullptr;
    qv_layout_error e{};
    qv_data_status s = qv_layout_compile(o.layout_text.data(), o.layout_text.size(), &lo, &l, &e);
    // A layout error has a line and column. The others are matched by their prefix and turned into
    // the option's name: "encoding: x" becomes "--encoding: x", and "date format: x" less its
    // first five characters becomes "--date-format: x".
    const std::string_view m(e.message);
    if (s == QV_DATA_LAYOUT) message(ctx, "--layout: line %u, column %u: %s", e.line, e.column, e.message);
    else if (m.rfind("encoding: ", 0) == 0) message(ctx, "--%s", e.message);
    else if (m.rfind("date format: ", 0) == 0 && o.have_date_format) message(ctx, "--date-%s", e.message + 5);
    else if (s != QV_DATA_OK) message(ctx, "%s", e.message);
    // The pointer takes ownership of the layout. A null one is what run() tests for, and
    // qv_layout_free is then not called.
    return Layout(l, qv_layout_free);
}

// What a run met: bad records reported one by one through on_bad.
struct Run {
    cli::Ctx *ctx;
    // Stays null in run_backward, which shows no progress line.
    Progress *progress = nullptr;
    unsigned long long bad = 0;
};

// Called by the text reader for a bad record, on the thread that runs the command. A progress line
// is cleared first, so that the message does not end up on the same terminal line.
void on_bad(void *context, const qv_record_error *e) {
    auto *run = static_cast<Run *>(context);
    if (run->progress) run->progress->clear();
    message(*run->ctx, "%s", e->message);
}

// An empty piece counts as written without a call to fwrite, so p may be null then.
bool write_all(FILE *out, const char *p, std::size_t n) { return n == 0 || std::fwrite(p, 1, n, out) == n; }

// The end of a run in either direction: the output written out, and the
// status for the bad records it met.
int finish(cli::Ctx &ctx, FILE *out, bool write_ok, unsigned long long bad, unsigned long long total,
           const char *what) {
    // errno is cleared so that fail_write gets no leftover from an unrelated call: it sees what
    // fflush set, or 0 when an earlier write had failed. A failed output takes precedence over the
    // count of bad records.
    errno = 0;
    if (!write_ok || std::fflush(out) != 0) {
        cli::fail_write(ctx, errno);
        return cli::report(ctx);
    }
    if (bad == 0) return kOk;
    message(ctx, "%llu of %llu %s were bad", bad, total, what);
    return kSomeBad;
}

// Steps over `bytes` of the input: a seek where it can, else reads.
bool skip_input(FILE *src, unsigned long long bytes) {
    if (bytes == 0) return true;
    // The seek is relative to the current position, so a redirected standard input that has been
    // partly read is handled too. Pipes and offsets beyond the signed range go through the reading
    // loop.
    struct stat st {};
    if (fstat(fileno(src), &st) == 0 && S_ISREG(st.st_mode) && bytes <= 0x7FFFFFFFFFFFFFFFull)
        return fseeko(src, static_cast<off_t>(bytes), SEEK_CUR) == 0;
    char buf[1 << 16];
    while (bytes > 0) {
        std::size_t want = bytes < sizeof buf ? static_cast<std::size_t>(bytes) : sizeof buf;
        std::size_t got = std::fread(buf, 1, want, src);
        // An input that ends before the offset is not an error: true is returned, and the caller's
        // next read finds no records.
        if (got == 0) return !std::ferror(src);
        bytes -= got;
    }
    return true;
}

// What every range's conversion shares: the layout and the text options.
struct FormatJob {
    const qv_layout *layout;
    qv_text_options text;
};

// Runs on the thread that converts the range, so it only stores the text. run_forward prints it
// later, which keeps the messages in record order.
void collect_bad(void *context, const qv_record_error *e) {
    static_cast<Range *>(context)->messages.emplace_back(e->message);
}

// A range's records as lines into its own buffer, its bad records' messages
// kept for the writer.
void format_range(const void *context, Range *r) {
    // Works on one range with its own buffers and counters, so ranges can be converted side by
    // side without locks in this function.
    const auto *job = static_cast<const FormatJob *>(context);
    qv_text_options t = job->text;
    // The callback and its context differ from range to range, so they are set in the copy, not in
    // the shared job.
    t.on_bad = collect_bad;
    t.context = r;
    // Ranges are reused from slot to slot, so what an earlier conversion left must be cleared.
    r->messages.clear();
    r->bad = 0;
    r->length = 0;
    // r->first numbers the range's first record within the whole input, so messages name the true
    // record. The text buffer must already have its size: run_forward sets it before submitting.
    qv_data_status s = qv_records_format(job->layout, &t, r->records.data(), r->count, r->first, r->text.data(),
                                         r->text.size(), &r->length, &r->bad, nullptr);
    // Any status but OK marks the range as the last one to be written; the lines made before that
    // point are still in r->length.
    r->stopped = s != QV_DATA_OK;
}

// Records per range: up to a megabyte of them, small enough that every
// thread gets several ranges of an input whose size is known, and that the
// window of ranges (two a thread, records and lines of `bound` bytes each)
// holds at most kInFlight bytes however many threads there are.
std::size_t range_records(std::size_t size, std::size_t bound, long long total, unsigned jobs) {
    const std::size_t window = jobs <= 1 ? 1 : 2 * static_cast<std::size_t>(jobs);
    // For records of 100 bytes, lines of 156 and 8 jobs, the window is 16 ranges. 2^20 / 100 gives
    // 10485 records, 2^28 / 16 / 256 gives 65536, so 10485 is the limit. The outer max keeps one
    // record in a range even when it exceeds either bound.
    const std::size_t most = std::max<std::size_t>(1, std::min(kBlock / size, kInFlight / window / (size + bound)));
    if (jobs <= 1 || total < 0) return most;
    // About four ranges for each thread: 100000 records on 8 jobs give 100000 / 32 + 1 = 3126,
    // below the limit of 10485, so the work is spread instead of lying in ten large ranges.
    const unsigned long long share = static_cast<unsigned long long>(total) / (4ull * jobs) + 1;
    return share < most ? static_cast<std::size_t>(share) : most;
}

// Writes the header, then reads ahead into the pool's slots and writes the converted ranges in
// input order. Reading and writing stay on this thread; the conversion is given to the pool.
int run_forward(cli::Ctx &ctx, Options &o, const qv_layout *l, FILE *out) {
    FILE *src = o.path == "-" ? ctx.in : std::fopen(o.path.c_str(), "rb");
    if (src == nullptr) {
        message(ctx, "cannot open '%s': %s", o.path.c_str(), std::strerror(errno));
        return kBadInput;
    }
    // Standard input belongs to the caller: with a null pointer the closer does nothing, so it
    // stays open.
    std::unique_ptr<FILE, int (*)(FILE *)> closer(src == ctx.in ? nullptr : src, std::fclose);
    struct stat st {};
    // -1 marks a size that cannot be known, as for a pipe. The number of jobs, the range size and
    // the progress display depend on it.
    long long bytes = (fstat(fileno(src), &st) == 0 && S_ISREG(st.st_mode)) ? static_cast<long long>(st.st_size) : -1;
    if (!skip_input(src, o.offset)) {
        message(ctx, "cannot read '%s': %s", o.path.c_str(), std::strerror(errno));
        return kBadInput;
    }
    // From here on, bytes is what remains after the offset, and 0 when the offset lies past the
    // end.
    if (bytes >= 0) bytes = bytes > static_cast<long long>(o.offset) ? bytes - static_cast<long long>(o.offset) : 0;
    const std::size_t size = qv_layout_record_size(l);
    // The division drops a partial record at the end, which is dealt with after the loop. --count
    // then lowers the total to what will be converted.
    long long total = bytes < 0 ? -1 : bytes / static_cast<long long>(size);
    if (total >= 0 && static_cast<unsigned long long>(total) > o.count) total = static_cast<long long>(o.count);
    unsigned jobs = o.jobs;
    // Without --jobs, an input of unknown size or below 64 MiB is converted with one job.
    if (jobs == 0) jobs = total >= 0 && total * static_cast<long long>(size) >= kParallelMinBytes ? usable_cores() : 1;
    Progress progress(ctx.err, total, bytes);
    Run run{&ctx, &progress};
    std::vector<char> header(qv_records_line_bound(l, &o.text) + 64);
    std::size_t length = 0;
    if (o.sql) {
        std::string preamble, error;
        if (!sql_preamble(l, o.table, &preamble, &error)) {
            message(ctx, "%s", error.c_str());
            return kBadInput;
        }
        header.assign(preamble.begin(), preamble.end());
        length = header.size();
    } else {
        qv_data_status hs = qv_records_header(l, &o.text, header.data(), header.size(), &length);
        // Too small a buffer is not a failure: length then holds the size needed, and the second
        // call uses it. Errors that remain are put down to the delimiter.
        if (hs == QV_DATA_SPACE) {
            header.resize(length + 1);
            hs = qv_records_header(l, &o.text, header.data(), header.size(), &length);
        }
        if (hs != QV_DATA_OK) {
            message(ctx, "--delimiter: '%c' cannot separate fields", o.text.delimiter);
            return kBadInput;
        }
    }
    bool write_ok = write_all(out, header.data(), length);

    // The longest line a record can give, by the format chosen. The text buffers are sized from
    // it, so a range's lines fit without growing during conversion.
    const std::size_t bound = o.sql ? sql_line_bound(l) : qv_records_line_bound(l, &o.text);
    const std::size_t per_range = range_records(size, bound, total, jobs);
    const FormatJob job{l, o.text};
    const SqlJob sql_job{l, o.text.on_error};
    // Must be computed as in range_records, whose memory limit assumes this number of ranges in
    // flight.
    const std::size_t window = jobs <= 1 ? 1 : 2 * static_cast<std::size_t>(jobs);
    RangePool pool(jobs, window, o.sql ? sql_range : format_range, o.sql ? static_cast<const void *>(&sql_job) : &job);
    // `number` counts the records read so far, and `left` what --count still allows. `read` and
    // `written` number ranges, not records; their difference is how many are in flight.
    unsigned long long number = 0, left = o.count, partial_bytes = 0;
    uint64_t read = 0, written = 0;
    bool at_end = false, read_error = false;
    int read_errno = 0;
    for (;;) {
        // Fill the window, then write out the oldest range.
        while (!at_end && read - written < pool.window()) {
            std::size_t want = per_range * size;
            // The last range is cut to --count: with 10485 records a range and 15 left, 15 are
            // read. With none left, want is 0 and the input counts as ended.
            if (left < per_range) want = static_cast<std::size_t>(left) * size;
            Range &r = pool.slot(read);
            // Grown to a full range even when less is wanted, so a slot is enlarged once and then
            // reused.
            if (r.records.size() < want) r.records.resize(per_range * size);
            std::size_t got = want == 0 ? 0 : std::fread(r.records.data(), 1, want, src);
            // fread comes back short only at the end or on an error. errno is kept now, since the
            // writing that follows may change it.
            if (got < want || want == 0) {
                at_end = true;
                read_error = std::ferror(src) != 0;
                read_errno = errno;
                // With records of 100 bytes, 250 bytes read are two records to convert and 50
                // bytes of a partial one.
                partial_bytes = got % size;
            }
            r.count = got / size;
            // Nothing to convert: the slot is not submitted and `read` does not advance, so the
            // writing side will not wait for it.
            if (r.count == 0) break;
            r.first = number + 1;
            if (r.text.size() < r.count * bound + 64) r.text.resize(per_range * bound + 64);
            number += r.count;
            left -= r.count;
            // Comes after every member is set: from here until take() the range is in the pool's
            // hands and must not be touched.
            pool.submit(read++);
        }
        // Equal counts mean the filling loop found no more input, so every range has been written.
        if (written == read) break;
        // Taken by ascending number, not by which finished first, so lines and messages keep the
        // order of the input.
        Range &r = pool.take(written++);
        if (!r.messages.empty()) progress.clear();
        for (const std::string &m : r.messages) message(ctx, "%s", m.c_str());
        // write_all stands first so that it runs even after an earlier failure, and the && keeps
        // that failure for finish().
        write_ok = write_all(out, r.text.data(), r.length) && write_ok;
        run.bad += r.bad;
        // The good lines before the bad record and its message are out by now. Later ranges may
        // already be converted, but they are dropped.
        if (r.stopped) {
            progress.clear();
            std::fflush(out);
            return kBadInput;
        }
        const unsigned long long done = r.first - 1 + r.count;
        // Ticks when a multiple of 65536 is crossed: a range from 60001 to 70000 goes from 0 to 1
        // in the upper bits and shows 65536. Smaller steps cost no terminal output.
        if (((r.first - 1) >> 16) != (done >> 16)) progress.tick(static_cast<long long>(done & ~0xFFFFull));
    }
    unsigned long long partial = 0;
    // Reported after the loop, so the records read before the error are converted and written
    // first.
    if (read_error) {
        progress.clear();
        message(ctx, "cannot read '%s': %s", o.path.c_str(), std::strerror(read_errno));
        std::fflush(out);
        return kBadInput;
    }
    // A run ended by --count does not get here with partial bytes, since its last read asks for
    // whole records and receives them.
    if (partial_bytes != 0 && !o.ignore_partial) {
        progress.clear();
        message(ctx, "record %llu: the file ends after %llu of its %zu bytes", number + 1, partial_bytes, size);
        // The partial record enters both the bad count and the total, so the closing "x of y"
        // stays consistent.
        ++run.bad;
        partial = 1;
        if (o.text.on_error == QV_ON_ERROR_STOP) {
            std::fflush(out);
            return kBadInput;
        }
    }
    // Follows the last data line, so a run that stopped early leaves the script without its end.
    if (o.sql) write_ok = write_all(out, kSqlTrailer.data(), kSqlTrailer.size()) && write_ok;
    progress.finish();
    return finish(ctx, out, write_ok, run.bad, number + partial, "records");
}

// Reads text into a sliding window, lets the reader turn whole lines into records, and carries an
// unfinished line to the front for the next read. It runs on one thread.
int run_backward(cli::Ctx &ctx, Options &o, const qv_layout *l, FILE *out) {
    FILE *src = o.path == "-" ? ctx.in : std::fopen(o.path.c_str(), "rb");
    if (src == nullptr) {
        message(ctx, "cannot read '%s': %s", o.path.c_str(), std::strerror(errno));
        return kBadInput;
    }
    std::unique_ptr<FILE, int (*)(FILE *)> closer(src == ctx.in ? nullptr : src, std::fclose);
    // Declared before the reader, which keeps a pointer to it in its options, and therefore
    // destroyed after it.
    Run run{&ctx};
    o.text.on_bad = on_bad;
    o.text.context = &run;
    qv_text_reader *reader = nullptr;
    if (qv_text_reader_new(l, &o.text, &reader) != QV_DATA_OK) {
        message(ctx, "out of memory");
        return kBadInput;
    }
    std::unique_ptr<qv_text_reader, void (*)(qv_text_reader *)> reader_closer(reader, qv_text_reader_free);
    const std::size_t size = qv_layout_record_size(l);
    // Records of 100 bytes come 10485 to a batch; a record above a megabyte still gets a batch of
    // one.
    const std::size_t per_call = std::max<std::size_t>(1, kBlock / size);
    std::vector<uint8_t> records(per_call * size);
    std::vector<char> window;
    std::size_t used = 0;
    bool eof = false, write_ok = true;
    unsigned long long made = 0, met = 0;
    for (;;) {
        if (!eof) {
            // The first `used` bytes are an unfinished line from the last round, and the new block
            // goes behind them. The window grows only when that rest needs more room than before.
            if (window.size() < used + kBlock) window.resize(used + kBlock);
            std::size_t got = std::fread(window.data() + used, 1, kBlock, src);
            used += got;
            // A short read is either an error or the end. The flag eof then tells the reader that
            // no more text follows, so it need not wait for the rest of a last line.
            if (got < kBlock) {
                if (std::ferror(src)) {
                    message(ctx, "cannot read '%s': %s", o.path.c_str(), std::strerror(errno));
                    return kBadInput;
                }
                eof = true;
            }
        }
        // Whole records out of the window until it holds only a part of one.
        std::size_t start = 0;
        // Repeats while full batches come back, since more complete lines may then be waiting.
        // `start` moves over the text used up.
        for (;;) {
            std::size_t consumed = 0, written = 0, bad = 0;
            qv_record_error e{};
            qv_data_status s = qv_text_reader_read(reader, window.data() + start, used - start, eof, records.data(),
                                                   per_call, &consumed, &written, &bad, &e);
            // Written before the status is looked at, so the good records ahead of a bad one are
            // not lost when the reader stops.
            write_ok = write_all(out, reinterpret_cast<const char *>(records.data()), written * size) && write_ok;
            made += written;
            // Good and bad records together: the total in the closing message.
            met += written + bad;
            run.bad += bad;
            start += consumed;
            if (s == QV_DATA_MEMORY) {
                message(ctx, "out of memory");
                return kBadInput;
            }
            if (s != QV_DATA_OK) {
                // A non-zero record number means on_bad has already printed the message; printing
                // it again would double it.
                if (e.record == 0) message(ctx, "%s", e.message);  // the header line, or a line too long
                std::fflush(out);
                return kBadInput;
            }
            // A batch that is not full means the window holds no further whole record.
            if (written < per_call) break;
        }
        // memmove, because the rest may overlap the place it moves to.
        std::memmove(window.data(), window.data() + start, used - start);
        used -= start;
        if (eof) break;
    }
    (void)made;
    return finish(ctx, out, write_ok, run.bad, met, "records");
}

}  // namespace

namespace {

// Options, layout and output are settled before the input is converted, so a mistake in any of
// them ends the run with nothing written.
int run(cli::Ctx &ctx, cli::Args args) {
    Options o;
    int r = parse_options(ctx, args, &o);
    if (r >= 0) return r;
    Layout layout = compile(ctx, o);
    if (!layout) return kBadInput;
    if (o.describe) {
        std::size_t n = 0;
        // The first call has no buffer and only yields the length; the second fills a buffer with
        // one byte to spare.
        qv_layout_describe(layout.get(), nullptr, 0, &n);
        std::vector<char> text(n + 1);
        qv_layout_describe(layout.get(), text.data(), text.size(), &n);
        std::fwrite(text.data(), 1, n, ctx.out);
        return cli::finish_output(ctx);
    }
    // The output is never the input, and is replaced whole or left as it was.
    cli::SafeOutput dst;
    std::string error;
    if (!dst.open(o.output, o.path, ctx.in, ctx.out, &error)) {
        message(ctx, "%s", error.c_str());
        return kBadInput;
    }
    int status = o.to_records ? run_backward(ctx, o, layout.get(), dst.file())
                              : run_forward(ctx, o, layout.get(), dst.file());
    if (status == kBadInput) return status;  // dst abandoned: the target stays as it was
    // Reached with bad records skipped or nulled as well: such an output is complete and replaces
    // the target, though the exit status is 1.
    if (!dst.commit(&error)) {
        message(ctx, "%s", error.c_str());
        return kBadInput;
    }
    return status;
}

}  // namespace

int records_main(cli::Ctx &ctx, cli::Args args) {
    ctx.hint = "(try 'qv records --help')";
    // The buffers grow with the layout and the lines, so allocation can fail deep inside. By the
    // time this catches it, unwinding has closed the files and released the pool and the output.
    try {
        return run(ctx, args);
    } catch (const std::bad_alloc &) {
        message(ctx, "out of memory");
        return kBadInput;
    }
}

}  // namespace qv::records
