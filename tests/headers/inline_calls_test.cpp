// inline_calls_test.cpp - the inline call forms of <qv/qvcalc.h> (the
// macros LOG(x) .. ARCCOT(x), which pass each argument as a 64-bit word)
// give what the plain declarations give, from C and from C++: the same six
// bytes and the same error flag over seeded arguments in each function's
// domain, its domain errors and zeros of every form. The functions read
// only the low 48 bits of the word (a caller passing a qv_real48 leaves the
// upper 16 undefined), and the name alone is the library's function.
#include <qv/qvcalc.h>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "inline_calls.h"

namespace {

using Unary = qv_real48 (*)(qv_real48);

// The plain declarations, by address.
const Unary kPlain[QV_TEST_FUNCTIONS] = {&LOG, nullptr, &SINH, &COSH, &TANH, &ARCTANH,
                                         &TAN, &COT, &ARCSIN, &ARCCOS, &ARCCOT};
const char *const kName[QV_TEST_FUNCTIONS] = {"LOG", "POWER", "SINH", "COSH", "TANH", "ARCTANH",
                                              "TAN", "COT", "ARCSIN", "ARCCOS", "ARCCOT"};

// The word declarations, with junk in the upper 16 bits of each argument.
uint64_t word_call(int f, uint64_t x, uint64_t y) {
    switch (f) {
    case QV_TEST_LOG: return qv_calc_word_LOG(x);
    case QV_TEST_POWER: return qv_calc_word_POWER(x, y);
    case QV_TEST_SINH: return qv_calc_word_SINH(x);
    case QV_TEST_COSH: return qv_calc_word_COSH(x);
    case QV_TEST_TANH: return qv_calc_word_TANH(x);
    case QV_TEST_ARCTANH: return qv_calc_word_ARCTANH(x);
    case QV_TEST_TAN: return qv_calc_word_TAN(x);
    case QV_TEST_COT: return qv_calc_word_COT(x);
    case QV_TEST_ARCSIN: return qv_calc_word_ARCSIN(x);
    case QV_TEST_ARCCOS: return qv_calc_word_ARCCOS(x);
    default: return qv_calc_word_ARCCOT(x);
    }
}

uint64_t next(uint64_t &s) {  // splitmix64
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Random fraction and sign, exponent byte in [lo, hi].
qv_real48 random_real(uint64_t &s, int lo, int hi) {
    uint64_t v = next(s);
    qv_real48 r;
    std::memcpy(r.b, &v, 6);
    r.b[0] = static_cast<uint8_t>(lo + static_cast<int>(next(s) % static_cast<uint64_t>(hi - lo + 1)));
    return r;
}

// Exponent bytes each function takes without a runtime error: SINH and
// COSH below 64, TANH below 32, COT's reciprocal inside the range, POWER's
// result within 2^+-64; every other one over the whole format.
struct Domain {
    int lo, hi;
};
const Domain kDomain[QV_TEST_FUNCTIONS] = {{0, 255}, {0x79, 0x89}, {0, 0x86}, {0, 0x86}, {0, 0x85}, {0, 255}, {0, 255}, {0x03, 255}, {0, 255}, {0, 255}, {0, 255}};
const Domain kPowerExponent = {0, 0x83};

std::string hex(qv_real48 x) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02X %02X %02X %02X %02X %02X", x.b[0], x.b[1], x.b[2], x.b[3], x.b[4],
                  x.b[5]);
    return buf;
}

uint64_t word_of(qv_real48 x) {
    uint64_t w = 0;
    std::memcpy(&w, x.b, 6);
    return w;
}

// One call through each form, the flag cleared before each; every form must
// match the plain one.
void check_one(int f, qv_real48 x, qv_real48 y, uint64_t junk) {
    SETLAUFZEITFEHLER(0);
    const qv_real48 plain = f == QV_TEST_POWER ? (POWER)(x, y) : kPlain[f](x);
    const int16_t plain_flag = LAUFZEITFEHLER();
    SETLAUFZEITFEHLER(0);
    const qv_real48 c = inline_call_c(f, x, y);
    const int16_t c_flag = LAUFZEITFEHLER();
    SETLAUFZEITFEHLER(0);
    const qv_real48 cxx = inline_call_cxx(f, x, y);
    const int16_t cxx_flag = LAUFZEITFEHLER();
    SETLAUFZEITFEHLER(0);
    const uint64_t w = word_call(f, word_of(x) | junk << 48, word_of(y) | (junk ^ 0xFFFF) << 48);
    const int16_t w_flag = LAUFZEITFEHLER();
    SETLAUFZEITFEHLER(0);
    qv_real48 word;
    std::memcpy(word.b, &w, 6);
    const std::string expected = hex(plain) + " flag " + std::to_string(plain_flag);
    const std::string where = std::string(kName[f]) + "(" + hex(x) + (f == QV_TEST_POWER ? ", " + hex(y) : "") + ")";
    ASSERT_EQ(hex(c) + " flag " + std::to_string(c_flag), expected) << where << " from C";
    ASSERT_EQ(hex(cxx) + " flag " + std::to_string(cxx_flag), expected) << where << " from C++";
    ASSERT_EQ(hex(word) + " flag " + std::to_string(w_flag), expected) << where << " as a word";
}

TEST(InlineCalls, SameResultsAndFlagsAsThePlainCalls) {
    const qv_real48 specials[] = {
        {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},  // zero
        {{0x00, 0x00, 0x00, 0x00, 0x00, 0x80}},  // negative zero
        {{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},  // a zero with fraction bits
        {{0x81, 0x00, 0x00, 0x00, 0x00, 0x00}},  // 1
        {{0x81, 0x00, 0x00, 0x00, 0x00, 0x80}},  // -1 (domain errors of LOG, POWER with a fraction)
        {{0x82, 0x00, 0x00, 0x00, 0x00, 0x80}},  // -2 (ARCSIN, ARCCOS, ARCTANH outside)
        {{0x84, 0x00, 0x00, 0x00, 0x00, 0x20}},  // 10
        {{0x81, 0x21, 0xA2, 0xDA, 0x0F, 0x49}},  // pi/2
    };
    const qv_real48 half{{0x80, 0x00, 0x00, 0x00, 0x00, 0x00}};
    uint64_t s = 20261221;
    for (int f = 0; f < QV_TEST_FUNCTIONS; ++f) {
        for (qv_real48 x : specials) {
            // POWER of a zero with its sign bit set takes the negative
            // path to the logarithm of 0, which ends the program (207).
            if (f == QV_TEST_POWER && x.b[0] == 0 && x.b[5] != 0)
                continue;
            for (qv_real48 y : {specials[0], specials[3], half, specials[4]}) check_one(f, x, y, 0xFFFF);
        }
        const Domain d = kDomain[f];
        for (int i = 0; i < 20000; ++i) {
            qv_real48 x = random_real(s, d.lo, d.hi);
            qv_real48 y = random_real(s, kPowerExponent.lo, kPowerExponent.hi);
            check_one(f, x, y, next(s) & 0xFFFF);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

// With a brace-initialised argument (commas inside the braces) the macros
// still take one argument each.
TEST(InlineCalls, BracedArguments) {
    const qv_real48 one = LOG(qv_real48{{0x84, 0x00, 0x00, 0x00, 0x00, 0x20}});
    EXPECT_EQ(hex(one), "81 00 00 00 00 00");
    const qv_real48 ten{{0x84, 0, 0, 0, 0, 0x20}};
    const qv_real48 two{{0x82, 0, 0, 0, 0, 0}};
    EXPECT_EQ(hex(POWER(qv_real48{{0x84, 0, 0, 0, 0, 0x20}}, qv_real48{{0x82, 0, 0, 0, 0, 0}})),
              hex((POWER)(ten, two)));
}

// The name alone is the library's own function, as the loader finds it.
TEST(InlineCalls, TheNameAloneIsTheLibrarysFunction) {
    EXPECT_EQ(reinterpret_cast<void *>(&LOG), dlsym(RTLD_DEFAULT, "LOG"));
    EXPECT_EQ(reinterpret_cast<void *>(&POWER), dlsym(RTLD_DEFAULT, "POWER"));
    EXPECT_EQ(reinterpret_cast<void *>(&ARCCOT), dlsym(RTLD_DEFAULT, "ARCCOT"));
    EXPECT_EQ(reinterpret_cast<void *>(&qv_calc_word_LOG), dlsym(RTLD_DEFAULT, "LOG"));
}

}  // namespace
