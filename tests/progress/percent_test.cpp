// percent_test.cpp - the percentage on 48-bit reals, the bar edge and the
// percentage text, as plain functions.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

#include "progress/bar.h"

namespace {

constexpr int64_t kMax32 = std::numeric_limits<int32_t>::max();
constexpr int64_t kMin32 = std::numeric_limits<int32_t>::min();

struct PercentCase {
    int64_t offset, range;
    int16_t percent;
};

TEST(BarPercentOf, DivideFirstThenMultiplyThenRound) {
    const PercentCase cases[] = {
        {15, 24, 62},  // 62.5 exactly, but 100/24 rounds down in 48 bits
        {21, 280, 7},  // 7.5 exactly, likewise
        {0, 100, 0},
        {37, 100, 37},
        {100, 100, 100},
        {1, 3, 33},
        {2, 3, 67},
        {1, 200, 1},  // halves away from zero
        {3, 200, 2},
        {5, 200, 3},
        {4, 1000, 0},
        {5, 1000, 1},
        {14, 1000, 1},
        {15, 1000, 2},
        {999, 1000, 100},
        {5, 10, 50},
        {-40, -40, 100},  // minimum 50, maximum 10, position 10
        {500000, 1000000, 50},
        {50, 20, 250},  // a position left outside a changed range
        {-5, 100, -5},
    };
    for (const PercentCase &c : cases) {
        EXPECT_EQ(qv::bar::PercentOf(c.offset, c.range), c.percent) << c.offset << " of " << c.range;
    }
}

// Mends: an empty range has the percentage 0; a product beyond the 32-bit
// range is saturated before rounding and the result to 16 bits, instead of
// a runtime error that would end the program; differences beyond 32 bits
// are exact.
TEST(BarPercentOf, EmptyRangeHugeProductsAndWideDifferences) {
    const PercentCase cases[] = {
        {0, 0, 0},
        {50, 0, 0},
        {-7, 0, 0},
        {kMax32, 1, 32767},
        {kMin32, 1, -32768},
        {400, 1, 32767},  // 40000: beyond 16 bits only
        {-400, 1, -32768},
        {327, 1, 32700},
        {kMax32 - kMin32, kMax32 - kMin32, 100},  // range 2^32 - 1
        {-kMin32, kMax32 - kMin32, 50},
        {kMax32 - kMin32, 1, 32767},
    };
    for (const PercentCase &c : cases) {
        EXPECT_EQ(qv::bar::PercentOf(c.offset, c.range), c.percent) << c.offset << " of " << c.range;
    }
}

struct EdgeCase {
    int16_t left, width;
    int64_t offset, range;
    int16_t x;
};

TEST(BarEdge, ProportionalTruncatedTowardZero) {
    const EdgeCase cases[] = {
        {4, 192, 37, 100, 75},
        {4, 192, 100, 100, 196},
        {4, 192, 1, 3, 68},
        {4, 192, 2, 3, 132},
        {4, 192, 1, 200, 4},
        {4, 192, 3, 200, 6},
        {4, 192, 5, 200, 8},
        {4, 192, 15, 24, 124},
        {4, 192, 5, 10, 100},
        {4, 192, -40, -40, 196},
        {4, 192, 500000, 1000000, 100},
        {14, 92, 50, 100, 60},
        {4, 992, 50, 100, 500},
        {4, -2, 50, 100, 3},
        {4, 0, 50, 100, 4},
        {4, 192, -1, 3, -60},
        {4, 192, 50, 20, 484},
    };
    for (const EdgeCase &c : cases) {
        EXPECT_EQ(qv::bar::BarEdge(c.left, c.width, c.offset, c.range), c.x)
            << c.left << "+" << c.width << "*" << c.offset << "/" << c.range;
    }
}

TEST(BarEdge, BeyondTheLimitsKeepsTheLow16BitsOfTheSum) {
    const EdgeCase cases[] = {
        // 192 * (2^31 - 1) = 3 * 2^37 - 192: the low 16 bits of 4 + that are -188.
        {4, 192, kMax32, 1, -188},
        // 192 * -2^31 is a multiple of 2^16.
        {4, 192, kMin32, 1, 4},
        // Range 2^32 - 1 with the position in its middle.
        {4, 192, -kMin32, kMax32 - kMin32, 100},
        // Sum 4 + 32768 wraps to the negative half.
        {4, 32767, 1, 1, static_cast<int16_t>(-32765)},
    };
    for (const EdgeCase &c : cases) {
        EXPECT_EQ(qv::bar::BarEdge(c.left, c.width, c.offset, c.range), c.x)
            << c.left << "+" << c.width << "*" << c.offset << "/" << c.range;
    }
}

TEST(BarPercentText, DecimalThenSpacePercent) {
    const struct {
        int16_t p;
        const char *text;
    } cases[] = {
        {0, "0 %"},
        {37, "37 %"},
        {100, "100 %"},
        {250, "250 %"},
        {-5, "-5 %"},
        {32767, "32767 %"},
        {-32768, "-32768 %"},
        {10, "10 %"},
    };
    for (const auto &c : cases) {
        char text[qv::bar::kPercentTextSize];
        std::memset(text, 'x', sizeof text);
        qv::bar::FormatPercent(c.p, text);
        EXPECT_STREQ(text, c.text);
    }
}

}  // namespace
