// qv_hostile_test.cpp - qv under hostile use: outputs that cannot be
// written, record positions and counts at the limits of 64 bits, option
// names that only start like a real one, and bulk input with blank and bad
// lines.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "run_qv.h"

namespace {

using qv::test::run_qv;

std::vector<std::string> lines_of(const std::string &s) {
    std::vector<std::string> v;
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == '\n') {
            v.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    if (start < s.size()) v.push_back(s.substr(start));
    return v;
}

// qv with its standard output on `target` (through the shell, which also
// runs `setup` first).
qv::test::Run run_qv_to(const std::string &target, const std::vector<std::string> &args,
                        const std::string &input = "", const std::string &setup = ":") {
    std::vector<std::string> sh = {"-c", setup + "; exec \"$0\" \"$@\" > " + target, QV_PROGRAM};
    sh.insert(sh.end(), args.begin(), args.end());
    return qv::test::run_program("/bin/sh", sh, input);
}

std::string write_file(const std::string &name, const std::string &bytes) {
    static const std::string dir = qv::test::temp_dir();
    std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

const std::string kTen("\x84\0\0\0\0\x20", 6);  // 10 as a 48-bit real

// Every output, help texts included, reports a failed write with its
// reason: one line on standard error and status 2.
TEST(QvHostile, WriteErrorsAreReported) {
    const std::string records = write_file("ten.bin", kTen + kTen);
    const std::vector<std::vector<std::string>> cases = {
        {"--help"},
        {"--version"},
        {"date", "--help"},
        {"date", "jd", "--help"},
        {"real48", "--help"},
        {"real48", "decode", "--help"},
        {"calc", "--help"},
        {"bar", "--help"},
        {"dialog", "--help"},
        {"records", "--help"},
        {"records", "--layout", "x:real48", records},
        {"date", "jd", "1", "1", "2000"},
        {"date", "jd", "-"},
        {"date", "settings"},
        {"real48", "decode", "--file", records},
        {"calc", "LOG", "100"},
        {"bar", "pos", "5"},
        {"dialog"},
    };
    for (const auto &args : cases) {
        SCOPED_TRACE(args[0] + " " + (args.size() > 1 ? args[1] : ""));
        qv::test::Run r = run_qv_to("/dev/full", args, "1 1 2000\n");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.signal, 0);
        EXPECT_TRUE(r.err.starts_with("qv: ")) << r.err;
        EXPECT_NE(r.err.find("cannot write the output: No space left on device\n"), std::string::npos)
            << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
    // The window's state fits under a 512-byte file size limit, the
    // terminal picture does not: the terminal writer's failure is reported.
    qv::test::Run show = run_qv_to("\"$TMPDIR_QV/show.out\"", {"bar", "--show"}, "",
                                   "TMPDIR_QV=$(mktemp -d); ulimit -f 1; trap '' XFSZ");
    EXPECT_EQ(show.status, 2);
    EXPECT_NE(show.err.find("qv: bar: --show: cannot draw on the terminal: File too large\n"),
              std::string::npos)
        << show.err;
}

struct RecordCase {
    std::vector<std::string> args;
    int status;
    std::size_t records;  // lines written
    std::string message;  // part of the error line; empty: none
};

// Record positions are checked: past the last 64-bit position the output
// ends with an error, never with a wrapped position. Counts and positions
// are accepted up to the largest value the message names.
TEST(QvHostile, RecordPositionsAndCountsAtTheLimits) {
    const std::string file = write_file("records.bin", kTen + kTen + kTen);
    const std::string max = "4611686018427387903";  // 2^62 - 1
    const RecordCase cases[] = {
        {{"--file", "/dev/zero", "--offset", "1000000000000000000", "--stride", "1000000000000000000",
          "--count", "20"},
         2,
         9,
         "record 10: its position is beyond the largest file offset"},
        {{"--file", "/dev/zero", "--offset", max, "--stride", max, "--count", "3"},
         2,
         1,
         "record 2: its position is beyond"},
        {{"--file", "/dev/zero", "--offset", max, "--count", "2"}, 0, 2, ""},
        {{"--file", file, "--count", max}, 0, 3, ""},
        {{"--file", file, "--count", "1000000000000000000"}, 0, 3, ""},
        {{"--file", file, "--offset", max}, 0, 0, ""},
        {{"--file", file, "--stride", max}, 0, 1, ""},
        {{"--file", file, "--count", "4611686018427387904"}, 2, 0, "--count: '4611686018427387904' is out of range (0..4611686018427387903)"},
        {{"--file", file, "--offset", "9223372036854775808"}, 2, 0, "out of range"},
        {{"--file", file, "--offset", "-9223372036854775808"}, 2, 0, "out of range"},
        {{"--file", file, "--offset", "99999999999999999999999"}, 2, 0, "out of range"},
    };
    for (const RecordCase &c : cases) {
        std::vector<std::string> args = {"real48", "decode"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args[1] + " " + c.args[3]);
        qv::test::Run r = run_qv(args);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(lines_of(r.out).size(), c.records) << r.out;
        if (c.message.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        }
    }
    // A pipe is read in order: the bytes before the first record are read
    // past, not sought.
    qv::test::Run piped = run_qv({"real48", "decode", "--file", "-", "--offset", "2", "--stride", "7"},
                                 "xx" + kTen + "y" + kTen);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, "10\n10\n");
}

// Options match their whole name: a longer word is an unknown option,
// never the option it starts with.
TEST(QvHostile, OptionsMatchWholeNamesOnly) {
    const std::string file = write_file("one.bin", kTen);
    const std::vector<std::vector<std::string>> unknown = {
        {"real48", "decode", "--file", file, "--offsetfoo", "8"},
        {"real48", "decode", "--file", file, "--offset8"},
        {"real48", "decode", "--filex", file},
        {"real48", "decode", "--file", file, "--counts=1"},
        {"real48", "decode", "--file", file, "--strid", "6"},
        {"date", "text", "--maxx", "3", "1", "1", "2000"},
        {"date", "text", "--escapes", "1", "1", "2000"},
        {"date", "jd", "--keep", "-"},
        {"bar", "--tracex"},
        {"bar", "--png-file", "x.png"},
        {"bar", "--sizes", "10x10"},
        {"calc", "--keep-goingx", "LOG", "-"},
        {"real48", "encode", "-x"},
        {"dialog", "--x"},
        {"records", "--layout", "x:real48", "--jsonx", file},
        {"records", "--layou", "x:real48", file},
        {"records", "--layout", "x:real48", "-out", "o.csv", file},
    };
    for (const auto &args : unknown) {
        SCOPED_TRACE(args[0] + " " + args[args.size() - 2] + " " + args.back());
        qv::test::Run r = run_qv(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("unknown option '-"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // The whole names, in both forms, and numbers that start with '-'.
    struct Good {
        std::vector<std::string> args;
        std::string out;
    };
    const Good good[] = {
        {{"real48", "decode", "--file=" + file, "--offset=0", "--count", "1"}, "10\n"},
        {{"date", "text", "--max=2", "1", "1", "2000"}, "01\n"},
        {{"date", "text", "1", "1", "2000", "--max", "2"}, "01\n"},
        {{"date", "fields", "-5", "3", "1995"}, "-5 3 1995\n"},
        {{"real48", "encode", "-1.5"}, "81 00 00 00 00 C0\n"},
        {{"real48", "encode", "--", "-.5"}, "80 00 00 00 00 80\n"},
        {{"bar", "pos", "-5"}, "position 0\nminimum 0\nmaximum 100\nshow-text 1\nlast percentage 0\n"},
    };
    for (const Good &g : good) {
        SCOPED_TRACE(g.args[0] + " " + g.args[1] + " " + g.args[2]);
        qv::test::Run r = run_qv(g.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, g.out);
    }
    qv::test::Run records = run_qv({"records", "--layout=x:real48", "-o", "-", "--json", "--", file});
    EXPECT_EQ(records.status, 0) << records.err;
    EXPECT_EQ(records.out, "{\"x\":10}\n");
    qv::test::Run flag_value = run_qv({"bar", "--show=1"});
    EXPECT_EQ(flag_value.status, 2);
    EXPECT_NE(flag_value.err.find("--show takes no value"), std::string::npos) << flag_value.err;
}

// The messages of "qv records" about its options: one line each, the
// arguments' control characters shown as \xNN, status 2.
TEST(QvHostile, RecordsOptionMessages) {
    const std::string file = write_file("rec.bin", kTen);
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--bogus\x01", file}, "qv: records: unknown option '--bogus\\x01' (try 'qv records --help')\n"},
        {{"--layout"}, "qv: records: --layout: missing value\n"},
        {{"--layout", "x:real48", "-o"}, "qv: records: -o: missing value\n"},
        {{"--json=1", "--layout", "x:real48", file}, "qv: records: --json takes no value\n"},
        {{"--layout", "x:real48", file, file}, "qv: records: more than one FILE\n"},
        {{file}, "qv: records: missing --layout (try 'qv records --help')\n"},
        {{"--layout", "x:real48"}, "qv: records: missing FILE (try 'qv records --help')\n"},
        {{"--layout", "x:real48", "--encoding", "koi9", file}, "qv: records: --encoding: unknown code page 'koi9'\n"},
        {{"--layout", "x:int8\x1b", file}, "qv: records: --layout: line 1, column 3: unknown type 'int8\\x1B'\n"},
        {{"--layout", "@" + file + "\x7f", file},
         "qv: records: --layout: cannot read '" + file + "\\x7F': No such file or directory\n"},
    };
    for (const auto &[args, err] : cases) {
        std::vector<std::string> all = {"records"};
        all.insert(all.end(), args.begin(), args.end());
        SCOPED_TRACE(args[0]);
        qv::test::Run r = run_qv(all);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, err);
        EXPECT_EQ(r.out, "");
    }
}

struct BulkCase {
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string out;
    std::vector<std::string> err;  // the lines on standard error, in order
};

// Bulk input: blank lines are skipped and counted; --keep-going gives an
// empty line for each bad line, names it and goes on, status 1; without it
// the first bad line ends the run, status 2.
TEST(QvHostile, BulkBlankAndBadLines) {
    const std::string bad_mix = "1 1 2000\nx 1 2000\n\n1 13x 2000\n2 2 2000\n";
    const BulkCase cases[] = {
        {{"date", "jd", "-"}, "1 1 2000\n\n2 2 2000\n", 0, "2451545\n2451577\n", {"qv: date jd: 3 lines: 1 blank skipped, 0 bad"}},
        {{"date", "jd", "-"}, " \t\r\n1 1 2000\n\n\n", 0, "2451545\n", {"qv: date jd: 4 lines: 3 blank skipped, 0 bad"}},
        {{"date", "jd", "-"}, "1 1 2000\n2 1 2000\n", 0, "2451545\n2451546\n", {}},
        {{"date", "jd", "--keep-going", "-"}, bad_mix, 1, "2451545\n\n\n2451577\n", {"qv: date jd: line 2: day: 'x' is not a number", "qv: date jd: line 4: month: '13x' is not a number", "qv: date jd: 5 lines: 1 blank skipped, 2 bad"}},
        {{"date", "jd", "-"}, bad_mix, 2, "2451545\n", {"qv: date jd: line 2: day: 'x' is not a number"}},
        {{"date", "parse", "--keep-going", "-"}, std::string(5000, '7') + "\n5.3.95\n", 1, "\n5 3 1995 valid 2449782\n", {"qv: date parse: line 1: line longer than 4096 bytes", "qv: date parse: 2 lines: 0 blank skipped, 1 bad"}},
        {{"real48", "decode", "--keep-going", "-"}, "84 00 00 00 00 20\nzz\n\n", 1, "10\n\n", {"qv: real48 decode: line 2: bytes: 'zz' is not six hex bytes", "qv: real48 decode: 3 lines: 1 blank skipped, 1 bad"}},
        {{"real48", "encode", "-", "--keep-going"}, "abc\n10\n", 1, "\n84 00 00 00 00 20\n", {"qv: real48 encode: line 1: number: 'abc' is not a decimal number", "qv: real48 encode: 2 lines: 0 blank skipped, 1 bad"}},
        // The flag is cleared before each line: LOG(100) shows flag 0 after
        // LOG(-1) set it.
        {{"calc", "LOG", "-"}, "-1\n100\n", 0, "LOG(-1) = 0  bytes 00 00 00 00 00 00  flag 1\nLOG(100) = 2  bytes 82 00 00 00 00 00  flag 0\n", {}},
        {{"calc", "--keep-going", "POWER", "-"}, "2 3\n2\n\n-1 0.5\n", 1, "POWER(2, 3) = 8.00000000001  bytes 84 01 00 00 00 00  flag 0\n\nPOWER(-1, 0.5) = 0  bytes 00 00 00 00 00 00  flag 1\n", {"qv: calc: line 2: missing operand: expected X Y", "qv: calc: 4 lines: 1 blank skipped, 1 bad"}},
        {{"date", "jd", "--keep-going", "1", "1", "2000"}, "", 2, "", {"qv: date jd: --keep-going applies to bulk input ('-') only"}},
    };
    for (const BulkCase &c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2] + " on " + c.input.substr(0, 30));
        qv::test::Run r = run_qv(c.args, c.input);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(lines_of(r.err), c.err) << r.err;
    }
}

}  // namespace
