// anchors_date_fast.cpp - the fast parsing and formatting anchors: strptime
// followed by the day number, a fixed-layout scan with SSE4.1 byte
// shuffles, and a formatter from a table of digit pairs.
//
// The fixed-layout scan compares the text's digit mask (one pmovmskb) with
// the masks of eight layouts (day and month of one or two digits, year of
// two or four, one separator between them, from the first character on);
// each layout has its own constant shuffle, which puts the digits of the
// three fields right-aligned into 4-byte lanes, and two multiply-add steps
// give their values. Any other text is read by a plain scan.
#include <immintrin.h>
#include <time.h>

#include <cstring>

#include "bench/anchors.h"

namespace qv::bench::anchor {
namespace {

constexpr int32_t kUnixEpochJd = 2440588;

bool valid(int32_t d, int32_t m, int32_t y) {
    static const uint8_t days[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1582 || y > 2399 || m < 1 || m > 12 || d < 1) return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[m] + (m == 2 && leap ? 1 : 0);
}

int32_t day_number(int32_t d, int32_t m, int32_t y) {
    if (y < 80) y += 2000;
    else if (y < 100) y += 1900;
    if (!valid(d, m, y)) return 0;
    return ns_to_days(y, static_cast<uint32_t>(m), static_cast<uint32_t>(d)) + kUnixEpochJd;
}

// Three numbers, whatever stands between them.
int32_t plain_scan_jd(const qv_short_string *t) {
    int32_t n[3];
    int k = 0;
    unsigned i = 0;
    while (k < 3) {
        while (i < t->len && (t->text[i] < '0' || t->text[i] > '9')) ++i;
        if (i == t->len) return 0;
        int32_t v = 0;
        while (i < t->len && t->text[i] >= '0' && t->text[i] <= '9') v = v * 10 + (t->text[i++] - '0');
        n[k++] = v;
    }
    return day_number(n[0], n[1], n[2]);
}

struct Layout {
    uint32_t mask;
    alignas(16) uint8_t shuffle[16];
};

constexpr Layout layout(uint32_t a, uint32_t b, uint32_t c) {
    Layout l{};
    for (uint8_t &x : l.shuffle) x = 0x80;
    const uint32_t runs[3] = {a, b, c};
    uint32_t start = 1;
    for (uint32_t k = 0; k < 3; ++k) {
        for (uint32_t j = 0; j < runs[k]; ++j) l.mask |= 1u << (start + j);
        for (uint32_t j = 4 - runs[k]; j < 4; ++j) l.shuffle[4 * k + j] = static_cast<uint8_t>(start + runs[k] - 4 + j);
        start += runs[k] + 1;
    }
    return l;
}

constexpr Layout kLayouts[8] = {layout(2, 2, 4), layout(1, 1, 4), layout(1, 2, 4), layout(2, 1, 4),
                                layout(1, 1, 2), layout(2, 2, 2), layout(1, 2, 2), layout(2, 1, 2)};

}  // namespace

bool has_sse41() {
    return __builtin_cpu_supports("sse4.1");
}

__attribute__((target("sse4.1"))) int32_t sse41_fixed_scan_jd(const qv_short_string *text) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text));
    const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8('0'));
    const __m128i is_digit = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d);
    const uint32_t in_text = text->len >= 15 ? 0xFFFEu : ((2u << text->len) - 1) & ~1u;
    const uint32_t mask = static_cast<uint32_t>(_mm_movemask_epi8(is_digit)) & in_text;
    const Layout *l = nullptr;
    for (const Layout &c : kLayouts)
        if (c.mask == mask) l = &c;
    if (l == nullptr) return plain_scan_jd(text);
    const __m128i digits = _mm_shuffle_epi8(d, _mm_load_si128(reinterpret_cast<const __m128i *>(l->shuffle)));
    const __m128i pairs = _mm_maddubs_epi16(digits, _mm_set1_epi16(0x010A));
    const __m128i numbers = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));
    return day_number(_mm_cvtsi128_si32(numbers), _mm_extract_epi32(numbers, 1), _mm_extract_epi32(numbers, 2));
}

int32_t parse_strptime_jd(const char *text) {
    struct tm tm;
    std::memset(&tm, 0, sizeof tm);
    if (strptime(text, "%d.%m.%Y", &tm) == nullptr) return 0;
    const int32_t y = tm.tm_year + 1900, m = tm.tm_mon + 1, d = tm.tm_mday;
    if (!valid(d, m, y)) return 0;
    return ns_to_days(y, static_cast<uint32_t>(m), static_cast<uint32_t>(d)) + kUnixEpochJd;
}

namespace {
constexpr struct Pairs {
    char c[200];
    constexpr Pairs() : c{} {
        for (int i = 0; i < 100; ++i) {
            c[2 * i] = static_cast<char>('0' + i / 10);
            c[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
    }
} kPairs;

inline char *put_date(char *p, uint32_t d, uint32_t m, uint32_t y) {
    std::memcpy(p, kPairs.c + 2 * d, 2);
    p[2] = '.';
    std::memcpy(p + 3, kPairs.c + 2 * m, 2);
    p[5] = '.';
    std::memcpy(p + 6, kPairs.c + 2 * (y / 100), 2);
    std::memcpy(p + 8, kPairs.c + 2 * (y % 100), 2);
    p[10] = '\0';
    return p;
}
}  // namespace

char *format_digit_pairs(char *buffer, int16_t day, int16_t month, int16_t year) {
    return put_date(buffer, static_cast<uint32_t>(day), static_cast<uint32_t>(month), static_cast<uint32_t>(year));
}

char *format_digit_pairs_jd(char *buffer, int32_t jd) {
    const Civil c = ns_from_days(jd - kUnixEpochJd);
    return put_date(buffer, c.day, c.month, static_cast<uint32_t>(c.year));
}

}  // namespace qv::bench::anchor
