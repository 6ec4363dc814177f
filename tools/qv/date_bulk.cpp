// date_bulk.cpp - the bulk fast paths of "qv date jd", "fromjd", "jdtext"
// and "parse": the usual line layouts recognised from byte masks of the line's
// first 16 bytes, their digit runs turned into numbers word-wise, results
// formatted straight into the output buffer. A line in
// any other layout is left to the conversion's strict path, so that every
// result, message and count stays what that path gives.
#include "tools/qv/date_bulk.h"

#include "tools/qv/convert.h"
#include "tools/qv/digits.h"
#include "tools/qv/lines.h"
#include "tools/qv/wide_lines.h"

#include <cstring>
#include <string_view>
#include <qv/qvdata.h>
#include <qv/qvdate.h>

#include "date/scan_three.h"
#include "date/settings_query.h"

namespace qv::cli {
namespace {

// "D M Y\n": three runs of 1 to 4 digits with one blank between them.
// Every such field is a 16-bit value without a sign, as the strict parser
// would read it.
inline const char *scan_dmy(const char *p, int16_t *d, int16_t *m, int16_t *y) {
    Shape16 s = shape16(p);
    unsigned before = (1u << s.end) - 1;  // end <= 16
    unsigned blanks = s.blanks & before;
    unsigned b1 = static_cast<unsigned>(__builtin_ctz(blanks | 0x10000u));
    unsigned rest = blanks & (blanks - 1);
    unsigned b2 = static_cast<unsigned>(__builtin_ctz(rest | 0x10000u));
    unsigned l1 = b1, l2 = b2 - b1 - 1, l3 = s.end - b2 - 1;
    // One test for all of it: the line ends within the 16 bytes, nothing
    // but digits and exactly two blanks before its end, runs of 1..4.
    bool ok = (s.end < 16) & (((s.digits | blanks) & before) == before) &
              ((rest & (rest - 1)) == 0) & (((l1 - 1) | (l2 - 1) | (l3 - 1)) < 4);
    if (!ok) return nullptr;
    uint32_t a, b;
    two_runs_value(p, l1, p + b1 + 1, l2, &a, &b);
    *d = static_cast<int16_t>(a);
    *m = static_cast<int16_t>(b);
    *y = static_cast<int16_t>(run_value(p + b2 + 1, l3));
    return p + s.end + 1;
}

__attribute__((noinline)) char *put_other_number(char *o, int32_t v) { return put_signed(o, v); }

// A day number: 0, or seven digits for every valid one.
__attribute__((always_inline)) inline char *put_day_number(char *o, int32_t jd) {
    uint32_t v = static_cast<uint32_t>(jd);
    if (v - 1000000u < 9000000u) {
        uint64_t w = eight_digits(v) >> 8;  // the leading zero out
        std::memcpy(o, &w, 8);
        return o + 7;
    }
    return put_other_number(o, jd);
}

// "D M Y": the usual dates (day and month 0..99, a four-digit year)
// without a branch on their digits, any other values field by field.
__attribute__((always_inline)) inline char *put_dmy(char *o, int16_t d, int16_t m, int16_t y) {
    if (static_cast<uint16_t>(d) < 100 && static_cast<uint16_t>(m) < 100 &&
        static_cast<uint16_t>(y - 1000) < 9000) {
        // Day and month each as its one or two digits and a blank, both in
        // one little-endian word, then the year's two pairs.
        auto field = [](uint32_t v, unsigned &len) {
            uint16_t pair;
            std::memcpy(&pair, kDigitPairs.text + 2 * std::size_t{v}, 2);
            const unsigned one = v < 10 ? 1u : 0u;
            len = 3 - one;
            return uint64_t{static_cast<uint16_t>(pair >> (8 * one))} | uint64_t{' '} << (16 - 8 * one);
        };
        unsigned day_len, month_len;
        const uint64_t day = field(static_cast<uint16_t>(d), day_len);
        const uint64_t month = field(static_cast<uint16_t>(m), month_len);
        const uint64_t head = day | month << (8 * day_len);
        std::memcpy(o, &head, 8);
        o += day_len + month_len;
        const uint32_t year = static_cast<uint16_t>(y), century = year * 5243 >> 19;
        std::memcpy(o, kDigitPairs.text + 2 * std::size_t{century}, 2);
        std::memcpy(o + 2, kDigitPairs.text + 2 * std::size_t{year - 100 * century}, 2);
        return o + 4;
    }
    o = put_i16(o, d);
    *o++ = ' ';
    o = put_i16(o, m);
    *o++ = ' ';
    return put_i16(o, y);
}

// Lines taken in one batch, and the most a day number's line writes.
constexpr std::size_t kBatch = 256;
constexpr std::size_t kDayNumberRoom = 12;  // "-2147483648\n"

// How many lines of at most `line_room` bytes the next batch may take: as
// many as keep kFastRoom bytes free, and one more, so that a fast path
// stops only when less than kFastRoom bytes are left (and the caller then
// makes room), never leaving a usual line to run().
inline std::size_t batch_room(const char *o, const char *out_end, std::size_t line_room) {
    const auto room = static_cast<std::size_t>(out_end - o);
    if (room < kFastRoom) return 0;
    const std::size_t fit = (room - kFastRoom) / line_room + 1;
    return fit < kBatch ? fit : kBatch;
}

// Day numbers as lines: groups of eight seven-digit numbers at once where
// the processor can, every other number (and the rest) one at a time.
inline char *put_day_number_lines(char *o, const int32_t *jd, std::size_t n) {
    const bool wide = wide_lines_available();
    std::size_t i = 0;
    while (i < n) {
        if (wide) i += put_seven_digit_lines(o, jd + i, n - i);
        const std::size_t stop = n - i < 8 ? n : i + 8;
        for (; i < stop; ++i) {
            o = put_day_number(o, jd[i]);
            *o++ = '\n';
        }
    }
    return o;
}

#if QV_DATE_SSE41_SCAN
// The usual "D M YYYY\n" lines: day and month of one or two digits, a
// four-digit year. The blanks among the first six bytes name one of the
// four layouts (any other mask names none); the layout's byte classes
// over the whole line, its end included, are compared at once, and its
// shuffle puts the digits at fixed places, two to a pair.
struct alignas(32) UsualLayout {
    uint32_t window;                // the line's bytes, its end included
    uint32_t digits, blanks, ends;  // the classes of those bytes
    uint8_t shuffle[16];            // bytes 0..7 used
};

struct UsualLayouts {
    UsualLayout by_blanks[64];
};

constexpr UsualLayouts make_usual_layouts() {
    UsualLayouts t{};
    for (UsualLayout &l : t.by_blanks) {
        l.window = ~0u;
        l.digits = l.blanks = 1;  // byte 0 a digit and a blank: never met
        for (uint8_t &b : l.shuffle) b = 0x80;
    }
    for (unsigned day = 1; day <= 2; ++day)
        for (unsigned month = 1; month <= 2; ++month) {
            const unsigned b1 = day, b2 = day + 1 + month, end = b2 + 5;
            UsualLayout &l = t.by_blanks[(1u << b1) | (1u << b2)];
            l.window = (1u << (end + 1)) - 1;
            l.blanks = (1u << b1) | (1u << b2);
            l.digits = ((1u << end) - 1) & ~l.blanks;
            l.ends = 1u << end;
            // Pairs: day, month, the year's first two digits, its last two.
            const uint8_t at[8] = {static_cast<uint8_t>(day == 2 ? 0 : 0x80), static_cast<uint8_t>(day - 1),
                                   static_cast<uint8_t>(month == 2 ? b1 + 1 : 0x80), static_cast<uint8_t>(b2 - 1),
                                   static_cast<uint8_t>(b2 + 1), static_cast<uint8_t>(b2 + 2),
                                   static_cast<uint8_t>(b2 + 3), static_cast<uint8_t>(b2 + 4)};
            for (unsigned i = 0; i < 8; ++i) l.shuffle[i] = at[i];
        }
    return t;
}

inline constexpr UsualLayouts kUsualLayouts = make_usual_layouts();

// The layout of the usual line whose byte classes are the low bits of the
// masks (bit i for the line's byte i), or nullptr.
inline const UsualLayout *usual_layout(uint32_t digits, uint32_t blanks, uint32_t ends) {
    const UsualLayout &l = kUsualLayouts.by_blanks[blanks & 63];
    return (((digits ^ l.digits) | (blanks ^ l.blanks) | (ends ^ l.ends)) & l.window) == 0 ? &l : nullptr;
}

// The fields of a usual line from its first 16 bytes as digit values,
// into f[0] (day), f[kBatch] (month), f[2 * kBatch] (year).
__attribute__((target("sse4.1"), always_inline)) inline void usual_fields(__m128i values, const UsualLayout &l,
                                                                          int16_t *f) {
    const __m128i placed = _mm_shuffle_epi8(values, _mm_loadu_si128(reinterpret_cast<const __m128i *>(l.shuffle)));
    const __m128i pairs = _mm_maddubs_epi16(placed, _mm_set1_epi16(0x010A));  // day, month, year / 100, year % 100
    const __m128i year = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));
    f[0] = static_cast<int16_t>(_mm_extract_epi16(pairs, 0));
    f[kBatch] = static_cast<int16_t>(_mm_extract_epi16(pairs, 1));
    f[2 * kBatch] = static_cast<int16_t>(_mm_extract_epi16(year, 2));
}

__attribute__((target("sse4.1"), always_inline)) inline const char *scan_usual_dmy(const char *p, int16_t *f) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i values = _mm_sub_epi8(v, _mm_set1_epi8('0'));
    const auto digits = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(values, _mm_set1_epi8(9)), values)));
    const auto blanks = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' '))));
    const auto ends = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
    const UsualLayout *l = usual_layout(digits, blanks, ends);
    if (l == nullptr) return nullptr;
    usual_fields(values, *l, f);
    return p + __builtin_ctz(ends) + 1;  // from the load alone: the next line waits for no table
}

// Two usual lines from one 32-byte load (a usual line has at most 12
// bytes): the masks are made once for both, and the line after them
// waits for one load, not two. Takes the first line if it is usual, the
// second too if it is usual and ends before `end`; returns how many.
__attribute__((target("avx2"), always_inline)) inline unsigned scan_two_usual_dmy(const char *&p, const char *end,
                                                                                  int16_t *f) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    const __m256i values = _mm256_sub_epi8(v, _mm256_set1_epi8('0'));
    const auto digits = static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(values, _mm256_set1_epi8(9)), values)));
    const auto blanks = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(' '))));
    const auto ends = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n'))));
    const UsualLayout *first = usual_layout(digits, blanks, ends);
    if (first == nullptr) return 0;
    usual_fields(_mm256_castsi256_si128(values), *first, f);
    const unsigned at = static_cast<unsigned>(__builtin_ctz(ends)) + 1;  // 9..12
    const UsualLayout *second = usual_layout(digits >> at, blanks >> at, ends >> at);
    const char *after = p + at + __builtin_ctz((ends >> at) | 0x80000000u) + 1;
    if (second == nullptr || after > end) {
        p += at;
        return 1;
    }
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + at));
    usual_fields(_mm_sub_epi8(next, _mm_set1_epi8('0')), *second, f + 1);
    p = after;
    return 2;
}

// "D M Y\n" by the date library's layouts of three runs (scan_three.h):
// the line's first 16 bytes hold its end, every byte before it is a digit
// or a blank, the last a digit, and the digits' mask, moved up one place,
// is one of the 64 layouts (three runs of 1 to 4 digits, one byte between
// them, from the first byte on), whose shuffle gives the three values.
__attribute__((target("sse4.1"), always_inline)) inline const char *scan_dmy_sse41(const char *p, int16_t *d, int16_t *m, int16_t *y) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const auto newlines = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
    const unsigned end = static_cast<unsigned>(__builtin_ctz(newlines | 0x10000u));  // 16: none
    const unsigned before = (1u << end) - 1;
    const unsigned digits = qv::date::detail::digit_mask_sse(v) & before;
    const auto blanks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')))) & before;
    if ((end - 1 >= 15) | ((digits | blanks) != before) | (((digits << 1) >> end & 1) == 0)) return nullptr;
    qv::date::ScanResult r;
    if (!qv::date::detail::read_layout(_mm_slli_si128(v, 1), digits << 1, r)) return nullptr;
    *d = r.n[0];
    *m = r.n[1];
    *y = r.n[2];
    return p + end + 1;
}

// Lines are taken in batches: their dates are read into arrays, turned
// into day numbers by the data library's array form of DATE_JD (the
// date library's own conversion, vectorised), and the numbers written.
// A batch ends early at the first line left to run().

// The fields of a batch's line n: day, month and year at f[n],
// f[kBatch + n], f[2 * kBatch + n] of one array (one base register).
using BatchFields = int16_t[3 * kBatch];

// One line of a batch: a usual one, else any of the date library's
// layouts; false (p left alone) for a line left to run().
__attribute__((target("sse4.1"), always_inline)) inline bool scan_one_dmy(const char *&p, int16_t *f) {
    const char *next = scan_usual_dmy(p, f);
    if (next == nullptr) next = scan_dmy_sse41(p, f, f + kBatch, f + 2 * kBatch);
    if (next == nullptr) return false;
    p = next;
    return true;
}

// The dates of up to `fit` lines from p on, into the batch's fields; p is
// left at the first line not taken, and *more is cleared when that line
// is left to run(). One function for each instruction set. (The cursor
// is a local: the stores of the vector code may alias anything, and the
// caller's pointer would be reloaded after each.)
using DmyLines = std::size_t (*)(const char *&p, const char *end, std::size_t fit, int16_t *f, bool *more);

__attribute__((target("sse4.1"))) std::size_t dmy_lines_sse41(const char *&p, const char *end, std::size_t fit,
                                                              int16_t *f, bool *more) {
    const char *q = p;
    std::size_t n = 0;
    for (; n < fit && q < end; ++n) {
        if (!scan_one_dmy(q, f + n)) {
            *more = false;
            break;
        }
    }
    p = q;
    return n;
}

__attribute__((target("avx2"))) std::size_t dmy_lines_avx2(const char *&p, const char *end, std::size_t fit,
                                                           int16_t *f, bool *more) {
    const char *q = p;
    std::size_t n = 0;
    while (n < fit && q < end) {
        if (n + 2 <= fit) {
            const unsigned took = scan_two_usual_dmy(q, end, f + n);
            n += took;
            if (took == 2 || n == fit || q >= end) continue;
        }
        if (!scan_one_dmy(q, f + n)) {
            *more = false;
            break;
        }
        ++n;
    }
    p = q;
    return n;
}

// The batches: dates read into arrays by `read`, turned into day numbers by
// the data library's array form of DATE_JD, and the numbers written.
const char *jd_batches(const char *p, const char *end, char **out, char *out_end, long *lines, DmyLines read) {
    char *o = *out;
    long taken = 0;
    BatchFields f;
    int32_t jd[kBatch];
    bool more = true;
    std::size_t fit;
    while (more && p < end && (fit = batch_room(o, out_end, kDayNumberRoom)) != 0) {
        const std::size_t n = read(p, end, fit, f, &more);
        std::size_t first;
        qv_date_to_jd_array(f, f + kBatch, f + 2 * kBatch, n, jd, nullptr, &first);
        o = put_day_number_lines(o, jd, n);
        taken += static_cast<long>(n);
    }
    *out = o;
    *lines = taken;
    return p;
}

const bool kSse41 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse4.1") != 0;
}();
const bool kAvx2 = __builtin_cpu_supports("avx2") != 0;
#endif

}  // namespace

const char *bulk_jd(const char *p, const char *end, const void *, char **out, char *out_end,
                    long *lines) {
#if QV_DATE_SSE41_SCAN
    if (kSse41) return jd_batches(p, end, out, out_end, lines, kAvx2 ? dmy_lines_avx2 : dmy_lines_sse41);
#endif
    return fast_lines(p, end, out, out_end, lines, [](const char *line, char *&o) -> const char * {
        int16_t d, m, y;
        const char *next = scan_dmy(line, &d, &m, &y);
        if (next == nullptr) return nullptr;
        o = put_day_number(o, DATE_JD(d, m, y));
        *o++ = '\n';
        return next;
    });
}

namespace {

// Up to `fit` lines of a plain day number (1 to 8 digits, the line's end
// right after them) from p on into jd; p is left at the first line not
// taken, and *more is cleared when that line has another layout.
// Seven-digit lines are read four at a time where the processor can;
// after a group that is not four of them, four lines one at a time.
inline std::size_t read_day_numbers(const char *&p, const char *end, std::size_t fit, int32_t *jd, bool *more) {
    const bool wide = wide_lines_available();
    std::size_t n = 0;
    while (n < fit && p < end) {
        if (wide) n += read_seven_digit_lines(p, end, fit - n, jd + n);
        for (std::size_t single = 0; single < 4 && n < fit && p < end; ++single) {
            const Shape16 s = shape16(p);
            const unsigned before = (1u << s.end) - 1;
            if (s.end - 1 >= 8 || (s.digits & before) != before) {
                *more = false;
                return n;
            }
            jd[n++] = static_cast<int32_t>(digits_value(p, s.end));
            p += s.end + 1;
        }
    }
    return n;
}

// The loop of the day-number conversions: batches of lines read by
// read_day_numbers, their dates by the data library's array form of
// JD_DATE (JD_DATE's fields for every number, in the range or not), and
// `line` writing each result (at most line_room bytes) from the number
// and its fields.
template <class Line>
inline const char *day_number_batches(const char *p, const char *end, char **out, char *out_end, long *lines,
                                      std::size_t line_room, Line line) {
    char *o = *out;
    long taken = 0;
    int32_t jd[kBatch];
    int16_t dmy[3][kBatch];  // one base for the three loads of a line
    int16_t *d = dmy[0], *m = dmy[1], *y = dmy[2];
    bool more = true;
    std::size_t fit;
    while (more && p < end && (fit = batch_room(o, out_end, line_room)) != 0) {
        const std::size_t n = read_day_numbers(p, end, fit, jd, &more);
        std::size_t first;
        qv_jd_to_date_array(jd, n, d, m, y, &first);
        for (std::size_t i = 0; i < n; ++i) {
            o = line(o, jd[i], d[i], m[i], y[i]);
            *o++ = '\n';
        }
        taken += static_cast<long>(n);
    }
    *out = o;
    *lines = taken;
    return p;
}

}  // namespace

namespace {

// A day or a month below 100 and the blank after it, in the low bytes
// of a word whose top byte is the length (2 or 3).
struct FieldTexts {
    uint32_t text[100];
};

constexpr FieldTexts make_field_texts() {
    FieldTexts t{};
    for (uint32_t v = 0; v < 100; ++v) {
        const uint32_t tens = '0' + v / 10, ones = '0' + v % 10;
        t.text[v] = v < 10 ? ones | uint32_t{' '} << 8 | 2u << 24 : tens | ones << 8 | uint32_t{' '} << 16 | 3u << 24;
    }
    return t;
}

inline constexpr FieldTexts kFieldTexts = make_field_texts();

// "D M YYYY" for a valid date of the range (day 1..31, month 1..12, a
// four-digit year).
inline char *put_valid_dmy(char *o, int16_t d, int16_t m, int16_t y) {
    const uint32_t day = kFieldTexts.text[static_cast<uint16_t>(d)], month = kFieldTexts.text[static_cast<uint16_t>(m)];
    std::memcpy(o, &day, 4);
    o += day >> 24;
    std::memcpy(o, &month, 4);
    o += month >> 24;
    const auto year = static_cast<uint32_t>(y), century = year * 5243 >> 19;
    std::memcpy(o, kDigitPairs.text + 2 * std::size_t{century}, 2);
    std::memcpy(o + 2, kDigitPairs.text + 2 * std::size_t{year - 100 * century}, 2);
    return o + 4;
}

}  // namespace

// "D M Y" of each day number: of a number of the range from the tables.
const char *bulk_fromjd(const char *p, const char *end, const void *, char **out, char *out_end,
                        long *lines) {
    constexpr std::size_t kFieldsRoom = 21;  // "-32768 -32768 -32768\n"
    const int32_t first_jd = FIRSTJD();
    const auto span = static_cast<uint32_t>(LASTJD() - first_jd);
    return day_number_batches(p, end, out, out_end, lines, kFieldsRoom,
                              [first_jd, span](char *o, int32_t jd, int16_t d, int16_t m, int16_t y) {
                                  if (static_cast<uint32_t>(jd - first_jd) <= span) return put_valid_dmy(o, d, m, y);
                                  return put_dmy(o, d, m, y);
                              });
}

namespace {

// Where MAKEDATESTR puts a date's fields when it writes a date of the
// range whole: learnt from its text of one date whose eight digits all
// differ (29 4 1835), then checked against its texts of three more dates.
// A text of another length, digits that are not the three fields' as
// runs, or a mismatch leave the texts to MAKEDATESTR itself.
struct TextPlan {
    bool ok = false;
    unsigned day_at = 0, month_at = 0, year_at = 0;
    char text[16] = {};  // the text's other bytes (the separators)
};

// The planned text: the other bytes, then the fields' digit pairs over
// them. Stores 16 bytes; returns the text's end.
inline char *put_planned(char *o, const TextPlan &plan, int16_t d, int16_t m, int16_t y) {
    const auto year = static_cast<uint32_t>(y), century = year * 5243 >> 19;  // year / 100 below 43699
    std::memcpy(o, plan.text, 16);
    std::memcpy(o + plan.day_at, kDigitPairs.text + 2 * static_cast<std::size_t>(d), 2);
    std::memcpy(o + plan.month_at, kDigitPairs.text + 2 * static_cast<std::size_t>(m), 2);
    std::memcpy(o + plan.year_at, kDigitPairs.text + 2 * std::size_t{century}, 2);
    std::memcpy(o + plan.year_at + 2, kDigitPairs.text + 2 * std::size_t{year - 100 * century}, 2);
    return o + 10;
}

TextPlan learn_text_plan(int16_t max) {
    TextPlan plan;
    char probe[32] = {};
    MAKEDATESTR(probe, 29, 4, 1835, max);
    if (strnlen(probe, sizeof probe) != 10) return plan;
    const std::string_view text(probe, 10);
    const std::size_t day = text.find("29"), month = text.find("04"), year = text.find("1835");
    if (day == text.npos || month == text.npos || year == text.npos) return plan;
    plan.day_at = static_cast<unsigned>(day);
    plan.month_at = static_cast<unsigned>(month);
    plan.year_at = static_cast<unsigned>(year);
    std::memcpy(plan.text, probe, 10);
    const int16_t dates[][3] = {{31, 12, 2399}, {1, 1, 1582}, {15, 10, 1999}};
    for (const auto &date : dates) {
        char want[32] = {}, got[32] = {};
        MAKEDATESTR(want, date[0], date[1], date[2], max);
        put_planned(got, plan, date[0], date[1], date[2]);
        if (std::memcmp(want, got, 10) != 0 || want[10] != '\0') return plan;
    }
    plan.ok = true;
    return plan;
}

}  // namespace

// Each text written by MAKEDATESTR, of the date for a number of the range
// and of day 0, month 0, year 0 for any other, which is JD_DATESTR's text.
const char *bulk_jdtext(const char *p, const char *end, const void *options, char **out,
                        char *out_end, long *lines) {
    const auto &opt = *static_cast<const DateOptions *>(options);
    if (opt.escape) return p;
    const int16_t max = opt.max;
    constexpr std::size_t kTextRoom = 24;  // at most 20 characters, the zero, the line's end
    const int32_t first_jd = FIRSTJD(), last_jd = LASTJD();
    qv_date_settings_in_force in_force;
    qv_date_settings_query(&in_force);
    const auto span = static_cast<uint32_t>(last_jd - first_jd);
    const TextPlan plan = learn_text_plan(max);
    if (plan.ok) {
        return day_number_batches(p, end, out, out_end, lines, kTextRoom,
                                  [&plan, first_jd, span, max](char *o, int32_t jd, int16_t d, int16_t m, int16_t y) {
                                      if (static_cast<uint32_t>(jd - first_jd) <= span)
                                          return put_planned(o, plan, d, m, y);
                                      MAKEDATESTR(o, 0, 0, 0, max);
                                      return find_zero(o);
                                  });
    }
    if (max >= 10 && in_force.separator != '\0') {
        // The text goes straight into the output; its zero is then
        // overwritten by the line's end. A date of the range has two digits
        // of day and month and four of year: with a separator other than
        // the zero character and room for all of it, its text is 10
        // characters, and reading it back to find the zero (a wide read of
        // bytes just stored in pieces) would stall.
        return day_number_batches(p, end, out, out_end, lines, kTextRoom,
                                  [=](char *o, int32_t jd, int16_t d, int16_t m, int16_t y) {
                                      if (static_cast<uint32_t>(jd - first_jd) <= span) {
                                          MAKEDATESTR(o, d, m, y, max);
                                          return o + 10;
                                      }
                                      MAKEDATESTR(o, 0, 0, 0, max);
                                      return find_zero(o);
                                  });
    }
    return day_number_batches(p, end, out, out_end, lines, kTextRoom,
                              [=](char *o, int32_t jd, int16_t d, int16_t m, int16_t y) {
                                  const bool in = static_cast<uint32_t>(jd - first_jd) <= span;
                                  MAKEDATESTR(o, in ? d : 0, in ? m : 0, in ? y : 0, max);
                                  return find_zero(o);
                              });
}

namespace {

// One typed text: read by GETDATUM, the fields and the day number
// written; nullptr when the strict path must take the line.
inline bool put_parsed(const qv_short_string *text, char *&o) {
    // A year left at -32768 means nothing was written (as in run_parse):
    // such texts (blank lines among them) take the strict path.
    int16_t d = 0, m = 0, y = INT16_MIN;
    const qv_bool ok = GETDATUM(text, &d, &m, &y);
    if (y == INT16_MIN) return false;
    o = put_dmy(o, d, m, y);
    if (ok) {
        std::memcpy(o, " valid ", 7);
        o = put_day_number(o + 7, DATE_JD(d, m, y));
    } else {
        std::memcpy(o, " invalid 0", 10);
        o += 10;
    }
    *o++ = '\n';
    return true;
}

// A line of any length up to 255 characters, one at a time.
const char *parse_one(const char *line, char *&o) {
    const char *nl = find_newline(line);
    std::size_t len = static_cast<std::size_t>(nl - line);
    if (len > 0 && line[len - 1] == '\r') --len;
    if (len > 255) return nullptr;
    qv_short_string text;
    text.len = static_cast<uint8_t>(len);
    // Short lines are copied in one fixed-size move: the input buffer goes
    // on for 64 bytes past the line, the short string has room.
    if (len <= 32) std::memcpy(text.text, line, 32);
    else std::memcpy(text.text, line, len);
    return put_parsed(&text, o) ? nl + 1 : nullptr;
}

// Lines of up to 15 characters are taken in batches: each becomes a short
// string in a record of 32 bytes, the data library's array form of
// MAKEJDS reads them all under the settings in force in the date library,
// and its array form of JD_DATE gives the fields of each valid date (a
// valid date's fields are the date of its day number, so the line is the
// one GETDATUM and DATE_JD give). A text with no valid date is read by
// GETDATUM alone.
constexpr std::size_t kRecord = 32;
constexpr std::size_t kParseRoom = 40;  // "-32768 -32768 -32768 invalid 0\n"

struct ParseBatch {
    // The core reads a short string as whole words within its 256 bytes:
    // room for that after the last record.
    alignas(16) unsigned char records[kBatch * kRecord + sizeof(qv_short_string)];
    const char *next[kBatch];  // the line after each
    int32_t jd[kBatch];
    int16_t d[kBatch], m[kBatch], y[kBatch];
    char jd_text[kBatch][8];  // "ddddddd\n" of each day number of seven digits
};

// "D M YYYY valid JJJJJJJ\n" for a valid date of the range and its day
// number's line text.
inline char *put_valid_line(char *o, int16_t d, int16_t m, int16_t y, const char *jd_text) {
    o = put_valid_dmy(o, d, m, y);
    std::memcpy(o, " valid  ", 8);
    std::memcpy(o + 7, jd_text, 8);
    return o + 15;
}

// The line texts of the day numbers of seven digits, eight at a time where
// the processor can; the others are left as they are (never used).
inline void day_number_texts(const int32_t *jd, std::size_t n, char (*text)[8]) {
    const bool wide = wide_lines_available();
    char *t = text[0];
    std::size_t i = 0;
    while (i < n) {
        if (wide) i += put_seven_digit_lines(t, jd + i, n - i);
        const std::size_t stop = n - i < 8 ? n : i + 8;
        for (; i < stop; ++i, t += 8) {
            const auto v = static_cast<uint32_t>(jd[i]);
            if (v - 1000000u < 9000000u) {
                const uint64_t w = eight_digits(v) >> 8 | uint64_t{'\n'} << 56;
                std::memcpy(t, &w, 8);
            }
        }
    }
}

}  // namespace

const char *bulk_parse(const char *p, const char *end, const void *, char **out, char *out_end,
                       long *lines) {
    qv_date_settings_in_force in_force;
    qv_date_settings_query(&in_force);
    const qv_date_settings settings{in_force.order, in_force.separator};
    ParseBatch b;
    char *o = *out;
    long taken = 0;
    std::size_t fit;
    while (p < end && (fit = batch_room(o, out_end, kParseRoom)) != 0) {
        std::size_t n = 0;
        const char *q = p;
        while (n < fit && q < end) {
            // The line's end among its first 16 bytes (the input goes on
            // for 64 bytes past the last line), a '\r' before it dropped.
            const LineHead h = line_head(q);
            if (h.end >= 16) break;
            unsigned char *rec = b.records + n * kRecord;
            rec[0] = static_cast<unsigned char>(h.end - h.cr);
            std::memcpy(rec + 1, q, 16);
            q += h.end + 1;
            b.next[n++] = q;
        }
        if (n == 0) {  // a longer line
            const char *next = parse_one(p, o);
            if (next == nullptr) break;
            p = next;
            ++taken;
            continue;
        }
        std::size_t first;
        qv_makejds_array(b.records, sizeof b.records, 0, kRecord, 15, n, &settings, b.jd, &first);
        qv_jd_to_date_array(b.jd, n, b.d, b.m, b.y, &first);
        day_number_texts(b.jd, n, b.jd_text);
        std::size_t i = 0;
        for (; i < n; ++i) {
            if (b.jd[i] != 0) {
                o = put_valid_line(o, b.d[i], b.m[i], b.y[i], b.jd_text[i]);
            } else if (!put_parsed(reinterpret_cast<const qv_short_string *>(b.records + i * kRecord), o)) {
                break;
            }
        }
        taken += static_cast<long>(i);
        p = i == 0 ? p : b.next[i - 1];
        if (i < n) break;  // the strict path takes the line at p
    }
    *out = o;
    *lines = taken;
    return p;
}

}  // namespace qv::cli
