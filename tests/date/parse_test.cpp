// parse_test.cpp - GETDATUM, GETTMJ and MAKEJDS: number scans, the order of
// the fields, the two-digit-year rule, and which failures leave the
// caller's variables untouched.

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "date/calendar.h"
#include "date/date_text.h"
#include "date/parse.h"
#include "date/scan_lead.h"
#include "date/scan_three.h"
#include "guarded_text.h"
#include "short_text.h"

using namespace qv::date;

namespace {
constexpr date_settings kDmy{1, '.'};
constexpr date_settings kMdy{0, '/'};
constexpr date_settings kYmd{2, '-'};
constexpr int16_t kUntouched = -7777;
}  // namespace

TEST(DateParse, GetDatumDefaultOrder) {
    struct Case {
        const char *text;
        bool ok;
        bool written;
        int16_t d, m, y;
    };
    const Case cases[] = {
        {"5.3.1995", true, true, 5, 3, 1995},
        {"05.03.1995", true, true, 5, 3, 1995},
        {"5/3/95", true, true, 5, 3, 1995},
        {"5-3-95", true, true, 5, 3, 1995},
        {"5 3 95", true, true, 5, 3, 1995},
        {"x5.y3.z1995", true, true, 5, 3, 1995},
        {"5.3.95", true, true, 5, 3, 1995},
        {"5.3.05", true, true, 5, 3, 2005},
        {"5.3.0", true, true, 5, 3, 2000},
        {"5.3.79", true, true, 5, 3, 2079},
        {"5.3.80", true, true, 5, 3, 1980},
        {"5.3.99", true, true, 5, 3, 1999},
        {"5.3.100", false, true, 5, 3, 100},
        {"5.3.123", false, true, 5, 3, 123},
        {"31.4.1995", false, true, 31, 4, 1995},
        {"29.2.2000", true, true, 29, 2, 2000},
        {"29.2.1900", false, true, 29, 2, 1900},
        {"1.1.1582", true, true, 1, 1, 1582},
        {"31.12.2399", true, true, 31, 12, 2399},
        {"31.12.1581", false, true, 31, 12, 1581},
        {"1.1.2400", false, true, 1, 1, 2400},
        {"5.3.1995 and more text 77", true, true, 5, 3, 1995},
        {"1.2.1993.5", true, true, 1, 2, 1993},
        {"-1.2.1993", true, true, 1, 2, 1993},
        {"+1.+2.+1993", true, true, 1, 2, 1993},
        {"1993-02-01", false, true, 1993, 2, 2001},
        {"00000000005.3.1995", false, true, 0, 3, 1995},    // 11th digit dropped
        {"12345678901.3.1995", false, true, 722, 3, 1995},  // low 16 bits of 1234567890
        {"65541.3.1995", true, true, 5, 3, 1995},
        {"40000.3.1995", false, true, -25536, 3, 1995},
        {"2147483647.3.1995", false, true, -1, 3, 1995},  // the largest accepted
        {"1.1.65535", true, true, 1, 1, 1999},            // -1, widened by 2000
        {"1.1.65536", true, true, 1, 1, 2000},
        {"\xB9.\xB2.5.3.1995", true, true, 5, 3, 1995},  // only 0..9 are digits
        {"5.3.", false, false, 0, 0, 0},
        {"", false, false, 0, 0, 0},
        {"19930201", false, false, 0, 0, 0},
        {"...", false, false, 0, 0, 0},
        {"9999999999.3.1995", false, false, 0, 0, 0},  // above 2147483647
        {"2147483648.3.1995", false, false, 0, 0, 0},
        {"1.2.99999999990000", false, false, 0, 0, 0},  // third scan fails
    };
    for (const Case &c : cases) {
        const qv_short_string text = short_string(c.text);
        int16_t d = kUntouched, m = kUntouched, y = kUntouched;
        EXPECT_EQ(GETDATUM(kDmy, &text, &d, &m, &y), c.ok) << '"' << c.text << '"';
        if (c.written) {
            EXPECT_EQ(d, c.d) << '"' << c.text << '"';
            EXPECT_EQ(m, c.m) << '"' << c.text << '"';
            EXPECT_EQ(y, c.y) << '"' << c.text << '"';
        } else {
            EXPECT_EQ(d, kUntouched) << '"' << c.text << '"';
            EXPECT_EQ(m, kUntouched) << '"' << c.text << '"';
            EXPECT_EQ(y, kUntouched) << '"' << c.text << '"';
        }
        EXPECT_EQ(MAKEJDS(kDmy, &text), c.ok ? DATE_JD(c.d, c.m, c.y) : 0) << '"' << c.text << '"';
    }
}

TEST(DateParse, GetDatumOtherOrders) {
    struct Case {
        date_settings s;
        const char *text;
        int16_t d, m, y;
    };
    const Case cases[] = {
        {kMdy, "3/5/95", 5, 3, 1995},
        {kYmd, "95-3-5", 5, 3, 1995},
        {kYmd, "1995-03-05", 5, 3, 1995},
        {date_settings{9, '/'}, "3/5/1995", 5, 3, 1995},  // any other order reads as 0
    };
    for (const Case &c : cases) {
        const qv_short_string text = short_string(c.text);
        int16_t d = kUntouched, m = kUntouched, y = kUntouched;
        EXPECT_TRUE(GETDATUM(c.s, &text, &d, &m, &y)) << c.text;
        EXPECT_EQ(d, c.d);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(y, c.y);
    }
}

TEST(DateParse, GetTmjAssignsAndWidensTheYear) {
    struct Case {
        date_settings s;
        int16_t a, b, c, d, m, y;
    };
    const Case cases[] = {
        {kDmy, 1, 2, 1995, 1, 2, 1995},
        {kMdy, 1, 2, 1995, 2, 1, 1995},
        {kYmd, 1995, 2, 1, 1, 2, 1995},
        {date_settings{3, 0}, 1, 2, 1995, 2, 1, 1995},
        {kDmy, 1, 2, 0, 1, 2, 2000},
        {kDmy, 1, 2, 79, 1, 2, 2079},
        {kDmy, 1, 2, 80, 1, 2, 1980},
        {kDmy, 1, 2, 99, 1, 2, 1999},
        {kDmy, 1, 2, 100, 1, 2, 100},
        {kDmy, 1, 2, 123, 1, 2, 123},
        {kDmy, 1, 2, -5, 1, 2, 1995},
        {kDmy, 1, 2, -32768, 1, 2, -30768},
        {kDmy, 1, 2, 32767, 1, 2, 32767},
        {kYmd, 5, 99, 40, 40, 99, 2005},  // no validation
    };
    for (const Case &c : cases) {
        int16_t d = kUntouched, m = kUntouched, y = kUntouched;
        GETTMJ(c.s, c.a, c.b, c.c, &d, &m, &y);
        EXPECT_EQ(d, c.d);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(y, c.y);
    }
}

// Every supported day, written in each order (with the zero separator
// too), reads back as the same Julian day number.
TEST(DateParse, MakeJdsReadsBackEveryWrittenDate) {
    const date_settings settings[] = {kDmy, kMdy, kYmd, date_settings{1, '\0'}, date_settings{2, ' '}};
    for (const date_settings &s : settings)
        for (int32_t jd = FIRSTJD; jd <= LASTJD; ++jd) {
            int16_t d, m, y;
            JD_DATE(jd, &d, &m, &y);
            const qv_short_string text = MAKEDATESTRING(s, d, m, y);
            ASSERT_EQ(MAKEJDS(s, &text), jd) << text_of(text);
        }
}

// The record ends right at an inaccessible page: every length of a text
// made of digits up to the end would fault if a scan went past it.
TEST(DateParse, NeverReadsPastTheLength) {
    const std::string full = "1.2.1995" + std::string(247, '9');
    for (size_t len = 0; len <= 255; ++len) {
        GuardedText g(std::string_view(full).substr(0, len), len + 1);
        const qv_short_string plain = short_string(std::string_view(full).substr(0, len));
        int16_t d = kUntouched, m = kUntouched, y = kUntouched;
        int16_t pd = kUntouched, pm = kUntouched, py = kUntouched;
        EXPECT_EQ(GETDATUM(kDmy, g.get(), &d, &m, &y), GETDATUM(kDmy, &plain, &pd, &pm, &py)) << len;
        EXPECT_EQ(y, py) << len;
        EXPECT_EQ(MAKEJDS(kDmy, g.get()), MAKEJDS(kDmy, &plain)) << len;
    }
}

// ---- Against the plain steps, pattern by pattern --------------------------
//
// Short texts are read word-wise through a mask of their digits; these
// tests compare GETDATUM and MAKEJDS with the scan done one character at a
// time, over every arrangement of digits and other characters in texts of
// up to 16 characters, and over every run of 1 to 4 digits in each place.
// Each text lies right before an inaccessible page, so that reading past
// its length faults.

namespace {

// The readings of scan_three.h and scan_lead.h, each as the library would
// take it; the SSE4.1, AVX2 and AVX-512 ones only where the processor has
// them (elsewhere the portable one stands in).
bool has_sse41() {
#if QV_DATE_SSE41_SCAN
    return __builtin_cpu_supports("sse4.1");
#else
    return false;
#endif
}

bool has_avx2() {
#if QV_DATE_SSE41_SCAN
    return has_sse41() && __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

bool has_avx512() {
#if QV_DATE_SSE41_SCAN
    return has_sse41() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("bmi2");
#else
    return false;
#endif
}

enum class ScanPath { kPortable,
                      kSse41,
                      kAvx2,
                      kAvx512 };

#if QV_DATE_SSE41_SCAN
__attribute__((target("sse4.1"))) ScanResult scan_by_sse41(const qv_short_string *text) {
    return scan_three_sse41(text);
}
// The head of the SSE4.1 reading, the AVX2 or AVX-512 search for the rest,
// then the portable reading, as the library's calls take them.
__attribute__((target("avx2"))) ScanResult scan_by_avx2(const qv_short_string *text) {
    ScanResult r;
    __m128i v;
    uint32_t mask;
    if (detail::scan_head_sse41(text, r, v, mask) || detail::scan_rest_avx2(text, v, mask, r))
        return r;
    return scan_three_portable(text);
}
__attribute__((target(QV_DATE_AVX512_TARGET))) ScanResult scan_by_avx512(const qv_short_string *text) {
    ScanResult r;
    __m128i v;
    uint32_t mask;
    if (detail::scan_head_sse41(text, r, v, mask) || detail::scan_rest_avx512(text, v, mask, r))
        return r;
    return scan_three_portable(text);
}
#endif

ScanResult scan_on(ScanPath path, const qv_short_string *text) {
#if QV_DATE_SSE41_SCAN
    if (path == ScanPath::kAvx512 && has_avx512())
        return scan_by_avx512(text);
    if (path == ScanPath::kAvx2 && has_avx2())
        return scan_by_avx2(text);
    if (path != ScanPath::kPortable && has_sse41())
        return scan_by_sse41(text);
#else
    (void)path;
#endif
    return scan_three_portable(text);
}

bool same_scan(const ScanResult &a, const ScanResult &b) {
    return a.three == b.three && (!a.three || (a.n[0] == b.n[0] && a.n[1] == b.n[1] && a.n[2] == b.n[2]));
}

struct StepsResult {
    bool scanned;  // three numbers were read; day, month and year written
    bool ok;
    int16_t d, m, y;
};

bool steps_scan(const std::string &t, size_t &pos, int16_t &value) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    while (pos <= t.size() && !digit(t[pos - 1]))
        ++pos;
    int kept = 0;
    int64_t number = 0;
    while (pos <= t.size() && digit(t[pos - 1])) {
        if (kept < 10) {
            number = number * 10 + (t[pos - 1] - '0');
            ++kept;
        }
        ++pos;
    }
    if (kept == 0 || number > 2147483647)
        return false;
    value = static_cast<int16_t>(static_cast<uint16_t>(number & 0xFFFF));
    return true;
}

StepsResult steps_getdatum(uint8_t order, const std::string &t) {
    StepsResult r{false, false, 0, 0, 0};
    if (t.empty())
        return r;
    size_t pos = 1;
    int16_t n[3];
    for (int16_t &v : n)
        if (!steps_scan(t, pos, v))
            return r;
    r.scanned = true;
    if (order == 1) {
        r.d = n[0], r.m = n[1], r.y = n[2];
    } else if (order == 2) {
        r.d = n[2], r.m = n[1], r.y = n[0];
    } else {
        r.d = n[1], r.m = n[0], r.y = n[2];
    }
    if (r.y < 80)
        r.y = static_cast<int16_t>(r.y + 2000);
    else if (r.y < 100)
        r.y = static_cast<int16_t>(r.y + 1900);
    r.ok = r.y >= 1582 && r.y <= 2399 && r.m >= 1 && r.m <= 12 && r.d >= 1 &&
           r.d <= ANZ_TAGE(r.m, r.y);
    return r;
}

::testing::AssertionResult agrees(GuardPage &g, uint8_t order, const std::string &t) {
    const date_settings s{order, '.'};
    const StepsResult want = steps_getdatum(order, t);
    const qv_short_string *text = g.place(t, t.size() + 1);
    int16_t d = kUntouched, m = kUntouched, y = kUntouched;
    const bool ok = GETDATUM(s, text, &d, &m, &y);
    const int32_t jd = MAKEJDS(s, text);
    // Every reading of the text, whichever the library chose, gives the same.
    const ScanResult portable = scan_on(ScanPath::kPortable, text);
    const bool paths_agree = same_scan(portable, scan_on(ScanPath::kSse41, text)) &&
                             same_scan(portable, scan_on(ScanPath::kAvx2, text)) &&
                             same_scan(portable, scan_on(ScanPath::kAvx512, text));
    const bool same = paths_agree && portable.three == want.scanned && ok == want.ok &&
                      (want.scanned ? d == want.d && m == want.m && y == want.y
                                    : d == kUntouched && m == kUntouched && y == kUntouched) &&
                      jd == (want.ok ? DATE_JD(want.d, want.m, want.y) : 0);
    if (same)
        return ::testing::AssertionSuccess();
    std::string shown;
    for (unsigned char c : t)
        shown += c >= 32 && c < 127 ? std::string(1, static_cast<char>(c)) : "\\x" + std::to_string(c);
    return ::testing::AssertionFailure()
           << (paths_agree ? "" : "the scan paths differ; ") << "order " << int(order) << " \"" << shown << "\": " << ok << ' ' << d << '.' << m << '.' << y
           << " jd " << jd << ", steps " << want.ok << ' ' << want.d << '.' << want.m << '.' << want.y;
}

}  // namespace

TEST(DateParse, EveryArrangementOfDigitsInShortTextsAgreesWithTheSteps) {
    GuardPage g;
    // Characters next to the digits in the code table, the zero character,
    // a blank, the separators and bytes with bit 7 set.
    const char others[] = {'.', '/', '-', ' ', '\0', ':', '\x2F', '\xB0', '\xB9', '\xFF', 'a'};
    uint32_t noise = 1;
    for (size_t len = 0; len <= 16; ++len)
        for (uint32_t pattern = 0; pattern < (1u << len); ++pattern)
            for (int fill = 0; fill < 3; ++fill) {
                std::string t(len, ' ');
                for (size_t i = 0; i < len; ++i) {
                    noise = noise * 1103515245u + 12345u;
                    const uint32_t r = noise >> 16;
                    if (pattern >> i & 1)
                        t[i] = static_cast<char>('0' + (fill == 0 ? 9 : fill == 1 ? (i + len) % 10
                                                                                  : r % 10));
                    else
                        t[i] = others[r % sizeof others];
                }
                ASSERT_TRUE(agrees(g, 1, t));
                if (fill == 2) {
                    ASSERT_TRUE(agrees(g, 0, t));
                    ASSERT_TRUE(agrees(g, 2, t));
                }
            }
}

TEST(DateParse, EveryRunOfUpToFourDigitsInEachPlaceAgreesWithTheSteps) {
    GuardPage g;
    std::vector<std::string> runs;
    for (int digits = 1; digits <= 4; ++digits)
        for (int v = 0; v < (digits == 1 ? 10 : digits == 2 ? 100
                                            : digits == 3   ? 1000
                                                            : 10000);
             ++v) {
            std::string r = std::to_string(v);
            runs.push_back(std::string(static_cast<size_t>(digits) - r.size(), '0') + r);
        }
    const char *const fixed[3] = {"15", "7", "1999"};
    const char *const fixed_short[3] = {"1", "2", "95"};
    for (int place = 0; place < 3; ++place)
        for (const std::string &run : runs)
            for (const char *const *f : {fixed, fixed_short}) {
                std::string part[3] = {f[0], f[1], f[2]};
                part[place] = run;
                ASSERT_TRUE(agrees(g, 1, part[0] + '.' + part[1] + '.' + part[2]));
                ASSERT_TRUE(agrees(g, 2, part[0] + '/' + part[1] + '/' + part[2] + "x"));
                ASSERT_TRUE(agrees(g, 0, " " + part[0] + '-' + part[1] + '-' + part[2]));
            }
}

// Every layout the byte-shuffle reading knows (three runs of 1..4 digits,
// one separator between them), followed by nothing, by text that reaches
// past the first 16 bytes of the record, or by a run that continues the
// third one there; and the same with one leading character, which no
// layout has.
TEST(DateParse, EveryFixedLayoutWithAnyTailAgreesWithTheSteps) {
    GuardPage g;
    uint32_t noise = 7;
    auto digits = [&](uint32_t n) {
        std::string r;
        for (uint32_t i = 0; i < n; ++i) {
            noise = noise * 1103515245u + 12345u;
            r += static_cast<char>('0' + (noise >> 16) % 10);
        }
        return r;
    };
    const char *const tails[] = {"", ".", " and more text 77", "x1234567890123456789", "9", "99.88.77"};
    for (uint32_t a = 1; a <= 4; ++a)
        for (uint32_t b = 1; b <= 4; ++b)
            for (uint32_t c = 1; c <= 4; ++c)
                for (int k = 0; k < 20; ++k) {
                    const std::string date = digits(a) + '.' + digits(b) + '/' + digits(c);
                    for (const char *tail : tails)
                        for (const std::string &lead : {std::string(), std::string(" "), std::string(20, 'x'),
                                                        std::string(50, '-'), std::string(200, 'x')}) {
                            const std::string t = lead + date + tail;
                            if (t.size() > 255)
                                continue;
                            ASSERT_TRUE(agrees(g, 1, t));
                            ASSERT_TRUE(agrees(g, 2, t));
                        }
                }
}

// Texts of every length with no digit, or with one run only at the end,
// whatever the length of what leads up to it.
TEST(DateParse, LongLeadsOfNonDigitsAgreeWithTheSteps) {
    GuardPage g;
    for (size_t len = 0; len <= 255; ++len) {
        ASSERT_TRUE(agrees(g, 1, std::string(len, 'x')));
        for (const char *date : {"5.3.1995", "15.10.82", "7", "1.2"}) {
            const std::string tail(date);
            if (len >= tail.size()) {
                ASSERT_TRUE(agrees(g, 1, std::string(len - tail.size(), '/') + tail));
            }
        }
    }
}

// The first digit at every place of texts of every length: each block of
// the search for it (the first 16 bytes, whole blocks of 64, the pieces
// left at the end) and each border between them, with a date that fits
// there, one cut by the end, and a single digit.
TEST(DateParse, EveryPlaceOfTheFirstDigitAgreesWithTheSteps) {
    GuardPage g;
    const char lead[] = "ab -/.:;()XYZ";
    for (size_t len = 1; len <= 255; ++len)
        for (size_t first = 0; first < len; ++first)
            for (const char *date : {"5.3.1995", "15.10.82", "7"}) {
                std::string t(len, ' ');
                for (size_t i = 0; i < first; ++i)
                    t[i] = lead[(i * 7 + len) % (sizeof lead - 1)];
                for (size_t i = 0; date[i] != '\0' && first + i < len; ++i)
                    t[first + i] = date[i];
                ASSERT_TRUE(agrees(g, 1, t));
            }
}

TEST(DateParse, TheLibraryTakesTheFastestAvailablePath) {
    EXPECT_EQ(kUseSse41, has_sse41());
#if QV_DATE_SSE41_SCAN
    EXPECT_EQ(kUseAvx512, has_avx512());
    EXPECT_EQ(kUseAvx2, has_avx2() && !has_avx512());
#endif
    if (!has_sse41())
        GTEST_SKIP() << "no SSE4.1 on this processor: the paths compared above were both portable";
}
