// qv_bulk_test.cpp - bulk mode: one result line per input line, and the
// conversions that are each other's inverse give back their input over
// the whole supported range.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "run_qv.h"

namespace {

using qv::test::run_qv;

std::size_t count_lines(const std::string &s) {
    std::size_t n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

TEST(QvBulk, EveryDayNumberOfTheRangeRoundTrips) {
    std::string days;
    for (long jd = 2298874; jd <= 2597641; ++jd) days += std::to_string(jd) + "\n";
    qv::test::Run dates = run_qv({"date", "fromjd", "-"}, days);
    ASSERT_EQ(dates.status, 0) << dates.err;
    ASSERT_EQ(count_lines(dates.out), 2597641u - 2298874u + 1);
    qv::test::Run back = run_qv({"date", "jd", "-"}, dates.out);
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(back.out, days);
    qv::test::Run valid = run_qv({"date", "check", "-"}, dates.out);
    ASSERT_EQ(valid.status, 0);
    EXPECT_EQ(valid.out.find("invalid"), std::string::npos);
}

TEST(QvBulk, DatabaseFormBackToDateTextEqualsDateText) {
    // Every day of a few years, in each of the three orders.
    std::string dmy;
    for (int y : {1582, 1900, 1999, 2000, 2024, 2399})
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 31; ++d)
                dmy += std::to_string(d) + " " + std::to_string(m) + " " + std::to_string(y) + "\n";
    for (const char *profile : {"", "[intl]\nsShortDate=M/d/yy\n", "[intl]\nsShortDate=yyyy-MM-dd\n"}) {
        qv::test::Run text = run_qv({"date", "text", "-"}, dmy, profile);
        qv::test::Run db = run_qv({"date", "db", "-"}, dmy, profile);
        ASSERT_EQ(text.status, 0);
        ASSERT_EQ(db.status, 0);
        qv::test::Run back = run_qv({"date", "fromdb", "-"}, db.out, profile);
        ASSERT_EQ(back.status, 0);
        EXPECT_EQ(back.out, text.out) << profile;
        // Date text parses back to the same date in the same settings.
        qv::test::Run parsed = run_qv({"date", "parse", "-"}, text.out, profile);
        ASSERT_EQ(parsed.status, 0);
        EXPECT_EQ(count_lines(parsed.out), count_lines(dmy));
        EXPECT_NE(parsed.out.find("31 12 2399 valid 2597641\n"), std::string::npos);
    }
}

TEST(QvBulk, ZeroBytesInsideALineAreText) {
    std::string input(
        "5\0"
        "3\0"
        "1995\n19950305\n",
        16);
    qv::test::Run r = run_qv({"date", "parse", "-"}, input.substr(0, 9));
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "5 3 1995 valid 2449782\n");
    qv::test::Run crlf = run_qv({"date", "jd", "-"}, "1 1 2000\r\n2 1 2000\r\n");
    EXPECT_EQ(crlf.out, "2451545\n2451546\n");
}

TEST(QvBulk, RealsDecodeToTextThatEncodesBackToTheSameBytes) {
    std::mt19937_64 rng(48);
    std::string hex;
    char buf[32];
    for (int i = 0; i < 20000; ++i) {
        uint64_t v = rng();
        unsigned char b[6];
        for (int k = 0; k < 6; ++k) b[k] = static_cast<unsigned char>(v >> (8 * k));
        if (b[0] == 0) b[0] = 1;  // zero bytes decode to 0, which encodes to all zeros
        std::snprintf(buf, sizeof buf, "%02X %02X %02X %02X %02X %02X\n", b[0], b[1], b[2], b[3], b[4], b[5]);
        hex += buf;
    }
    qv::test::Run dec = run_qv({"real48", "decode", "-"}, hex);
    ASSERT_EQ(dec.status, 0) << dec.err;
    qv::test::Run enc = run_qv({"real48", "encode", "-"}, dec.out);
    ASSERT_EQ(enc.status, 0) << enc.err;
    EXPECT_EQ(enc.out, hex);
}

// The usual line layouts take a fast path; the same values in a layout it
// leaves alone (tabs, a leading blank, operands on the command line) take
// the strict one. Both must give the same bytes, at the edges of the fast
// scanners too (field widths 1 to 5, lines of 15 and 16 bytes, values
// that do not fit, leading zeros).
TEST(QvBulk, FastAndStrictPathsAgree) {
    std::mt19937 rng(1995);
    std::string spaced, tabbed;
    auto add = [&](const std::string &d, const std::string &m, const std::string &y) {
        spaced += d + " " + m + " " + y + "\n";
        tabbed += d + "\t" + m + "\t" + y + "\n";
    };
    for (int i = 0; i < 20000; ++i)
        add(std::to_string(rng() % 32), std::to_string(rng() % 14), std::to_string(1500 + rng() % 1000));
    const char *edges[] = {"0", "00", "0005", "9", "31", "9999", "12345", "32767", "00001"};
    for (const char *d : edges)
        for (const char *m : edges)
            for (const char *y : {"1995", "0", "9999", "12345", "2000"}) add(d, m, y);
    // Around the 16 bytes the fast reader looks at: a line end in the last
    // of them or past them, a blank or a carriage return before it.
    const char *odd[][2] = {{"1234 1234 1234\n", "1234\t1234\t1234\n"},
                            {"1234 1234 12345\n", "1234\t1234\t12345\n"},
                            {"12345 1234 1234\n", "12345\t1234\t1234\n"},
                            {"5 3 1995 \n", "5\t3\t1995\t\n"},
                            {"5 3 1995\r\n", "5\t3\t1995\r\n"},
                            {"5 3 1995 \r\n", "5\t3\t1995\t\r\n"}};
    for (const auto &o : odd) {
        spaced += o[0];
        tabbed += o[1];
    }
    qv::test::Run fast = run_qv({"date", "jd", "-"}, spaced);
    qv::test::Run strict = run_qv({"date", "jd", "-"}, tabbed);
    ASSERT_EQ(strict.status, 0) << strict.err;
    EXPECT_EQ(fast.status, 0) << fast.err;
    EXPECT_EQ(fast.out, strict.out);

    std::string plain, indented;
    for (const char *n : {"0", "1", "2298873", "2298874", "2451545", "2597641", "2597642", "99999999",
                          "00002451545", "123456789", "2147483647"}) {
        plain += std::string(n) + "\n";
        indented += std::string(" ") + n + "\n";
    }
    for (int i = 0; i < 20000; ++i) {
        std::string n = std::to_string(2298000 + rng() % 300000);
        plain += n + "\n";
        indented += " " + n + "\n";
    }
    // Seven-digit lines are read four at a time: a line of another width
    // at each place of a group, and groups that end just before it.
    for (int at = 0; at < 9; ++at)
        for (const char *odd : {"245154", "24515450", "0002451", "2451545\r"}) {
            for (int k = 0; k < 9; ++k) {
                const std::string n = k == at ? odd : std::to_string(2451545 + 977 * k + at);
                plain += n + "\n";
                indented += " " + n + "\n";
            }
        }
    // The last profile's separator is a digit, which the text's fields must
    // not be taken for.
    for (const char *profile : {"", "[intl]\nsShortDate=yyyy-M-d\n", "[intl]\nsShortDate=ddMMyyyy\n",
                                "[intl]\nsShortDate=M/d/yy\n", "[intl]\nsShortDate=d1m1y\n"})
        for (const char *max : {"--max=255", "--max=3", "--max=-1", "--max=300", "--max=10", "--max=9"}) {
            qv::test::Run text_fast = run_qv({"date", "jdtext", max, "-"}, plain, profile);
            qv::test::Run text_strict = run_qv({"date", "jdtext", max, "-"}, indented, profile);
            ASSERT_EQ(text_strict.status, 0) << text_strict.err;
            EXPECT_EQ(text_fast.status, 0);
            EXPECT_EQ(text_fast.out, text_strict.out) << max;
        }
    qv::test::Run fields_fast = run_qv({"date", "fromjd", "-"}, plain);
    qv::test::Run fields_strict = run_qv({"date", "fromjd", "-"}, indented);
    ASSERT_EQ(fields_strict.status, 0) << fields_strict.err;
    EXPECT_EQ(fields_fast.status, 0);
    EXPECT_EQ(fields_fast.out, fields_strict.out);

    // Typed texts: bulk against one command-line operand each.
    const char *texts[] = {"5.3.1995", "05.03.95", "1/1/2000", "31.4.1995", "5.3.", "x", "1993-02-01",
                           "65541.3.1995", "-1.2.1993", "9999999999.1.2000", "1 2 3 4", "00000000005.1.1",
                           "29.2.1900", "12.12.12 trailing text that runs past sixteen bytes",
                           "\x01\x02.3.4", "1.1.-5", "0.0.1000", "99.99.9999", "100.5.1999",
                           "5.100.1999", "5.5.999", "5.3.32768", "9.10.2399"};
    std::string lines, expected;
    for (const char *t : texts) {
        lines += std::string(t) + "\n";
        qv::test::Run one = run_qv({"date", "parse", t});
        ASSERT_EQ(one.status, 0) << t;
        expected += one.out;
    }
    qv::test::Run bulk = run_qv({"date", "parse", "-"}, lines);
    EXPECT_EQ(bulk.status, 0) << bulk.err;
    EXPECT_EQ(bulk.out, expected);

    // Typed dates of up to 15 characters are read in batches, longer ones
    // one at a time; text after the third number changes nothing, so
    // padding each line past 15 characters must give the same lines.
    std::string typed, padded;
    const char *forms[] = {"%d.%d.%d", "%02d.%02d.%02d", "%d/%d/%d", "%02d.%02d.%d", "%d-%d-%d"};
    for (int i = 0; i < 20000; ++i) {
        const int d = 1 + static_cast<int>(rng() % 31), m = 1 + static_cast<int>(rng() % 12);
        const int y = i % 5 == 1 ? static_cast<int>(rng() % 100) : 1582 + static_cast<int>(rng() % 818);
        char text[40];
        std::snprintf(text, sizeof text, forms[i % 5], d, m, y);
        typed += std::string(text) + "\n";
        padded += std::string(text) + " .................\n";
    }
    for (const char *profile : {"", "[intl]\nsShortDate=M/d/yy\n", "[intl]\nsShortDate=yyyy-MM-dd\n"}) {
        qv::test::Run short_lines = run_qv({"date", "parse", "-"}, typed, profile);
        qv::test::Run long_lines = run_qv({"date", "parse", "-"}, padded, profile);
        ASSERT_EQ(long_lines.status, 0) << long_lines.err;
        EXPECT_EQ(short_lines.status, 0);
        EXPECT_EQ(short_lines.out, long_lines.out) << profile;
    }
}

// Lines that cross the reader's blocks, a last line without its end, and a
// line longer than a whole block between good ones.
TEST(QvBulk, LinesAcrossBlocks) {
    std::string input, expected;
    std::mt19937 rng(7);
    for (int i = 0; i < 150000; ++i) {
        std::string pad(rng() % 9, ' ');  // blanks around the fields: the strict path
        input += pad + "1 1 2000" + (i % 3 == 0 ? pad : "") + "\n";
        expected += "2451545\n";
    }
    input += "2 1 2000";  // no '\n'
    expected += "2451546\n";
    qv::test::Run r = run_qv({"date", "jd", "-"}, input);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected);

    std::string huge = "1 1 2000\n" + std::string(3 << 20, '7') + "\n2 1 2000\n";
    qv::test::Run k = run_qv({"date", "jd", "--keep-going", "-"}, huge);
    EXPECT_EQ(k.status, 1);
    EXPECT_EQ(k.out, "2451545\n\n2451546\n");
    EXPECT_NE(k.err.find("line 2: line longer than 4096 bytes"), std::string::npos) << k.err;
}

}  // namespace
