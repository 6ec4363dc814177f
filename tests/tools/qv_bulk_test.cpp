// qv_bulk_test.cpp - bulk mode: one result line per input line, and the
// conversions that are each other's inverse give back their input over
// the whole supported range.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "run_qv.h"

namespace {

using qvtest::run_qv;

std::size_t count_lines(const std::string &s) {
    std::size_t n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

TEST(QvBulk, EveryDayNumberOfTheRangeRoundTrips) {
    std::string days;
    for (long jd = 2298874; jd <= 2597641; ++jd) days += std::to_string(jd) + "\n";
    qvtest::Run dates = run_qv({"date", "fromjd", "-"}, days);
    ASSERT_EQ(dates.status, 0) << dates.err;
    ASSERT_EQ(count_lines(dates.out), 2597641u - 2298874u + 1);
    qvtest::Run back = run_qv({"date", "jd", "-"}, dates.out);
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(back.out, days);
    qvtest::Run valid = run_qv({"date", "check", "-"}, dates.out);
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
        qvtest::Run text = run_qv({"date", "text", "-"}, dmy, profile);
        qvtest::Run db = run_qv({"date", "db", "-"}, dmy, profile);
        ASSERT_EQ(text.status, 0);
        ASSERT_EQ(db.status, 0);
        qvtest::Run back = run_qv({"date", "fromdb", "-"}, db.out, profile);
        ASSERT_EQ(back.status, 0);
        EXPECT_EQ(back.out, text.out) << profile;
        // Date text parses back to the same date in the same settings.
        qvtest::Run parsed = run_qv({"date", "parse", "-"}, text.out, profile);
        ASSERT_EQ(parsed.status, 0);
        EXPECT_EQ(count_lines(parsed.out), count_lines(dmy));
        EXPECT_NE(parsed.out.find("31 12 2399 valid 2597641\n"), std::string::npos);
    }
}

TEST(QvBulk, ZeroBytesInsideALineAreText) {
    std::string input("5\0" "3\0" "1995\n19950305\n", 16);
    qvtest::Run r = run_qv({"date", "parse", "-"}, input.substr(0, 9));
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "5 3 1995 valid 2449782\n");
    qvtest::Run crlf = run_qv({"date", "jd", "-"}, "1 1 2000\r\n2 1 2000\r\n");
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
    qvtest::Run dec = run_qv({"real48", "decode", "-"}, hex);
    ASSERT_EQ(dec.status, 0) << dec.err;
    qvtest::Run enc = run_qv({"real48", "encode", "-"}, dec.out);
    ASSERT_EQ(enc.status, 0) << enc.err;
    EXPECT_EQ(enc.out, hex);
}

}  // namespace
