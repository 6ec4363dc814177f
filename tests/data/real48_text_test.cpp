// real48_text_test.cpp - the record converter's decimal text of six-byte
// reals in place: the fast shortest path against the exact one over random
// values, short fractions, range ends and values whose interval ends fall
// on exact decimals, its layouts, and the parsing of its texts.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <qv/qvdata.h>

#include "data/real48_number.h"
#include "data/real48_text.h"

namespace qd = qv::data;

namespace {

TEST(RealText, ShortestReadsBackAndFastAgreesWithSlow) {
    std::mt19937_64 rng(48);
    int undecided = 0;
    const int kCount = 300000;
    for (int i = 0; i < kCount; ++i) {
        uint8_t b[6];
        uint64_t bits = rng();
        for (int k = 0; k < 6; ++k) b[k] = static_cast<uint8_t>(bits >> (8 * k));
        if (i % 7 == 0) b[1] = b[2] = b[3] = 0;                              // short fractions: few digits
        if (i % 11 == 0) b[0] = static_cast<uint8_t>(i % 3 == 0 ? 1 : 255);  // range ends
        if (i % 13 == 0) b[1] = b[2] = b[3] = b[4] = 0, b[5] &= 0x80;        // powers of two
        if (b[0] == 0) b[0] = 129;
        char fast[qd::kRealTextMax], slow[qd::kRealTextMax];
        std::size_t nf = 0;
        std::size_t ns = qd::format_real_slow(b, slow);
        if (qd::format_real_fast(b, fast, &nf)) {
            ASSERT_EQ(std::string(fast, nf), std::string(slow, ns));
        } else {
            ++undecided;
        }
        uint8_t back[6];
        ASSERT_EQ(qd::parse_real(std::string_view(slow, ns), back), qd::ParseStatus::Ok) << slow;
        ASSERT_EQ(std::memcmp(back, b, 6), 0) << std::string(slow, ns);
    }
    EXPECT_LT(undecided, kCount / 20);  // the slow path stays rare
}

// Values whose interval ends or halfway points fall on exact decimals:
// short mantissas (low bits zero) over every exponent, and magnitudes
// around 2^36..2^50 where the ends are whole numbers. The fast path
// decides all of them but the smallest real, and agrees with libqvdata.
TEST(RealText, ExactEndsAndHalfwayValuesAgreeWithSlow) {
    std::mt19937_64 rng(4813);
    int undecided = 0;
    for (int i = 0; i < 200000; ++i) {
        uint64_t bits = rng();
        uint64_t f = bits & ((uint64_t{1} << 39) - 1);
        f &= ~((uint64_t{1} << (bits >> 40) % 40) - 1);
        uint8_t b[6];
        b[0] = static_cast<uint8_t>(i % 2 ? 1 + (bits >> 48) % 255 : 129 + 36 + (bits >> 48) % 15);
        for (int k = 0; k < 5; ++k) b[1 + k] = static_cast<uint8_t>(f >> (8 * k));
        b[5] |= static_cast<uint8_t>((bits >> 63) << 7);
        char fast[qd::kRealTextMax], slow[qd::kRealTextMax];
        std::size_t nf = 0;
        std::size_t ns = qd::format_real_slow(b, slow);
        if (!qd::format_real_fast(b, fast, &nf)) {
            EXPECT_TRUE(b[0] == 1 && f == 0) << std::string(slow, ns);
            ++undecided;
            continue;
        }
        ASSERT_EQ(std::string(fast, nf), std::string(slow, ns));
    }
    EXPECT_LT(undecided, 1000);
}

// Every exponent byte, both signs, the powers of two (whose lower gap is
// half the upper one), the fractions next to them and next to the top of
// the binade, and a few random ones: the fast path decides every value,
// gives the exact path's text, and the text reads back as the same bytes.
// This meets every power of ten the fast path scales by, in both its
// exact (k <= 0) and rounded (k > 0) forms.
TEST(RealText, FastPathDecidesEveryExponent) {
    std::mt19937_64 rng(255);
    const uint64_t mask = (uint64_t{1} << 39) - 1;
    for (int e = 1; e <= 255; ++e) {
        std::vector<uint64_t> fractions = {0, 1, 2, 3, mask, mask - 1, uint64_t{1} << 38, (uint64_t{1} << 38) - 1};
        for (int i = 0; i < 24; ++i) fractions.push_back(rng() & mask);
        for (uint64_t f : fractions) {
            for (uint64_t sign : {uint64_t{0}, uint64_t{1} << 47}) {
                const uint64_t w = sign | f << 8 | static_cast<uint64_t>(e);
                uint8_t b[6];
                for (int k = 0; k < 6; ++k) b[k] = static_cast<uint8_t>(w >> (8 * k));
                char fast[qd::kRealTextMax], exact[qd::kRealTextMax];
                std::size_t nf = 0;
                ASSERT_TRUE(qd::format_real_fast(b, fast, &nf)) << std::hex << w;
                const std::size_t ne = qd::format_real_slow(b, exact);
                ASSERT_EQ(std::string(fast, nf), std::string(exact, ne)) << std::hex << w;
                uint8_t back[6];
                ASSERT_EQ(qd::parse_real(std::string_view(fast, nf), back), qd::ParseStatus::Ok);
                ASSERT_EQ(std::memcmp(back, b, 6), 0) << std::string(fast, nf);
            }
        }
    }
}

TEST(RealText, FormsAndParsing) {
    struct Case {
        double v;
        const char *text;
    } cases[] = {
        {10, "10"},
        {0.1, "0.1"},
        {-250, "-250"},
        {1e11, "100000000000"},
        {1e12, "1e+12"},
        {1234567890123.4, "1.234567890124e+12"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {1.5e20, "1.5e+20"},
        {0.00015, "0.00015"},
        {2.5e-7, "2.5e-07"},
        {999999, "999999"},
        {9.99, "9.99"},
        {1.0 / 3, "0.3333333333335"},
    };
    for (const Case &c : cases) {
        qv_real48 r;
        ASSERT_EQ(qd::from_double(c.v, &r), QV_DATA_OK);
        char out[qd::kRealTextMax];
        EXPECT_EQ(std::string(out, qd::format_real(r.b, out)), c.text);
    }
    uint8_t b[6];
    const uint8_t neg_zero[6] = {0, 0, 0, 0, 0, 0x80};
    EXPECT_EQ(qd::parse_real("-0", b), qd::ParseStatus::Ok);
    EXPECT_EQ(std::memcmp(b, neg_zero, 6), 0);
    char out[qd::kRealTextMax];
    EXPECT_EQ(std::string(out, qd::format_real(neg_zero, out)), "-0");
    EXPECT_EQ(qd::parse_real("-1e-60", b), qd::ParseStatus::Ok);
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(qd::parse_real("1.7e38", b), qd::ParseStatus::Ok);
    EXPECT_EQ(qd::parse_real("1.8e38", b), qd::ParseStatus::OutOfRange);
    EXPECT_EQ(qd::parse_real("1e999", b), qd::ParseStatus::OutOfRange);
    for (const char *s : {"", "-", ".", "1e", "1x", "0x10", "inf", "nan", " 1", "1 "})
        EXPECT_EQ(qd::parse_real(s, b), qd::ParseStatus::NotANumber) << s;
}

}  // namespace
