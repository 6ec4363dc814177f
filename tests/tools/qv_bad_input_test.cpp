// qv_bad_input_test.cpp - bad input of every kind ends qv with status 2,
// nothing on standard output and exactly one line on standard error that
// names what was wrong; arbitrary bytes never crash it.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "run_qv.h"

namespace {

// Runs qv with prepared arguments and input and judges it by exit status, signal and its two
// output texts. The first test is driven by a table whose rows give the arguments, a fragment of
// the expected message and, for bulk mode, the input text. The second builds arguments and bulk
// lines from random bytes and expects no particular message: only a signal, a status outside the
// accepted set or a refusal of more than one line fails it.
struct Bad {
    std::vector<std::string> args;
    std::string names;  // a part of the message
    // Text here marks a bulk row, for which the test does not require standard output to be empty.
    std::string input = "";
};

TEST(QvBadInput, OneLineOnStderrAndStatus2) {
    // One character more than the 255 that the expected message names as the limit.
    const std::string long_text(256, '1');
    // Several numbers sit one past a limit: 2147483648 for a signed and 4294967296 for an unsigned
    // 32-bit value. In the --size row, 0x20 is read as width 0 and height 20, not as a hex number,
    // so the complaint is about the width.
    const Bad cases[] = {
        {{}, "missing command"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"date"}, "missing subcommand"},
        {{"date", "nosuch"}, "unknown subcommand 'nosuch'"},
        {{"date", "jd", "1", "2"}, "missing operand"},
        {{"date", "jd", "1", "2", "3", "4"}, "too many operands"},
        {{"date", "jd", "x", "1", "2000"}, "day: 'x' is not a number"},
        {{"date", "jd", "1", "1", "2000x"}, "year: '2000x' is not a number"},
        {{"date", "jd", "1", "1", ""}, "year: missing number"},
        {{"date", "jd", "1", "40000", "2000"}, "month: '40000' is out of range (-32768..32767)"},
        {{"date", "fromjd", "2147483648"}, "out of range (-2147483648..2147483647)"},
        {{"date", "fromjd", "99999999999999999999999"}, "out of range"},
        {{"date", "text", "--max", "x", "1", "1", "2000"}, "--max: 'x' is not a number"},
        {{"date", "text", "--max"}, "--max: missing number"},
        {{"date", "text", "--bogus", "1", "1", "2000"}, "unknown option '--bogus'"},
        {{"date", "parse", long_text}, "longer than 255"},
        {{"date", "settings", "extra"}, "too many operands"},
        {{"real48"}, "missing subcommand"},
        {{"real48", "encode"}, "missing operand"},
        {{"real48", "encode", "abc"}, "'abc' is not a decimal number"},
        {{"real48", "encode", "inf"}, "not a decimal number"},
        {{"real48", "encode", "1e39"}, "'1e39' is out of range of the 48-bit real"},
        {{"real48", "encode", "1.701411834604e38"}, "out of range"},
        {{"real48", "decode", "12345"}, "not six hex bytes"},
        {{"real48", "decode", "84 00 00 00 00 20 00"}, "more than six bytes"},
        {{"real48", "decode", "84 00 00 00 00 2G"}, "not six hex bytes"},
        {{"real48", "decode", "--file", "/nonexistent/file.bin"}, "cannot open '/nonexistent/file.bin'"},
        {{"real48", "decode", "--file", "/"}, "cannot read '/'"},
        {{"real48", "decode", "--file", "x", "--stride", "0"}, "--stride: '0' is out of range"},
        {{"real48", "decode", "--offset", "3", "84 00 00 00 00 20"}, "need --file"},
        {{"calc"}, "missing function name"},
        {{"calc", "NOPE"}, "unknown function 'NOPE'"},
        {{"calc", "LOG"}, "LOG: missing argument"},
        {{"calc", "POWER", "2"}, "POWER: missing argument"},
        {{"calc", "LOG", "ten"}, "x: 'ten' is not a decimal number"},
        {{"calc", "LOG", "1e40"}, "out of range of the 48-bit real"},
        {{"calc", "SETLAUFZEITFEHLER", "70000"}, "value: '70000' is out of range"},
        {{"calc", "LOG", "1", "NOPE"}, "unknown function 'NOPE'"},
        {{"bar", "pos"}, "QVBM_SETPOS: missing value"},
        {{"bar", "pos", "1.5"}, "QVBM_SETPOS: '1.5' is not a number"},
        {{"bar", "max", "4294967296"}, "out of range"},
        {{"bar", "jump", "5"}, "unknown message 'jump'"},
        {{"bar", "--size", "0x20"}, "--size width: '0' is out of range"},
        {{"bar", "--size", "200"}, "is not WIDTHxHEIGHT"},
        {{"bar", "--style", "0xZZ"}, "is not a 32-bit style"},
        {{"bar", "--png", "/nonexistent/dir/x.png", "pos", "5"}, "cannot write '/nonexistent/dir/x.png'"},
        {{"dialog", "extra"}, "takes no operands"},
        // Bulk mode: the line is named, earlier results are written.
        {{"date", "jd", "-"}, "line 2: day: 'x' is not a number", "1 1 2000\nx 1 2000\n"},
        {{"date", "jd", "-"}, "line 1: missing operand", "1 1\n"},
        {{"date", "leap", "-"}, "line 1: too many operands", "1 2 3 4 5 6 7 8 9 10\n"},
        {{"date", "parse", "-"}, "line 1: line longer than 4096 bytes", std::string(5000, '7') + "\n"},
        {{"real48", "decode", "-"}, "line 3: bytes", "84 00 00 00 00 20\n80:00:00:00:00:00\nzz\n"},
        {{"calc", "LOG", "-"}, "line 2: x:", "100\nten\n"},
    };
    for (const Bad &c : cases) {
        std::string shown;
        // Arguments are cut to 40 characters in the trace, so the 256-digit one does not bury the
        // failure message.
        for (const std::string &a : c.args) shown += " " + a.substr(0, 40);
        SCOPED_TRACE("qv" + shown);
        qv::test::Run r = qv::test::run_qv(c.args, c.input);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.signal, 0);
        // This has to stop the test: for an empty text, size() - 1 wraps to the same value as
        // npos, which find returns as well, so the next comparison would pass with no message at
        // all.
        ASSERT_FALSE(r.err.empty());
        // The first newline must be the last character, which demands both a final newline and no
        // second line: in "qv: x" plus newline it is at index 5 of 6.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_TRUE(r.err.starts_with("qv: ")) << r.err;
        EXPECT_NE(r.err.find(c.names), std::string::npos) << r.err;
        // A bulk row may already have written the results of the lines before the bad one.
        if (c.input.empty()) {
            EXPECT_EQ(r.out, "");
        }
    }
    // Results before the bad line are kept.
    qv::test::Run r = qv::test::run_qv({"date", "jd", "-"}, "1 1 2000\nx 1 2000\n1 1 2000\n");
    EXPECT_EQ(r.out, "2451545\n");
}

// Arguments of random bytes (no zero bytes: the command line cannot carry
// them) after every command, and random bulk input with zero bytes: qv
// answers or refuses, and never dies of a signal.
TEST(QvBadInput, RandomBytesNeverCrash) {
    // The seed is fixed and the generator's sequence is set by the C++ standard, so a failing case
    // comes back on the next run.
    std::mt19937 rng(20261220);
    // Some heads stop just before a value, such as after --max or after the first operand of
    // POWER, so that random text lands in that place. The empty head puts it where the command
    // belongs.
    const std::vector<std::vector<std::string>> heads = {
        {"date", "jd"},
        {"date", "parse"},
        {"date", "text", "--max"},
        {"date", "fromdb"},
        {"real48", "encode"},
        {"real48", "decode"},
        {"calc", "ARCSIN"},
        {"calc", "POWER", "2"},
        {"bar"},
        {"bar", "pos"},
        {"date"},
        {}};
    auto random_text = [&](bool allow_zero) {
        // Lengths run from 0 to 23, so empty arguments and empty bulk lines occur as well.
        std::string s(rng() % 24, ' ');
        for (char &c : s) {
            c = static_cast<char>(rng() % 256);
            if (!allow_zero && c == '\0') c = '0';
        }
        return s;
    };
    for (int i = 0; i < 120; ++i) {
        // 120 rounds over 12 heads give each head ten tries, with 0 to 3 random arguments added.
        std::vector<std::string> args = heads[static_cast<std::size_t>(i) % heads.size()];
        int extra = static_cast<int>(rng() % 4);
        for (int k = 0; k < extra; ++k) args.push_back(random_text(false));
        qv::test::Run r = qv::test::run_qv(args);
        EXPECT_EQ(r.signal, 0);
        // 205 and 207 are the runtime error codes that the real48 tests expect from exp, and from
        // ln and sqrt; here they count as a regular end.
        EXPECT_TRUE(r.status == 0 || r.status == 2 || r.status == 205 || r.status == 207)
            << r.status << " " << r.err;
        if (r.status == 2) {
            // A random argument can itself contain a newline, so this also requires that a message
            // quoting it stays on one line.
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        }
    }
    for (const char *sub : {"parse", "fromdb", "jd", "fromjd", "check"}) {
        std::string input;
        // Random text may contain newlines too, so the input can have more than 200 lines.
        for (int k = 0; k < 200; ++k) input += random_text(true) + "\n";
        qv::test::Run r = qv::test::run_qv({"date", sub, "-"}, input);
        EXPECT_EQ(r.signal, 0) << sub;
        // The runtime error codes are not accepted here: a date command either answers or refuses
        // with 2.
        EXPECT_TRUE(r.status == 0 || r.status == 2) << sub;
    }
}

}  // namespace
