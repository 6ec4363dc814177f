// qv_commands_test.cpp - the qv program's answers, a table of invocations
// per command with the output and exit status that the libraries' rules
// give, and the bad inputs that must end with status 2 and one line on
// standard error.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "run_qv.h"

namespace {

using qv::test::run_qv;

// A row gives args, output, profile, input in this order, while run_qv takes the input before the
// profile. The two defaults let a row stop after its output; a row that needs input but no profile
// must write an empty profile first, as the record test does for standard input.
struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string profile = "";  // INI text; empty: no profile
    std::string input = "";
};

// Each pattern changes the order, the separator or both. Only these are taken from it: yy still
// gives a four-digit year, so 5 3 1995 reads 03/05/1995.
const char kSlashOrder[] = "[intl]\nsShortDate=M/d/yy\n";
const char kIsoOrder[] = "[intl]\nsShortDate=yyyy-MM-dd\n";
// With nothing between the fields the separator becomes a zero byte, which then stands in the date
// text itself. Expected strings for this profile need an explicit length or the escaped form.
const char kNoSeparator[] = "[intl]\nsShortDate=ddMMyyyy\n";

// Runs each row by itself and wants status 0, the exact output and an empty standard error. Rows
// that should fail, or whose output holds a changing path, cannot go through here. The checks are
// EXPECTs, so one bad row does not hide the rows after it.
void expect_cases(const std::vector<Case> &cases) {
    for (const Case &c : cases) {
        std::string shown;
        for (const std::string &a : c.args) shown += " " + a;
        // The trace lasts until the end of this turn of the loop, so a failure below is reported
        // with its own command line. Without it the rows of a table could not be told apart.
        SCOPED_TRACE("qv" + shown);
        qv::test::Run r = run_qv(c.args, c.input, c.profile);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
}

// The calendar is Gregorian on both sides of October 1582: the 14th is 2299160 and the 15th
// 2299161, with no gap. Only check and checkjd judge a date; jd just computes, so 31 4 2000 gives
// 2451666, the number of 1 May (2451545 + 121). Likewise days answers 31 for month 13, and jd and
// fromjd go back to year 0 although the valid range starts in 1582.
TEST(QvDate, CalendarAnswers) {
    expect_cases({
        {{"date", "check", "1", "1", "1582"}, "valid\n"},
        {{"date", "check", "31", "12", "1581"}, "invalid\n"},
        {{"date", "check", "29", "2", "2000"}, "valid\n"},
        {{"date", "check", "29", "2", "1900"}, "invalid\n"},
        {{"date", "check", "31", "4", "1995"}, "invalid\n"},
        {{"date", "checkjd", "2298873"}, "invalid\n"},
        {{"date", "checkjd", "2597641"}, "valid\n"},
        {{"date", "checkjd", "-5"}, "invalid\n"},
        {{"date", "leap", "2000"}, "leap\n"},
        {{"date", "leap", "1900"}, "common\n"},
        {{"date", "leap", "-100"}, "leap\n"},
        {{"date", "days", "2", "1900"}, "28\n"},
        {{"date", "days", "2", "2000"}, "29\n"},
        {{"date", "days", "13", "2000"}, "31\n"},
        {{"date", "jd", "1", "1", "2000"}, "2451545\n"},
        {{"date", "jd", "14", "10", "1582"}, "2299160\n"},
        {{"date", "jd", "31", "4", "2000"}, "2451666\n"},
        {{"date", "jd", "1", "3", "0"}, "1721120\n"},
        {{"date", "fromjd", "2299161"}, "15 10 1582\n"},
        {{"date", "fromjd", "2440588"}, "1 1 1970\n"},
        {{"date", "fromjd", "1721120"}, "1 3 0\n"},
        {{"date", "range"}, "FIRSTJ 1582\nLASTJ 2399\nFIRSTJD 2298874\nLASTJD 2597641\n"},
        // Several operands after the options, negative numbers as operands.
        {{"date", "fields", "-5", "3", "95"}, "-5 3 1995\n"},
    });
}

// A short year is filled with blanks and day and month with a zero, and --max cuts the finished
// text, so 5 leaves 05.03. A day number past the range prints as date 0 0 0. The zero-byte row
// passes its length, 2+1+2+1+4+1 = 11, since a plain literal would end at the first zero; it is
// written in pieces because \0 followed by 03 would be read as one octal escape.
TEST(QvDate, DateTextInTheUsersSettings) {
    expect_cases({
        {{"date", "text", "5", "3", "1995"}, "05.03.1995\n"},
        {{"date", "text", "5", "3", "1995"}, "03/05/1995\n", kSlashOrder},
        {{"date", "text", "5", "3", "1995"}, "1995-03-05\n", kIsoOrder},
        {{"date", "text", "5", "3", "995"}, "05.03. 995\n"},
        {{"date", "text", "-5", "3", "1995"}, "0-5.03.1995\n"},
        {{"date", "text", "--max", "5", "5", "3", "1995"}, "05.03\n"},
        {{"date", "text", "--max=0", "5", "3", "1995"}, "\n"},
        {{"date", "text", "5", "3", "1995"}, std::string("05\0"
                                                         "03\0"
                                                         "1995\n",
                                                         11),
         kNoSeparator},
        {{"date", "text", "--escape", "5", "3", "1995"}, "05\\003\\01995\n", kNoSeparator},
        {{"date", "jdtext", "2451545"}, "01.01.2000\n"},
        {{"date", "jdtext", "2597642"}, "00.00.   0\n"},
        {{"date", "jdtext", "0"}, "   0-00-00\n", kIsoOrder},
        // Zero-terminated text stops at the zero separator.
        {{"date", "jdtext", "2451545"}, "01\n", kNoSeparator},
    });
}

// An unusable text is an answer, not an error: status stays 0, with dashes when three numbers
// cannot be read and with the numbers when they form no valid date. Numbers wrap at 16 bits, so
// 65541 - 65536 = 5 is a good day. Fields go by the profile's order: without one, 1993-02-01 has
// day 1993 and year 01, which becomes 2001. Two-digit years land in either century (95 is 1995, 79
// is 2079); 123 is kept as it is.
TEST(QvDate, ParsingTypedText) {
    expect_cases({
        {{"date", "parse", "5.3.1995"}, "5 3 1995 valid 2449782\n"},
        {{"date", "parse", "x5.y3.z1995"}, "5 3 1995 valid 2449782\n"},
        {{"date", "parse", "5.3.95"}, "5 3 1995 valid 2449782\n"},
        {{"date", "parse", "5.3.79"}, "5 3 2079 valid 2480463\n"},
        {{"date", "parse", "5.3.123"}, "5 3 123 invalid 0\n"},
        {{"date", "parse", "31.4.1995"}, "31 4 1995 invalid 0\n"},
        {{"date", "parse", "5.3."}, "- - - invalid 0\n"},
        {{"date", "parse", ""}, "- - - invalid 0\n"},
        {{"date", "parse", "19930201"}, "- - - invalid 0\n"},
        {{"date", "parse", "9999999999.1.2000"}, "- - - invalid 0\n"},
        {{"date", "parse", "1993-02-01"}, "1993 2 2001 invalid 0\n"},
        {{"date", "parse", "65541.3.1995"}, "5 3 1995 valid 2449782\n"},
        // Written values that any marker for "nothing written" could equal,
        // and the lowest year GETDATUM writes (32768 is -32768, plus 2000).
        {{"date", "parse", "31322.31322.31322"}, "31322 31322 31322 invalid 0\n"},
        {{"date", "parse", "23130.23130.23130"}, "23130 23130 23130 invalid 0\n"},
        {{"date", "parse", "0.0.32768"}, "0 0 -30768 invalid 0\n"},
        {{"date", "parse", "3/5/95"}, "5 3 1995 valid 2449782\n", kSlashOrder},
        {{"date", "parse", "95-3-5"}, "5 3 1995 valid 2449782\n", kIsoOrder},
    });
}

// Writing pads month and day to two digits but not the year, so the length varies. Reading goes by
// place: four characters of year, two of month, the rest up to two of day, and anything later is
// ignored. So 2000123 is month 12, day 3. The pieces are copied as they are, without padding or
// checks, which is why short or empty input still yields the separators.
TEST(QvDate, DatabaseForm) {
    expect_cases({
        {{"date", "db", "5", "3", "1995"}, "19950305\n"},
        {{"date", "db", "5", "3", "995"}, "9950305\n"},
        {{"date", "db", "1", "1", "93"}, "930101\n"},
        {{"date", "fromdb", "19950305"}, "05.03.1995\n"},
        {{"date", "fromdb", "19950305"}, "03/05/1995\n", kSlashOrder},
        {{"date", "fromdb", "1995030512"}, "05.03.1995\n"},
        {{"date", "fromdb", "2000123"}, "3.12.2000\n"},
        {{"date", "fromdb", "1995"}, "..1995\n"},
        {{"date", "fromdb", ""}, "..\n"},
    });
}

// The source line can hold the path of the profile, which differs from run to run, so these checks
// search for fixed parts instead of comparing the whole output.
TEST(QvDate, SettingsShowOrderSeparatorAndSource) {
    qv::test::Run absent = run_qv({"date", "settings"});
    EXPECT_EQ(absent.status, 0);
    EXPECT_NE(absent.out.find("order: 1 (day month year)\n"), std::string::npos) << absent.out;
    EXPECT_NE(absent.out.find("separator: '.'\n"), std::string::npos) << absent.out;
    EXPECT_NE(absent.out.find("source: built-in default"), std::string::npos) << absent.out;

    qv::test::Run none = run_qv({"date", "settings"}, "", kNoSeparator);
    EXPECT_EQ(none.status, 0);
    // The zero separator is shown as a backslash and a 0, two visible characters, not as the byte
    // itself.
    EXPECT_NE(none.out.find("separator: '\\0'\n"), std::string::npos) << none.out;
    EXPECT_NE(none.out.find("source: /"), std::string::npos) << none.out;
    EXPECT_NE(none.out.find(".ini\n"), std::string::npos) << none.out;

    qv::test::Run iso = run_qv({"date", "settings"}, "", kIsoOrder);
    EXPECT_NE(iso.out.find("order: 2 (year month day)\nseparator: '-'\n"), std::string::npos) << iso.out;

    // A profile without the key: the default, and the file is named.
    qv::test::Run other = run_qv({"date", "settings"}, "", "[intl]\nsLanguage=deu\n");
    EXPECT_NE(other.out.find("source: built-in default ("), std::string::npos) << other.out;
    EXPECT_NE(other.out.find("has no sShortDate"), std::string::npos) << other.out;

    // The key holding the default's own text still names the file.
    qv::test::Run same = run_qv({"date", "settings"}, "", "[intl]\nsShortDate=dd.mm.yyyy\n");
    // Pattern and order are the same as without any profile here, so the source line is the only
    // thing that tells the two situations apart.
    EXPECT_NE(same.out.find("sShortDate: \"dd.mm.yyyy\"\norder: 1 (day month year)\n"), std::string::npos) << same.out;
    EXPECT_NE(same.out.find("source: /"), std::string::npos) << same.out;
}

// A profile that is not read says why: what it is, or the system's reason.
TEST(QvDate, SettingsSourceNamesWhyTheProfileIsNotRead) {
    // An existing folder serves twice: as a profile path that is no regular file, and as the place
    // of a file that does not exist.
    const std::string dir = qv::test::temp_dir();
    const struct {
        std::string profile, source;
    } cases[] = {
        {dir, "source: built-in default (" + dir + " is not a regular file (a folder))\n"},
        {"/dev/zero", "source: built-in default (/dev/zero is not a regular file (a character device))\n"},
        {"/etc/passwd/x", "source: built-in default (/etc/passwd/x cannot be read: Not a directory)\n"},
        {dir + "/none.ini", "source: built-in default (" + dir + "/none.ini not found)\n"},
    };
    for (const auto &c : cases) {
        // run_qv takes the profile's text, but these cases need a path of their own, so env sets
        // QV_PROFILE for this one run. /etc/passwd/x fails with "Not a directory" because its
        // parent is a regular file.
        qv::test::Run r = qv::test::run_program("/usr/bin/env", {"QV_PROFILE=" + c.profile, QV_PROGRAM, "date", "settings"});
        EXPECT_EQ(r.status, 0) << c.profile << r.err;
        // Whatever the reason, the program goes on with the default pattern and status 0.
        EXPECT_NE(r.out.find("sShortDate: \"dd.mm.yyyy\"\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.source), std::string::npos) << r.out;
    }
}

// The first byte is the exponent plus 129, the last holds the sign in its top bit and the highest
// fraction bits below it. For 84 .. 20: 0x84 - 129 = 3 and 1 + 0x20/0x80 = 1.25, so 1.25 * 8 = 10;
// A0 in place of 20 adds the sign. A first byte of 0 means zero whatever follows, and decode
// mentions leftover bits. Values too small, such as 1e-40, encode as zero, while 01 with an empty
// fraction is the smallest one kept.
TEST(QvReal48, EncodeAndDecode) {
    expect_cases({
        {{"real48", "encode", "10", "100", "0.5", "1", "2"},
         "84 00 00 00 00 20\n87 00 00 00 00 48\n80 00 00 00 00 00\n81 00 00 00 00 00\n82 00 00 00 00 00\n"},
        {{"real48", "encode", "--", "-2.5"}, "82 00 00 00 00 A0\n"},
        {{"real48", "encode", "0", "1e-40"}, "00 00 00 00 00 00\n00 00 00 00 00 00\n"},
        // The largest value, and a text above it that still rounds to it.
        {{"real48", "decode", "FF FF FF FF FF 7F"}, "1.701411834603e+38\n"},
        {{"real48", "encode", "1.701411834603e+38", "1.70141183460318e38"},
         "FF FF FF FF FF 7F\nFF FF FF FF FF 7F\n"},
        {{"real48", "encode", "2.938735877056e-39"}, "01 00 00 00 00 00\n"},
        {{"real48", "decode", "84 00 00 00 00 20", "87:00:00:00:00:48", "0x800000000000"}, "10\n100\n0.5\n"},
        {{"real48", "decode", "81 21 A2 DA 0F 49"}, "1.570796326794\n"},
        {{"real48", "decode", "00 11 22 33 44 55", "00 00 00 00 00 80"},
         "0 (zero with fraction bits)\n0 (negative zero)\n"},
        {{"real48", "encode", "0.1"}, "7D CD CC CC CC 4C\n"},
        {{"real48", "decode", "7D CD CC CC CC 4C"}, "0.1\n"},
    });
}

// Checks that offset and stride pick the reals out of the filler, from a named file and from
// standard input alike. The data is 4 + 3 * 10 + 3 = 37 bytes, so offset 14 is the second record.
// The three bytes at the end give no line and no error, and neither does an offset past the end.
TEST(QvReal48, DecodesRecordsOfABinaryFile) {
    std::string dir = qv::test::temp_dir();
    std::string path = dir + "/records.bin";
    // Header of 4 bytes, then records of 10 bytes: a real and 4 filler bytes.
    std::string bytes = "HDR:";
    const unsigned char reals[3][6] = {{0x84, 0, 0, 0, 0, 0x20}, {0x87, 0, 0, 0, 0, 0x48}, {0x80, 0, 0, 0, 0, 0}};
    for (const auto &r : reals) {
        bytes.append(reinterpret_cast<const char *>(r), 6);
        bytes.append("....");
    }
    // The length is needed because the literal holds zero bytes; without it only the first byte
    // would be appended.
    bytes.append("\x81\0\0", 3);  // a record cut short by the end of the file
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Must come before the runs below: until the close, the bytes may still sit in the stream's
    // buffer and the program would find a shorter file.
    std::fclose(f);

    expect_cases({
        {{"real48", "decode", "--file", path, "--offset", "4", "--stride", "10"}, "10\n100\n0.5\n"},
        {{"real48", "decode", "--file=" + path, "--offset=14", "--stride=10", "--count=1"}, "100\n"},
        {{"real48", "decode", "--file", path, "--offset", "1000"}, ""},
        {{"real48", "decode", "--file", "-", "--offset", "4", "--stride", "10"}, "10\n100\n0.5\n", "", bytes},
    });
    std::remove(path.c_str());
}

// One invocation can hold several calls, each followed by its own operands, and they share one
// error flag. Operands may be decimal text or the six bytes of a real, and function names may be
// in lower case.
TEST(QvCalc, ValuesBytesAndTheStickyFlag) {
    expect_cases({
        {{"calc", "E"}, "E() = 2.718281829  bytes 82 37 59 54 F8 2D  flag 0\n"},
        {{"calc", "LOG", "100"}, "LOG(100) = 2  bytes 82 00 00 00 00 00  flag 0\n"},
        {{"calc", "log", "84 00 00 00 00 20"}, "LOG(10) = 1  bytes 81 00 00 00 00 00  flag 0\n"},
        {{"calc", "POWER", "-5", "0"}, "POWER(-5, 0) = 1  bytes 81 00 00 00 00 00  flag 0\n"},
        {{"calc", "ARCCOT", "1"}, "ARCCOT(1) = 0.785398163397  bytes 80 21 A2 DA 0F 49  flag 0\n"},
        {{"calc", "SINH", "0", "COSH", "0"},
         "SINH(0) = 0  bytes 00 00 00 00 00 00  flag 0\nCOSH(0) = 1  bytes 81 00 00 00 00 00  flag 0\n"},
        {{"calc", "WEP", "7"}, "WEP(7) = 1  flag 0\n"},
    });
    // The flag stays set across later calls until it is cleared.
    qv::test::Run r = run_qv({"calc", "LOG", "-1", "LOG", "100", "LAUFZEITFEHLER", "SETLAUFZEITFEHLER",
                              "0", "LAUFZEITFEHLER", "SETLAUFZEITFEHLER", "256"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines;
    // Cuts the output at each line end. Text after the last one is dropped, so the count of six
    // also requires that the last line is ended.
    for (std::size_t p = 0, nl; (nl = r.out.find('\n', p)) != std::string::npos; p = nl + 1)
        lines.push_back(r.out.substr(p, nl - p));
    ASSERT_EQ(lines.size(), 6u) << r.out;
    // The value printed for the logarithm of a negative number is left open; only the call and the
    // raised flag are fixed.
    EXPECT_TRUE(lines[0].starts_with("LOG(-1) = ") && lines[0].ends_with("flag 1")) << lines[0];
    EXPECT_EQ(lines[1], "LOG(100) = 2  bytes 82 00 00 00 00 00  flag 1");
    EXPECT_EQ(lines[2], "LAUFZEITFEHLER() = 1  flag 1");
    EXPECT_EQ(lines[3], "SETLAUFZEITFEHLER(0)  flag 0");
    EXPECT_EQ(lines[4], "LAUFZEITFEHLER() = 0  flag 0");
    // The low byte of 256 is zero, so a flag that kept just that byte would show 0 here. Any
    // nonzero value has to count as set.
    EXPECT_EQ(lines[5], "SETLAUFZEITFEHLER(256)  flag 1");

    // Arguments outside a function's domain set the flag but do not end the program. The operand
    // of TAN is given as bytes to hit the stored value nearest to half of pi, and with colons so
    // that the split at blanks below keeps it whole.
    for (const char *fn : {"ARCTANH 1", "COT 0", "TAN 81:21:A2:DA:0F:49", "ARCSIN 1.25", "POWER 0 0"}) {
        std::string s = fn;
        std::size_t sp1 = s.find(' ');
        std::vector<std::string> args = {"calc", s.substr(0, sp1)};
        std::string rest = s.substr(sp1 + 1);
        // The last operand has no blank after it, so sp is set to the end and the next p lies one
        // past it, which ends the loop. For "0 0", p runs 0, 2, 4 and two operands are added.
        for (std::size_t p = 0, sp; p <= rest.size(); p = sp + 1) {
            sp = rest.find(' ', p);
            if (sp == std::string::npos) sp = rest.size();
            args.push_back(rest.substr(p, sp - p));
        }
        qv::test::Run d = run_qv(args);
        EXPECT_EQ(d.status, 0) << fn;
        EXPECT_TRUE(d.out.ends_with("flag 1\n")) << fn << ": " << d.out;
    }
}

// Unlike the flagged errors, these end the program, with the error number as exit status. 10 to
// the 39th and sinh(89), about 2.2e38, both exceed the largest real of about 1.7e38 and give 205;
// -1 to the power 1e12 gives 207.
TEST(QvCalc, RuntimeErrorEndsWithTheLibrarysMessageAndStatus) {
    struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"calc", "LOG", "100", "POWER", "10", "39"}, 205},
        {{"calc", "POWER", "-1", "1e12"}, 207},
        {{"calc", "SINH", "89"}, 205},
    };
    for (const auto &c : cases) {
        qv::test::Run r = run_qv(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[1];
        std::string expected = "Runtime error " + std::to_string(c.status) + " at ";
        EXPECT_NE(r.err.find(expected), std::string::npos) << r.err;
    }
    // What was printed before the failing call is kept, on lines of its own.
    qv::test::Run r = run_qv({"calc", "LOG", "100", "POWER", "10", "39"});
    // The failing call leaves its name and operands without a result, but the line is still ended.
    EXPECT_EQ(r.out, "LOG(100) = 2  bytes 82 00 00 00 00 00  flag 0\nPOWER(10, 39)\n");
}

TEST(QvBar, TraceOfEachMessage) {
    qv::test::Run r = run_qv({"bar", "--trace", "max", "100", "pos", "37", "pos", "37"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::size_t create = r.out.find("WM_CREATE:\n");
    std::size_t max = r.out.find("QVBM_SETMAX 100:\n");
    std::size_t pos = r.out.find("QVBM_SETPOS 37:\n");
    // Both SETPOS headings have the same text, so the search starts one past the first to find the
    // second.
    std::size_t again = r.out.find("QVBM_SETPOS 37:\n", pos + 1);
    std::size_t paint = r.out.find("WM_PAINT:\n");
    // Stops the test when a heading is missing, since the arithmetic and substr calls below would
    // work on npos, and substr throws for it.
    ASSERT_TRUE(create == 0 && max != std::string::npos && pos != std::string::npos &&
                again != std::string::npos && paint != std::string::npos)
        << r.out;
    // SETMAX paints nothing; the first SETPOS repaints at once; the same
    // position again paints nothing.
    EXPECT_EQ(max + std::string("QVBM_SETMAX 100:\n").size(), pos);
    std::string first = r.out.substr(pos, again - pos);
    EXPECT_NE(first.find("  GetDC\n"), std::string::npos) << first;
    EXPECT_NE(first.find("  LineTo 75 4\n"), std::string::npos) << first;
    EXPECT_NE(first.find("  DrawText \"37 %\""), std::string::npos) << first;
    // The second heading is followed directly by the next message's heading, so nothing was drawn
    // in between.
    EXPECT_EQ(again + std::string("QVBM_SETPOS 37:\n").size(), paint);
    std::string last = r.out.substr(paint);
    EXPECT_NE(last.find("  BeginPaint\n"), std::string::npos) << last;
    EXPECT_NE(last.find("  Rectangle 0 0 200 20\n"), std::string::npos) << last;
}

// Positions are clipped to the range: 50 with maximum 20 becomes 20, and -5 becomes 0. When the
// minimum (50) lies above the maximum (10), 30 ends at 10, so the upper limit has the last word.
// Position 4 of 1000 is 0.4 percent and shows as 0. Messages may be named in short, as setmin, or
// in full.
TEST(QvBar, StateAfterTheMessages) {
    expect_cases({
        {{"bar", "min", "0", "max", "1000", "pos", "4"},
         "position 4\nminimum 0\nmaximum 1000\nshow-text 1\nlast percentage 0\n"},
        {{"bar", "max", "20", "pos", "50"},
         "position 20\nminimum 0\nmaximum 20\nshow-text 1\nlast percentage 100\n"},
        {{"bar", "--style", "0x50000000", "setmin", "50", "QVBM_SETMAX", "10", "pos", "30"},
         "position 10\nminimum 50\nmaximum 10\nshow-text 0\nlast percentage 0\n"},
        {{"bar", "--style", "65535", "pos", "-5"},
         "position 0\nminimum 0\nmaximum 100\nshow-text 65535\nlast percentage 0\n"},
    });
}

TEST(QvBar, WritesThePictureAsPng) {
    std::string path = qv::test::temp_dir() + "/bar.png";
    qv::test::Run r = run_qv({"bar", "--size", "120x30", "--png", path, "pos", "50"});
    ASSERT_EQ(r.status, 0) << r.err;
    FILE *f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Just enough for the checks: 8 bytes of signature, 4 of chunk length, 4 of chunk type, then
    // width at 16 and height at 20, 4 bytes each.
    unsigned char head[24] = {};
    ASSERT_EQ(std::fread(head, 1, sizeof head, f), sizeof head);
    std::fclose(f);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(head), 8), "\x89PNG\r\n\x1a\n");
    // IHDR: width and height, big-endian.
    EXPECT_EQ((head[16] << 24 | head[17] << 16 | head[18] << 8 | head[19]), 120);
    EXPECT_EQ((head[20] << 24 | head[21] << 16 | head[22] << 8 | head[23]), 30);
    std::remove(path.c_str());
}

TEST(QvBar, PngToStandardOutputInPlaceOfTheText) {
    qv::test::Run r = run_qv({"bar", "--size", "120x30", "--png", "-", "pos", "50"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_GE(r.out.size(), 24u);
    EXPECT_EQ(r.out.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // A PNG ends with an IEND chunk of 12 bytes: length, type and checksum, 4 each. Its type
    // therefore starts 8 bytes before the end, and any text after the picture would shift it.
    EXPECT_EQ(r.out.substr(r.out.size() - 8, 4), "IEND") << "nothing follows the picture";
    EXPECT_EQ(r.err, "");
    // The picture and the trace would both go to standard output and mix, so the pair is refused
    // before anything is written.
    qv::test::Run both = run_qv({"bar", "--png", "-", "--trace", "pos", "50"});
    EXPECT_EQ(both.status, 2);
    EXPECT_EQ(both.out, "");
    EXPECT_NE(both.err.find("--png -:"), std::string::npos) << both.err;
}

TEST(QvBar, PngFailureNamesTheReasonAndRemovesNothing) {
    // /dev/full can be opened, but every write to it fails for lack of space, which gives a write
    // error without filling a disk.
    qv::test::Run r = run_qv({"bar", "--png", "/dev/full", "pos", "50"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("cannot write '/dev/full': No space left on device"), std::string::npos) << r.err;
    struct stat st {};
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    // Cleaning up after a failed write must not delete a device the user named, so the path must
    // still be a character device afterwards.
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST(QvDialog, TemplateHeaderAndSevenControls) {
    qv::test::Run r = run_qv({"dialog"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Each entry is searched for by itself, so the order of the blocks is not checked and an entry
    // may stop before a control's remaining lines. The size entry adds up as 253 + 3 zero bytes =
    // 256. In the style lines the named flags account for their bits, and what is left in the low
    // word is printed as the control's own, as 0x00008001 for control 1.
    for (const char *line :
         {"resource: RT_DIALOG 100, 256 bytes, template 253 bytes, then 00 00 00\n",
          "style: 0x80C800C0 WS_POPUP WS_CAPTION WS_SYSMENU DS_MODALFRAME DS_SETFONT\n",
          "controls: 7\n", "position: 17, 36\n", "size: 170, 68\n", "menu: none\n",
          "class: \"bordlg\"\n", "caption: \"Eigenschaften des Fortschrittsbalkens\"\n",
          "font: 8 point \"Helv\"\n",
          "control 1: class \"BorShade\"\n  text: \"\"\n  id: -1\n  position: 5, 14\n  size: 60, 47\n"
          "  style: 0x50008001 WS_CHILD WS_VISIBLE control 0x00008001\n",
          "control 2: class \"Static\" (predefined 0x82)\n  text: \"&ID-Wert:\"\n",
          "control 3: class \"Edit\" (predefined 0x81)\n  text: \"\"\n  id: 101\n",
          "control 4: class \"BorCheck\"\n  text: \"&Textausgabe\"\n  id: 102\n",
          "control 5: class \"BorShade\"\n  text: \"\"\n  id: 103\n  position: 75, 0\n  size: 2, 68\n",
          "control 6: class \"BorBtn\"\n  text: \"O&k\"\n  id: 1\n  position: 82, 24\n",
          "control 7: class \"BorBtn\"\n  text: \"&Abbruch\"\n  id: 2\n  position: 128, 24\n  size: 28, 20\n"
          "  style: 0x50010000 WS_CHILD WS_VISIBLE WS_TABSTOP\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
    EXPECT_EQ(r.out.find("control 8"), std::string::npos);
}

TEST(QvHelp, EveryCommandHasHelp) {
    // The first entry spells out its type because the list's element type is deduced from it; the
    // bare braces after it could not supply one.
    for (std::vector<std::string> args :
         {std::vector<std::string>{"--help"}, {"date", "--help"}, {"date", "jd", "--help"}, {"real48", "--help"}, {"calc", "--help"}, {"bar", "--help"}, {"dialog", "--help"}}) {
        qv::test::Run r = run_qv(args);
        EXPECT_EQ(r.status, 0) << args[0];
        EXPECT_TRUE(r.out.starts_with("usage: qv")) << r.out;
    }
    qv::test::Run v = run_qv({"--version"});
    EXPECT_EQ(v.status, 0);
    // Only the start is compared, so a new version number does not break the test.
    EXPECT_TRUE(v.out.starts_with("qv ")) << v.out;
}

}  // namespace
