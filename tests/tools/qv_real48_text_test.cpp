// qv_real48_text_test.cpp - decimal text of "qv real48" on the edges where
// a conversion through a double goes wrong: decimals within 2^-53 of a
// rounding point, decimals of any length, exponents of any size, and the
// zeros that no decimal reads back as.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_qv.h"

namespace {

using qv::test::run_qv;

struct Case {
    std::vector<std::string> args;
    std::string out;
};

void expect_cases(const std::vector<Case> &cases) {
    for (const Case &c : cases) {
        std::string shown;
        for (const std::string &a : c.args) shown += " " + a.substr(0, 80);
        SCOPED_TRACE("qv" + shown);
        const qv::test::Run r = run_qv(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
}

// Rounded from the decimal digits themselves, not from the nearest double.
TEST(QvReal48Text, EncodeRoundsFromTheDigits) {
    expect_cases({
        // 1 + 2^-40 - 2^-60: below the halfway point between 1 and the next
        // value, so 1 (its nearest double is the halfway point itself).
        {{"real48", "encode", "1.000000000000909493834411190249511491856537759304046630859375"},
         "81 00 00 00 00 00\n"},
        // The halfway point itself goes away from zero.
        {{"real48", "encode", "1.0000000000009094947017729282379150390625"}, "81 01 00 00 00 00\n"},
        {{"real48", "encode", "--", "-1.0000000000009094947017729282379150390625"}, "81 01 00 00 00 80\n"},
        // Halfway plus far less than a double's last place: up.
        {{"real48", "encode", "1.00000000000090949470177292823791503906250000000000000000000000000000001"},
         "81 01 00 00 00 00\n"},
    });
}

TEST(QvReal48Text, DecimalsOfAnyLengthAndExponent) {
    const std::string long_one = "1." + std::string(200, '0');
    const std::string long_tenth = "0." + std::string(5000, '0') + "1e5000";
    expect_cases({
        {{"real48", "encode", long_one}, "81 00 00 00 00 00\n"},
        {{"real48", "encode", long_tenth}, "7D CD CC CC CC 4C\n"},
        {{"real48", "encode", std::string(300, '0') + "10"}, "84 00 00 00 00 20\n"},
        // Below the smallest value, however small: six zero bytes.
        {{"real48", "encode", "1e-999999999999"}, "00 00 00 00 00 00\n"},
        {{"real48", "encode", "1e-99999999999999999999999999"}, "00 00 00 00 00 00\n"},
    });
    // Huge exponents are out of range, not zero or infinity.
    for (const char *t : {"1e999999999999", "1e99999999999999999999999999", "0.1e41"}) {
        const qv::test::Run r = run_qv({"real48", "encode", t});
        EXPECT_EQ(r.status, 2) << t;
        EXPECT_NE(r.err.find("out of range of the 48-bit real"), std::string::npos) << r.err;
    }
}

// Every value whose exponent byte is 0 is zero, but only six zero bytes is
// the zero that "0" encodes to, and the negative zero the one of "-0": the
// others are named.
TEST(QvReal48Text, DecodeNamesTheZeros) {
    expect_cases({
        {{"real48", "decode", "000000000000"}, "0\n"},
        {{"real48", "decode", "000000000080"}, "0 (negative zero)\n"},
        {{"real48", "decode", "00FFFFFFFFFF"}, "0 (zero with fraction bits)\n"},
        {{"real48", "decode", "00 11 22 33 44 55"}, "0 (zero with fraction bits)\n"},
        {{"real48", "encode", "0"}, "00 00 00 00 00 00\n"},
        {{"real48", "encode", "-0"}, "00 00 00 00 00 80\n"},
        {{"real48", "encode", "-0.000e7"}, "00 00 00 00 00 80\n"},
        {{"real48", "encode", "-1e-60"}, "00 00 00 00 00 00\n"},
    });
}

}  // namespace
