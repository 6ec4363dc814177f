// decimal_test.cpp - decimal text to 48-bit reals and back: tables of
// boundary cases, then the parser against the MPFR reference over random
// decimals and decimals at and next to the rounding points, and the
// formatter's shortest texts (round trip, and no shorter text reads back)
// and fixed digits (within half a unit, halves away from zero).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "data/decimal.h"
#include "tests/data/mpfr_ref.h"

namespace {

namespace mpfr_ref = qv::test::mpfr_ref;
using mpfr_ref::real_of;
using mpfr_ref::word_of;

struct Parsed {
    qv_data_status status;
    uint64_t word;
};

Parsed parse(const std::string &s) {
    qv_real48 r = real_of(0xA5A5A5A5A5A5);  // untouched on a failure
    const qv_data_status st = qv::data::parse(s.data(), s.size(), &r);
    return {st, word_of(r)};
}

std::string shortest(uint64_t w, qv_data_status *st = nullptr) {
    char buf[QV_REAL48_SHORTEST_SIZE];
    std::size_t len = 0;
    const qv_data_status s = qv::data::format(real_of(w), QV_REAL48_SHORTEST, 0, buf, sizeof buf, &len);
    if (st != nullptr) *st = s;
    EXPECT_EQ(std::strlen(buf), len);
    return std::string(buf, len);
}

std::string fixed(uint64_t w, qv_real48_format_mode mode, int digits) {
    char buf[QV_REAL48_FORMAT_SIZE(QV_REAL48_MAX_DIGITS)];
    std::size_t len = 0;
    EXPECT_LE(qv::data::format(real_of(w), mode, digits, buf, QV_REAL48_FORMAT_SIZE(digits), &len),
              QV_DATA_ZERO_FORM);
    return std::string(buf, len);
}

constexpr uint64_t kOne = 0x81, kTen = 0x200000000084, kMax = 0x7FFFFFFFFFFF, kMin = 0x01,
                   kSign = 0x800000000000;

TEST(Parse, Table) {
    const struct {
        const char *text;
        qv_data_status status;
        uint64_t word;
    } cases[] = {
        {"1", QV_DATA_OK, kOne},
        {"10", QV_DATA_OK, kTen},
        {"+10.000", QV_DATA_OK, kTen},
        {"1e1", QV_DATA_OK, kTen},
        {"0.01e3", QV_DATA_OK, kTen},
        {".5", QV_DATA_OK, 0x80},
        {"5.", QV_DATA_OK, 0x83 | uint64_t{0x20} << 40},
        {"-1", QV_DATA_OK, kOne | uint64_t{1} << 47},
        {"0", QV_DATA_OK, 0},
        {"0e999999999999999999999", QV_DATA_OK, 0},
        {"000.000", QV_DATA_OK, 0},
        {"+0", QV_DATA_OK, 0},
        // A zero with a minus is the negative zero, so that its text "-0"
        // reads back as the same six bytes; the status notes the zero form.
        {"-0", QV_DATA_ZERO_FORM, kSign},
        {"-0.000", QV_DATA_ZERO_FORM, kSign},
        {"-.0e-5", QV_DATA_ZERO_FORM, kSign},
        {"-0e999999999999999999999", QV_DATA_ZERO_FORM, kSign},
        // A negative value below the range is six zero bytes, as a positive one.
        {"-1e-60", QV_DATA_UNDERFLOW, 0},
        // 1 + 2^-40 - 2^-60: just below the halfway point, so 1.
        {"1.000000000000909493834411190249511491856537759304046630859375", QV_DATA_OK, kOne},
        // 1 + 2^-40 exactly: halfway, away from zero.
        {"1.0000000000009094947017729282379150390625", QV_DATA_OK, kOne | uint64_t{1} << 8},
        {"-1.0000000000009094947017729282379150390625", QV_DATA_OK,
         kOne | uint64_t{1} << 8 | uint64_t{1} << 47},
        {"170141183460469231731687303715884105727", QV_DATA_RANGE, 0xA5A5A5A5A5A5},  // 2^127 - 1
        {"1e39", QV_DATA_RANGE, 0xA5A5A5A5A5A5},
        {"1e999999999999", QV_DATA_RANGE, 0xA5A5A5A5A5A5},
        {"-1e999999999999999999999999999", QV_DATA_RANGE, 0xA5A5A5A5A5A5},
        {"1e-999999999999", QV_DATA_UNDERFLOW, 0},
        {"-1e-99999999999999999999999999999", QV_DATA_UNDERFLOW, 0},
        {"1e-39", QV_DATA_UNDERFLOW, 0},
        {"2.9387358770557187699218413430556141945466638919302188037718792657e-39", QV_DATA_OK, kMin},
        {"", QV_DATA_SYNTAX, 0xA5A5A5A5A5A5},
        {"+", QV_DATA_SYNTAX, 0xA5A5A5A5A5A5},
        {".", QV_DATA_SYNTAX, 0xA5A5A5A5A5A5},
        {"1e", QV_DATA_SYNTAX, 0xA5A5A5A5A5A5},
        {"1e+", QV_DATA_SYNTAX, 0xA5A5A5A5A5A5},
        {"e5", QV_DATA_SYNTAX, 0xA5A5A5A5A5A5},
        {" 1", QV_DATA_SYNTAX, 0xA5A5A5A5A5A5},
        {"1 ", QV_DATA_SYNTAX, 0xA5A5A5A5A5A5},
        {"1.2.3", QV_DATA_SYNTAX, 0xA5A5A5A5A5A5},
        {"--1", QV_DATA_SYNTAX, 0xA5A5A5A5A5A5},
        {"inf", QV_DATA_SYNTAX, 0xA5A5A5A5A5A5},
        {"nan", QV_DATA_SYNTAX, 0xA5A5A5A5A5A5},
        {"0x10", QV_DATA_SYNTAX, 0xA5A5A5A5A5A5},
    };
    for (const auto &c : cases) {
        const Parsed p = parse(c.text);
        EXPECT_EQ(p.status, c.status) << c.text;
        EXPECT_EQ(p.word, c.word) << c.text;
    }
    // The largest value, and the point halfway above it.
    EXPECT_EQ(parse(mpfr_ref::exact_text(kMax)).word, kMax);
    EXPECT_EQ(parse("1.701411834603e38").word, kMax);
    EXPECT_EQ(parse(mpfr_ref::midpoint_above(kMax)).status, QV_DATA_RANGE);
    // Below the smallest value the binade of 2^-129 rounds: its top half
    // unit (from 2^-128 - 2^-169 on) rounds up to 2^-128, the rest is 0.
    const std::string up = mpfr_ref::exact_double_text(std::ldexp(1.0 - std::ldexp(1.0, -41), -128));
    EXPECT_EQ(parse(up).word, kMin) << up;
    const std::string below = mpfr_ref::exact_double_text(
        std::nextafter(std::ldexp(1.0 - std::ldexp(1.0, -41), -128), 0.0));
    EXPECT_EQ(parse(below).status, QV_DATA_UNDERFLOW) << below;
    EXPECT_EQ(parse(mpfr_ref::exact_double_text(std::ldexp(1.0, -129))).status, QV_DATA_UNDERFLOW);
}

TEST(Parse, DigitsOfAnyLength) {
    // 1 followed by a million zeros and a 1 after the point: still 1.
    std::string t = "1." + std::string(1000000, '0') + "1";
    EXPECT_EQ(parse(t).word, kOne);
    // The halfway point of 1 + 2^-40, then a far-away non-zero digit: up.
    std::string half = "1.0000000000009094947017729282379150390625";
    EXPECT_EQ(parse(half + std::string(5000, '0') + "1").word, kOne | uint64_t{1} << 8);
    // The same point written 300 digits long with leading zeros and an exponent.
    EXPECT_EQ(parse(std::string(300, '0') + "10000000000009094947017729282379150390625e-40").word,
              kOne | uint64_t{1} << 8);
    // Just below the halfway point, written with 250 digits.
    std::string below = "1.0000000000009094947017729282379150390624" + std::string(210, '9');
    EXPECT_EQ(parse(below).word, kOne);
    // A long run of zeros before the digits.
    EXPECT_EQ(parse("0." + std::string(100000, '0') + "1e100001").word, kOne);
}

// Random decimals of 1..60 digits with exponents over the range and past
// both ends, and decimals at, just below and just above the rounding
// points of random values, against the reference.
TEST(Parse, AgainstReference) {
    std::mt19937_64 rng(1302);
    for (int i = 0; i < 30000; ++i) {
        std::string t;
        if (rng() & 1) t += '-';
        const int n = 1 + static_cast<int>(rng() % 60);
        for (int k = 0; k < n; ++k) t += static_cast<char>('0' + rng() % 10);
        const int point = static_cast<int>(rng() % (n + 1));
        if (rng() % 3 == 0) t.insert(t.size() - static_cast<std::size_t>(point), ".");
        t += "e" + std::to_string(static_cast<int>(rng() % 120) - 90);
        const Parsed p = parse(t);
        const mpfr_ref::Result r = mpfr_ref::parse(t);
        ASSERT_EQ(p.status, r.status) << t;
        if (!QV_DATA_FAILED(r.status)) { ASSERT_EQ(p.word, r.word) << t; }
    }
    for (int i = 0; i < 20000; ++i) {
        uint64_t w = rng() & 0x7FFFFFFFFFFF;
        if ((w & 0xFF) == 0 || (w & 0xFF) == 0xFF) w |= 0x10;
        const std::string mid = mpfr_ref::midpoint_above(w);  // d.ddd...e+XX, exact
        const std::size_t e = mid.find('e');
        std::string variants[4] = {mid, mid, mid, mid};
        // Cut to 17 and to 40 significant digits (below the point), and
        // the exact point with a 1 far beyond its last digit.
        variants[1] = mid.substr(0, 18) + mid.substr(e);
        variants[2] = mid.substr(0, 41) + mid.substr(e);
        variants[3] = mid.substr(0, e) + "00000000000000000001" + mid.substr(e);
        for (const std::string &t : variants) {
            const Parsed p = parse(t);
            const mpfr_ref::Result r = mpfr_ref::parse(t);
            ASSERT_EQ(p.status, r.status) << t;
            ASSERT_EQ(p.word, r.word) << t;
        }
        EXPECT_EQ(parse(mid).word, w + 0x100) << mid;  // halfway: away from zero
    }
}

TEST(Format, Table) {
    const struct {
        uint64_t word;
        const char *text;
    } cases[] = {
        {kOne, "1"},
        {kTen, "10"},
        {0x480000000087, "100"},
        {kOne | uint64_t{1} << 47, "-1"},
        {0x80, "0.5"},
        {0x7D | uint64_t{0x4CCCCCCCCD} << 8, "0.1"},
        {0x490FDAA22181, "1.570796326794"},  // the pi/2 constant
        {kMax, "1.701411834603e+38"},
        {kMin, "2.938735877056e-39"},

        {0, "0"},
    };
    for (const auto &c : cases) EXPECT_EQ(shortest(c.word & 0xFFFFFFFFFFFF), c.text) << std::hex << c.word;
    // Texts that are already the shortest come back as they are, in the
    // layout of their size.
    const char *same[] = {"123", "12288", "4311744512", "0.1", "-0.375", "1e-05", "0.0001",
                          "123456789012", "1e+12", "-2.5e+20", "3.14159", "1.5e-30"};
    for (const char *t : same) EXPECT_EQ(shortest(parse(t).word), t);
}

TEST(Format, ZeroForms) {
    const uint64_t forms[] = {uint64_t{1} << 47, 0xFFFFFFFFFF00, 0x000000000100};
    for (uint64_t w : forms) {
        qv_data_status st;
        EXPECT_EQ(shortest(w, &st), "0");
        EXPECT_EQ(st, QV_DATA_ZERO_FORM);
        EXPECT_EQ(fixed(w, QV_REAL48_DECIMALS, 2), "0.00");
        EXPECT_EQ(fixed(w, QV_REAL48_SIGNIFICANT, 3), "0.00");
    }
    qv_data_status st;
    EXPECT_EQ(shortest(0, &st), "0");
    EXPECT_EQ(st, QV_DATA_OK);
}

TEST(Format, FixedTable) {
    // 0.125 is exact: halves go away from zero.
    const uint64_t eighth = 0x7E;
    EXPECT_EQ(fixed(eighth, QV_REAL48_DECIMALS, 2), "0.13");
    EXPECT_EQ(fixed(eighth | uint64_t{1} << 47, QV_REAL48_DECIMALS, 2), "-0.13");
    EXPECT_EQ(fixed(eighth, QV_REAL48_DECIMALS, 0), "0");
    EXPECT_EQ(fixed(eighth | uint64_t{1} << 47, QV_REAL48_DECIMALS, 0), "0");  // no "-0"
    EXPECT_EQ(fixed(0x80, QV_REAL48_DECIMALS, 0), "1");
    EXPECT_EQ(fixed(kTen, QV_REAL48_DECIMALS, 3), "10.000");
    EXPECT_EQ(fixed(kOne, QV_REAL48_SIGNIFICANT, 5), "1.0000");
    EXPECT_EQ(fixed(eighth, QV_REAL48_SIGNIFICANT, 2), "0.13");
    EXPECT_EQ(fixed(kMax, QV_REAL48_SIGNIFICANT, 3), "1.70e+38");
    EXPECT_EQ(fixed(kMax, QV_REAL48_DECIMALS, 1), "170141183460314489226776631181521715200.0");  // 2^127 - 2^87
    // 9.99.. rounding up a decade.
    EXPECT_EQ(fixed(parse("9.9999").word, QV_REAL48_SIGNIFICANT, 3), "10.0");
    // 2^-128 + 2^-167 has 167 digits after the point.
    const std::string exact = fixed(0x101, QV_REAL48_DECIMALS, 170);
    EXPECT_EQ(exact.substr(exact.size() - 3), "000");
    EXPECT_NE(exact[exact.size() - 4], '0');
}

TEST(Format, Buffers) {
    char buf[4];
    std::size_t len = 0;
    EXPECT_EQ(qv::data::format(real_of(kMax), QV_REAL48_SHORTEST, 0, buf, sizeof buf, &len), QV_DATA_SPACE);
    EXPECT_EQ(len, 18u);  // 1.701411834603e+38
    EXPECT_EQ(qv::data::format(real_of(kOne), QV_REAL48_SIGNIFICANT, 0, buf, sizeof buf, &len), QV_DATA_ARGUMENT);
    EXPECT_EQ(qv::data::format(real_of(kOne), QV_REAL48_DECIMALS, QV_REAL48_MAX_DIGITS + 1, buf, sizeof buf, &len),
              QV_DATA_ARGUMENT);
    EXPECT_EQ(qv::data::format(real_of(kOne), static_cast<qv_real48_format_mode>(7), 0, buf, sizeof buf, &len),
              QV_DATA_ARGUMENT);
    // The stated sizes hold the longest texts.
    std::mt19937_64 rng(5);
    for (int i = 0; i < 2000; ++i) {
        const uint64_t w = (rng() & 0xFFFFFFFFFF00) | (i % 2 ? 1 : 0xFF);
        char s[QV_REAL48_SHORTEST_SIZE];
        EXPECT_EQ(qv::data::format(real_of(w), QV_REAL48_SHORTEST, 0, s, sizeof s, &len), QV_DATA_OK);
        std::string big(QV_REAL48_FORMAT_SIZE(QV_REAL48_MAX_DIGITS), '\0');
        for (qv_real48_format_mode m : {QV_REAL48_SIGNIFICANT, QV_REAL48_DECIMALS})
            EXPECT_EQ(qv::data::format(real_of(w), m, QV_REAL48_MAX_DIGITS, big.data(),
                                       QV_REAL48_FORMAT_SIZE(QV_REAL48_MAX_DIGITS), &len),
                      QV_DATA_OK);
    }
}

uint64_t random_word(std::mt19937_64 &rng, int i) {
    uint64_t w = rng() & 0xFFFFFFFFFFFF;
    switch (i % 8) {
    case 0: w = (w & ~uint64_t{0xFF}) | 1; break;     // smallest binade
    case 1: w = (w & ~uint64_t{0xFF}) | 0xFF; break;  // largest binade
    case 2: w &= 0x8000000000FF; break;               // powers of two
    case 3: w |= 0x7FFFFFFFFF00; break;               // all fraction bits
    default: break;
    }
    if ((w & 0xFF) == 0) w |= 0x81;
    return w;
}

// Shortest texts read back as the same bytes (by the parser and by the
// reference), and neither neighbour with one digit fewer does.
TEST(Format, ShortestRoundTripAndMinimal) {
    std::mt19937_64 rng(4811);
    mpfr_t x;
    mpfr_init2(x, 40);
    for (int i = 0; i < 40000; ++i) {
        const uint64_t w = random_word(rng, i);
        const std::string t = shortest(w);
        ASSERT_EQ(parse(t).word, w) << t;
        ASSERT_EQ(mpfr_ref::parse(t).word, w) << t;
        int digits = 0;
        for (char c : t) {
            if (c == 'e') break;
            if (c >= '0' && c <= '9' && (digits > 0 || c != '0')) ++digits;
        }
        // Significant digits: trailing zeros of an integer text do not count.
        std::string mant = t.substr(0, t.find('e'));
        if (mant.find('.') == std::string::npos)
            while (digits > 1 && mant.back() == '0') {
                mant.pop_back();
                --digits;
            }
        if (digits <= 1) continue;
        mpfr_ref::value_of(w, x);
        mpfr_abs(x, x, MPFR_RNDN);
        for (mpfr_rnd_t rnd : {MPFR_RNDD, MPFR_RNDU}) {
            char buf[64];
            mpfr_snprintf(buf, sizeof buf, rnd == MPFR_RNDD ? "%.*RDe" : "%.*RUe", digits - 2, x);
            ASSERT_NE(mpfr_ref::parse(buf).word, w & 0x7FFFFFFFFFFF) << t << " vs " << buf;
        }
    }
    mpfr_clear(x);
}

// Fixed digits: within half a unit of the last digit shown, a tie away
// from zero.
TEST(Format, FixedAgainstReference) {
    std::mt19937_64 rng(77);
    mpfr_t x, y, d, u;
    mpfr_inits2(2000, x, y, d, u, static_cast<mpfr_ptr>(nullptr));
    for (int i = 0; i < 20000; ++i) {
        const uint64_t w = random_word(rng, i);
        const bool decimals = i % 2 == 0;
        const int n = decimals ? static_cast<int>(rng() % 60) : 1 + static_cast<int>(rng() % 40);
        const std::string t = fixed(w, decimals ? QV_REAL48_DECIMALS : QV_REAL48_SIGNIFICANT, n);
        mpfr_ref::value_of(w, x);
        mpfr_strtofr(y, t.c_str(), nullptr, 10, MPFR_RNDN);  // exact at 2000 bits
        long last;                                           // power of ten of the last digit shown
        if (decimals) {
            last = -n;
            const std::size_t dot = t.find('.');
            ASSERT_EQ(n == 0 ? std::string::npos : t.size() - dot - 1,
                      n == 0 ? std::string::npos : static_cast<std::size_t>(n))
                << t;
        } else {
            // Count the digits shown, from the first non-zero one; an
            // integer without a point may end in zeros that only pad.
            const std::size_t e = t.find('e');
            const std::string mant = t.substr(0, e);
            int shown = 0, after_point = -1;
            bool started = false;
            for (char c : mant) {
                if (c == '.') {
                    after_point = 0;
                    continue;
                }
                if (c < '0' || c > '9') continue;
                if (after_point >= 0) ++after_point;
                if (c != '0') started = true;
                if (started) ++shown;
            }
            const long exp10 = e == std::string::npos ? 0 : std::stol(t.substr(e + 1));
            if (after_point < 0) {
                ASSERT_GE(shown, n) << t;
                last = exp10 + shown - n;
            } else {
                last = exp10 - after_point;
                ASSERT_EQ(shown, n) << t;
            }
        }
        // Scaled so that the last digit is the units: x exactly, the text
        // (rounded from its near-exact reading) as the integer it is.
        mpfr_set_ui(u, 10, MPFR_RNDN);
        mpfr_pow_si(u, u, last < 0 ? -last : last, MPFR_RNDN);  // exact
        if (last < 0) {
            mpfr_mul(x, x, u, MPFR_RNDN);
            mpfr_mul(y, y, u, MPFR_RNDN);
            mpfr_rint(y, y, MPFR_RNDN);
            mpfr_set_ui(u, 1, MPFR_RNDN);
        }
        mpfr_sub(d, y, x, MPFR_RNDN);
        mpfr_abs(d, d, MPFR_RNDN);
        mpfr_div_2ui(u, u, 1, MPFR_RNDN);  // half a unit of the last digit
        const int c = mpfr_cmp(d, u);
        ASSERT_LE(c, 0) << t;
        if (c == 0) { ASSERT_GT(mpfr_cmpabs(y, x), 0) << t; }
    }
    mpfr_clears(x, y, d, u, static_cast<mpfr_ptr>(nullptr));
}

}  // namespace
