// scan_three.h - the first three runs of digits of a short string, as
// 16-bit numbers in text order: the one scan behind GETDATUM and MAKEJDS.
//
// Only the characters 0..9 are digits; everything else separates. Each
// run keeps its first kNumberDigitsKept digits, the scan fails on a kept
// number above kNumberLimit, and a number that passes is its low 16 bits
// read as signed (65537 -> 1, 40000 -> -25536). Nothing beyond the length
// byte's count of characters is read; text after the third run is never
// looked at.
//
// Method. Texts of 5 to 15 characters whose first three runs have at most
// 4 digits each (every date as users type it) are read without a loop and
// without a branch on the characters: the record is taken as two words
// that together cover it (8 bytes from each end when it holds at least 8,
// otherwise 4), the digits become a bit mask (byte ^ '0' is 0..9 exactly
// for a digit; adding 0x76 to its low 7 bits reaches bit 7 otherwise, or
// bit 7 is set already), the runs' starts and ends are found in the mask
// one count of trailing zeros each, and the digits of each run, aligned in
// a 32-bit word, are turned into a value in one multiply-and-mask step per
// pair of digits (pairs, then pairs of pairs, two runs at a time). The
// first run is loaded from its start (the record holds at least 5 bytes
// from there: the run, a separator, a digit, a separator, a digit), the
// others up to their end (at least 4 bytes of the record precede each
// end). Such runs are far below the digit cut and the number limit and
// need no 16-bit wrap, so the values are those of the step-by-step scan.
// Every other text takes the step-by-step scan (scan_steps.cpp), kept out
// of line so that the common case needs no saved registers and no frame;
// it steps over non-digits many bytes at a time.
//
// On processors with SSE4.1 (chosen at run time, scan_paths.cpp) the usual
// layouts are read first by byte shuffles: the record (at most its first
// 16 bytes, loaded as one or two overlapping pieces that never pass its
// last character) becomes a vector of digit values and a 16-bit mask of
// its digits (the length byte left out). A text whose mask is exactly
// that of three runs of 1..4 digits with one separator between them,
// from the first character on (64 layouts, d.m.yy, dd.mm.yyyy and
// yyyy-mm-dd among them, whatever follows the third run beyond a
// non-digit), finds its layout by a multiplicative hash of the mask in a
// table of 128 slots, with no collision among the 64. The layout's
// shuffle puts each run's digits right-aligned into a 4-byte lane, and two
// multiply-add steps (pairs of digits, then pairs of pairs) give the three
// values. Any other mask falls to the word-wise reading and the steps. The
// values are the same on both paths; the tests compare them over every
// arrangement of digits in short texts.
#ifndef QV_DATE_SCAN_THREE_H
#define QV_DATE_SCAN_THREE_H

#include <bit>
#include <cstdint>
#include <cstring>

#include "qv/qvtypes.h"

#if defined(__x86_64__) || defined(__i386__)
#define QV_DATE_SSE41_SCAN 1
#include <immintrin.h>
#else
#define QV_DATE_SSE41_SCAN 0
#endif

namespace qv::date {

struct ScanResult {
    int16_t n[3];  // the numbers in text order; meaningful when `three`
    bool three;    // three numbers were read
};

// The step-by-step scan: three number scans over one shared position, each
// continuing where the last stopped.
ScanResult scan_three_by_steps(const qv_short_string *text);

namespace detail {

template <typename T>
inline T load_le(const unsigned char *p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) {
        if constexpr (sizeof v == 8)
            v = __builtin_bswap64(v);
        else
            v = __builtin_bswap32(v);
    }
    return v;
}

constexpr uint64_t bytes(uint8_t b) {
    return 0x0101010101010101u * b;
}

// One bit per byte of w (bit i for byte i): set where the byte is a digit.
inline uint32_t digit_bits(uint64_t w) {
    const uint64_t x = w ^ bytes('0');
    const uint64_t not_digit = (x | ((x & bytes(0x7F)) + bytes(0x76))) & bytes(0x80);
    // Gathers bit 7 of every byte into the top byte, byte i at bit 56 + i.
    return static_cast<uint32_t>((not_digit * 0x0002040810204081u) >> 56) ^ 0xFFu;
}

// The values of two runs of 1..4 digits, each held as numbers 0..9 in the
// upper bytes of a 32-bit half, most significant digit lowest.
inline uint64_t four_digit_values(uint64_t v) {
    v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFu;
    v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFu;
    return v;
}

enum class ShortScan { kThreeNumbers,
                       kFewerNumbers,
                       kNotHandled };

// The word-wise reading of a text of 5..15 characters.
__attribute__((always_inline)) inline ShortScan scan_short(const qv_short_string *text, int16_t n[3]) {
    const auto *rec = reinterpret_cast<const unsigned char *>(text);
    const uint32_t size = rec[0] + 1u;  // 6..16 bytes: the length byte and the characters
    uint64_t head;
    uint64_t tail;
    uint32_t tail_at;
    if (size >= 8) {
        head = load_le<uint64_t>(rec);
        tail = load_le<uint64_t>(rec + size - 8);
        tail_at = size - 8;
    } else {
        head = load_le<uint32_t>(rec);
        tail = load_le<uint32_t>(rec + size - 4);
        tail_at = size - 4;
    }
    // Bit i: byte i of the record is a digit (the length byte, 5..15, is
    // not; bits from size on are clear).
    const uint32_t digits = digit_bits(head) | (digit_bits(tail) << tail_at);
    // Run starts and ends (one past each run), bits 1..16; bit 20 stands
    // for "no more runs", so that no count is taken of zero.
    constexpr uint32_t kNone = 1u << 20;
    uint32_t starts = digits & ~(digits << 1);
    uint32_t ends = (digits << 1) & ~digits;
    const uint32_t s1 = static_cast<uint32_t>(std::countr_zero(starts | kNone));
    const uint32_t e1 = static_cast<uint32_t>(std::countr_zero(ends | kNone));
    starts &= starts - 1;
    ends &= ends - 1;
    const uint32_t s2 = static_cast<uint32_t>(std::countr_zero(starts | kNone));
    const uint32_t e2 = static_cast<uint32_t>(std::countr_zero(ends | kNone));
    starts &= starts - 1;
    ends &= ends - 1;
    if (starts == 0)
        return ShortScan::kFewerNumbers;
    const uint32_t s3 = static_cast<uint32_t>(std::countr_zero(starts | kNone));
    const uint32_t e3 = static_cast<uint32_t>(std::countr_zero(ends | kNone));
    const uint32_t len1 = e1 - s1, len2 = e2 - s2, len3 = e3 - s3;  // 1..15
    if (((len1 - 1) | (len2 - 1) | (len3 - 1)) > 3)                 // any run longer than 4 digits
        return ShortScan::kNotHandled;
    const uint32_t d1 = (load_le<uint32_t>(rec + s1) ^ 0x30303030u) << (32 - 8 * len1);
    const uint32_t d2 = (load_le<uint32_t>(rec + e2 - 4) ^ 0x30303030u) & (0xFFFFFFFFu << (32 - 8 * len2));
    const uint32_t d3 = (load_le<uint32_t>(rec + e3 - 4) ^ 0x30303030u) & (0xFFFFFFFFu << (32 - 8 * len3));
    const uint64_t v12 = four_digit_values(d1 | (uint64_t{d2} << 32));  // 0..9999 each
    const uint64_t v3 = four_digit_values(d3);                          // 0..9999
    n[0] = static_cast<int16_t>(v12 & 0xFFFF);
    n[1] = static_cast<int16_t>(v12 >> 32);
    n[2] = static_cast<int16_t>(v3 & 0xFFFF);
    return ShortScan::kThreeNumbers;
}

}  // namespace detail

// The word-wise reading, then the steps: every processor.
__attribute__((always_inline)) inline ScanResult scan_three_portable(const qv_short_string *text) {
    if (text->len >= 5 && text->len <= 15) {
        ScanResult r{};
        const detail::ShortScan how = detail::scan_short(text, r.n);
        if (how != detail::ShortScan::kNotHandled) {
            r.three = how == detail::ShortScan::kThreeNumbers;
            return r;
        }
    }
    return scan_three_by_steps(text);
}

#if QV_DATE_SSE41_SCAN
namespace detail {

// The 64 layouts of three runs of 1..4 digits, one separator between them,
// from the first character on: digit masks (bit i for byte i of the
// record) hashed into 128 slots, each with the shuffle that puts the runs'
// digits right-aligned into bytes 0..3, 4..7 and 8..11.
inline constexpr uint32_t kLayoutHash = 0xDF667831u;
inline constexpr uint32_t kLayoutSlots = 128;

constexpr uint32_t layout_slot(uint32_t mask) {
    return (mask * kLayoutHash) >> 25;  // 0..127
}

struct LayoutTable {
    alignas(16) uint8_t shuffle[kLayoutSlots][16];
    uint16_t mask[kLayoutSlots];  // 0xFFFF in an empty slot: bit 0 is never a digit's
    bool collision;
};

constexpr LayoutTable make_layouts() {
    LayoutTable t{};
    for (uint32_t i = 0; i < kLayoutSlots; ++i) {
        t.mask[i] = 0xFFFF;
        for (uint8_t &b : t.shuffle[i])
            b = 0x80;
    }
    for (uint32_t a = 1; a <= 4; ++a)
        for (uint32_t b = 1; b <= 4; ++b)
            for (uint32_t c = 1; c <= 4; ++c) {
                const uint32_t runs[3] = {a, b, c};
                uint32_t mask = 0;
                uint32_t start = 1;
                uint8_t shuffle[16] = {};
                for (uint8_t &x : shuffle)
                    x = 0x80;
                for (uint32_t k = 0; k < 3; ++k) {
                    for (uint32_t j = 0; j < runs[k]; ++j)
                        mask |= 1u << (start + j);
                    for (uint32_t j = 4 - runs[k]; j < 4; ++j)
                        shuffle[4 * k + j] = static_cast<uint8_t>(start + runs[k] - 4 + j);
                    start += runs[k] + 1;
                }
                const uint32_t slot = layout_slot(mask);
                if (t.mask[slot] != 0xFFFF)
                    t.collision = true;
                t.mask[slot] = static_cast<uint16_t>(mask);
                for (uint32_t j = 0; j < 16; ++j)
                    t.shuffle[slot][j] = shuffle[j];
            }
    return t;
}

inline constexpr LayoutTable kLayouts = make_layouts();
static_assert(!kLayouts.collision, "the 64 layouts hash to different slots");

// v moved up by k bytes (0..8), zeros shifted in.
__attribute__((target("sse4.1"), always_inline)) inline __m128i shift_up(__m128i v, uint32_t k) {
    const __m128i iota = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    return _mm_shuffle_epi8(v, _mm_sub_epi8(iota, _mm_set1_epi8(static_cast<char>(k))));  // below 0: zero
}

// All bits of byte i set where byte i of v is a digit.
// Adding 0x50 moves '0'..'9' to 0x80..0x89, the ten lowest signed bytes,
// and every other byte above them.
__attribute__((target("sse4.1"), always_inline)) inline __m128i digit_bytes(__m128i v) {
    const __m128i moved = _mm_add_epi8(v, _mm_set1_epi8(0x50));
    return _mm_cmpgt_epi8(_mm_set1_epi8(-118), moved);
}

// Bit i set where byte i of v is a digit.
__attribute__((target("sse4.1"), always_inline)) inline uint32_t digit_mask_sse(__m128i v) {
    return static_cast<uint32_t>(_mm_movemask_epi8(digit_bytes(v)));
}

// v moved down by k bytes (0..15), zeros shifted in.
__attribute__((target("sse4.1"), always_inline)) inline __m128i shift_down(__m128i v, uint32_t k) {
    const __m128i iota = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    __m128i at = _mm_add_epi8(iota, _mm_set1_epi8(static_cast<char>(k)));  // 0..30
    at = _mm_or_si128(at, _mm_cmpgt_epi8(at, _mm_set1_epi8(15)));          // past the end: zero
    return _mm_shuffle_epi8(v, at);
}

// The three values of a 16-byte window whose digit mask (length byte or
// the byte before the first digit at bit 0, left out) is one of the
// layouts'.
__attribute__((target("sse4.1"), always_inline)) inline bool read_layout(__m128i window, uint32_t mask, ScanResult &r) {
    mask &= 0xFFFEu;
    const uint32_t slot = layout_slot(mask);
    if (kLayouts.mask[slot] != mask)
        return false;
    const __m128i values = _mm_sub_epi8(window, _mm_set1_epi8('0'));  // digits 0..9
    const __m128i shuffle = _mm_load_si128(reinterpret_cast<const __m128i *>(kLayouts.shuffle[slot]));
    const __m128i digits = _mm_shuffle_epi8(values, shuffle);                   // 4 bytes a run
    const __m128i pairs = _mm_maddubs_epi16(digits, _mm_set1_epi16(0x010A));    // 10 a + b: 0..99
    const __m128i numbers = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));  // 100 p + q: 0..9999
    const uint64_t n = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi32(numbers, numbers)));
    r.n[0] = static_cast<int16_t>(n & 0xFFFF);
    r.n[1] = static_cast<int16_t>((n >> 16) & 0xFFFF);
    r.n[2] = static_cast<int16_t>((n >> 32) & 0xFFFF);
    r.three = true;
    return true;
}

// read_layout on the 16-byte window that starts one byte before the first
// digit (record byte `first`, 2..size - 1): loaded where it lies within
// the record, otherwise taken from `head` (the record's first 16 bytes) or
// from the record's last 16 bytes, moved down.
__attribute__((target("sse4.1"), always_inline)) inline bool read_layout_from(const unsigned char *rec, uint32_t size,
                                                                              __m128i head, uint32_t first,
                                                                              ScanResult &r) {
    const uint32_t start = first - 1;  // a non-digit, the window's byte 0
    __m128i window;
    if (size <= 16)
        window = shift_down(head, start);
    else if (start + 16 <= size)
        window = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rec + start));
    else
        window = shift_down(_mm_loadu_si128(reinterpret_cast<const __m128i *>(rec + size - 16)), start - (size - 16));
    return read_layout(window, digit_mask_sse(window), r);
}

// Bit i set where byte i of the 64 bytes at p is a digit.
__attribute__((target("sse4.1"), always_inline)) inline uint64_t digit_mask64(const unsigned char *p) {
    const auto *v = reinterpret_cast<const __m128i *>(p);
    return uint64_t{digit_mask_sse(_mm_loadu_si128(v))} | uint64_t{digit_mask_sse(_mm_loadu_si128(v + 1))} << 16 |
           uint64_t{digit_mask_sse(_mm_loadu_si128(v + 2))} << 32 |
           uint64_t{digit_mask_sse(_mm_loadu_si128(v + 3))} << 48;
}

// Texts with leading non-digits: the first digit is found 64 bytes at a
// time (the last step takes the record's last 64 bytes, those already
// known to be non-digits shifted out), and the window that starts one byte
// before it is read as above. True when r holds the result (three
// numbers, or none at all).
__attribute__((target("sse4.1"), always_inline)) inline bool scan_after_lead_sse41(const unsigned char *rec, uint32_t size,
                                                                                   __m128i head, uint32_t head_mask,
                                                                                   ScanResult &r) {
    uint32_t first;  // record byte of the first digit: 2..size - 1
    head_mask &= 0xFFFEu;
    if (head_mask != 0) {
        first = static_cast<uint32_t>(std::countr_zero(head_mask));
    } else {
        uint32_t b = 16;  // bytes below b are not digits
        uint64_t m = 0;
        while (b + 64 <= size) {  // one test for 64 bytes, the exact mask once
            const auto *p = reinterpret_cast<const __m128i *>(rec + b);
            const __m128i any = _mm_or_si128(
                _mm_or_si128(digit_bytes(_mm_loadu_si128(p)), digit_bytes(_mm_loadu_si128(p + 1))),
                _mm_or_si128(digit_bytes(_mm_loadu_si128(p + 2)), digit_bytes(_mm_loadu_si128(p + 3))));
            if (_mm_movemask_epi8(any) != 0) {
                m = digit_mask64(rec + b);
                break;
            }
            b += 64;
        }
        if (m == 0 && b < size) {
            if (size >= 64) {
                m = digit_mask64(rec + size - 64) >> (b - (size - 64));  // shift 1..63
            } else {
                while (m == 0 && b + 16 <= size) {
                    m = digit_mask_sse(_mm_loadu_si128(reinterpret_cast<const __m128i *>(rec + b)));
                    if (m == 0)
                        b += 16;
                }
                if (m == 0 && b < size)  // the record's last 16 bytes, those before b left out
                    m = digit_mask_sse(_mm_loadu_si128(reinterpret_cast<const __m128i *>(rec + size - 16))) >>
                        (b - (size - 16));
            }
        }
        if (m == 0) {
            r.three = false;  // no digit at all
            return true;
        }
        first = b + static_cast<uint32_t>(std::countr_zero(m));
    }
    return read_layout_from(rec, size, head, first, r);
}

// The record's first 16 bytes, zero from the end of the record on, read
// without passing its last character; false for records of fewer than 6
// bytes, which no layout fits.
__attribute__((target("sse4.1"), always_inline)) inline bool load_head(const unsigned char *rec, uint32_t size, __m128i &v) {
    if (size >= 16) {
        v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rec));
    } else if (size >= 8) {
        // Bytes 0..7 and size - 8..size - 1, the second piece moved into
        // place; indices from 8 on select the zeros above the loaded piece,
        // and the bytes both pieces hold are the same.
        const __m128i lo = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(rec));
        const __m128i hi = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(rec + size - 8));
        v = _mm_or_si128(lo, shift_up(hi, size - 8));
    } else if (size >= 6) {
        const __m128i lo = _mm_cvtsi32_si128(static_cast<int>(load_le<uint32_t>(rec)));
        const __m128i hi = _mm_cvtsi32_si128(static_cast<int>(load_le<uint32_t>(rec + size - 4)));
        v = _mm_or_si128(lo, shift_up(hi, size - 4));
    } else {
        return false;
    }
    return true;
}

// True, with the three numbers in r, when the text has one of the layouts
// from its first character on: the usual case, with no frame and no call.
// Otherwise `v` and `mask` hold the record's first 16 bytes and their
// digit mask (mask 0xFFFF for records too short for any layout).
__attribute__((target("sse4.1"), always_inline)) inline bool scan_head_sse41(const qv_short_string *text, ScanResult &r,
                                                                             __m128i &v, uint32_t &mask) {
    const auto *rec = reinterpret_cast<const unsigned char *>(text);
    if (!load_head(rec, rec[0] + 1u, v)) {
        v = _mm_setzero_si128();
        mask = 0xFFFF;
        return false;
    }
    mask = digit_mask_sse(v);
    return read_layout(v, mask, r);
}

// The rest of the reading after scan_head_sse41 missed: texts with leading
// non-digits, or with no digit at all. False when only the portable
// reading can tell.
__attribute__((target("sse4.1"), always_inline)) inline bool scan_rest_sse41(const qv_short_string *text, __m128i v,
                                                                             uint32_t mask, ScanResult &r) {
    if ((mask & 2u) != 0)  // the first character is a digit (or the record is short): not a layout
        return false;
    const auto *rec = reinterpret_cast<const unsigned char *>(text);
    return scan_after_lead_sse41(rec, rec[0] + 1u, v, mask, r);
}

// True, with the result in r, when the text (after any leading
// non-digits) has one of the layouts or holds no digit at all; false when
// only the portable reading can tell.
__attribute__((target("sse4.1"), always_inline)) inline bool scan_layout_sse41(const qv_short_string *text,
                                                                               ScanResult &r) {
    __m128i v;
    uint32_t mask;
    return scan_head_sse41(text, r, v, mask) || scan_rest_sse41(text, v, mask, r);
}

}  // namespace detail

// The byte-shuffle reading, then the portable one.
__attribute__((target("sse4.1"), always_inline)) inline ScanResult scan_three_sse41(const qv_short_string *text) {
    ScanResult r;
    if (detail::scan_layout_sse41(text, r))
        return r;
    return scan_three_portable(text);
}
#endif

// True when the library's calls take the SSE4.1 path, set at load.
extern const bool kUseSse41;

}  // namespace qv::date

#endif
