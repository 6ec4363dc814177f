// typed_lanes.cpp - MAKEJDS over arrays of short strings, two texts to a
// vector and eight dates at a time.
//
// Each record is read as its first 16 bytes (the length byte and 15
// characters), two records to one 256-bit vector, one per 128-bit half:
// byte compares give the mask of the digits among the first `length`
// characters, and a table entry chosen by the mask of characters 1..10
// (its byte offset is the mask's bits 1..10 times 8: no shift) is the byte
// shuffle that moves each of the first three runs of digits right-aligned
// into a four-byte slot, so that two multiply-add steps form the three
// numbers of both texts. The table holds the runs of masks whose first
// three runs have 1 to 4 digits: such numbers are far from the 10-digit cut
// and from the 16-bit wrap, so they are the values the core's scan gives.
// The fourth slot tells whether the lanes may answer for the text: it
// takes the length byte (less '0') as its last digit in the entries of
// such masks, and times 100 in the others, so that it lies in
// 209..208 + lane_width exactly for a usable mask and a length of
// 1..lane_width. Eight texts' slots are transposed in registers into
// columns of first, second and third numbers and of those checks. Then one
// loop of the compiler's vector lanes (date_array.cpp) assigns the numbers
// to day, month and year by the order and widens two-digit years, both by
// the core's own rules (field_places, widen_two_digit_year), and takes the
// core's lane form of CHECK_DATE and DATE_JD (calendar.h; a date that
// passes CHECK_DATE is inside its domain): the result, 0 for an invalid
// date. Records whose 16 bytes do not lie within the buffer are copied
// first, as much of them as the record holds. Any text of another shape,
// or longer than 10 characters or than the field, is left to the core.
// The tests compare every text with the core's MAKEJDS.
#include "data/typed_lanes.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include <cstring>

#include "date/calendar.h"
#include "date/choices.h"
#include "date/settings.h"

namespace qv::data {
namespace d = qv::date;
namespace {

constexpr unsigned kLaneChars = 10;  // characters a lane reads
// The fourth slot of a usable text: its length byte less '0', as a byte.
constexpr int32_t kUsableBase = 256 - '0';

// Per mask of digits among characters 1..10 (bit i - 1 for character i):
// the shuffle that puts run k of the first three into bytes 4k..4k+3 of a
// record's 16 bytes, right-aligned, zeros before it (index 0x80), and the
// length byte into byte 15 (usable masks: three runs of at most 4 digits)
// or byte 13 (the others).
struct RunTable {
    alignas(16) uint8_t shuffle[1 << kLaneChars][16];
};

RunTable make_table() {
    RunTable t{};
    for (unsigned mask = 0; mask < (1u << kLaneChars); ++mask) {
        uint8_t *r = t.shuffle[mask];
        std::memset(r, 0x80, 16);
        unsigned pos = 0;
        int runs = 0;
        bool ok = true;
        while (runs < 3 && pos < kLaneChars) {
            while (pos < kLaneChars && !(mask >> pos & 1)) ++pos;
            if (pos == kLaneChars) break;
            const unsigned start = pos;
            while (pos < kLaneChars && (mask >> pos & 1)) ++pos;
            const unsigned len = pos - start;
            if (len > 4) {
                ok = false;
                break;
            }
            for (unsigned j = 0; j < len; ++j)  // character start + j + 1 is record byte start + j + 1
                r[4 * runs + (4 - len) + j] = static_cast<uint8_t>(start + j + 1);
            ++runs;
        }
        if (!ok || runs < 3) std::memset(r, 0x80, 12);  // no numbers, and
        r[ok && runs == 3 ? 15 : 13] = 0;               // the length byte in the check's place
    }
    return t;
}

const RunTable &table() {
    static const RunTable t = make_table();
    return t;
}

// The slots of two records (the 16 bytes of each at a and b), four to a
// record, record a in the low half: three numbers and the check.
__attribute__((target("avx2"), always_inline)) inline __m256i read_pair(const RunTable &t, const unsigned char *a,
                                                                        const unsigned char *b) {
    const __m256i v = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(a))),
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(b)), 1);
    // Record byte p (1..15) is a character of the text when the length is
    // above p - 1 (signed: lengths from 128 on see none, and fail the check
    // anyway); byte 0, the length, never counts.
    const __m256i length = _mm256_shuffle_epi8(v, _mm256_setzero_si256());
    const __m256i before = _mm256_setr_epi8(127, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 127, 0, 1, 2, 3, 4,
                                            5, 6, 7, 8, 9, 10, 11, 12, 13, 14);
    const __m256i digit = _mm256_cmpgt_epi8(_mm256_set1_epi8(-118), _mm256_add_epi8(v, _mm256_set1_epi8(0x50)));
    const auto m = static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_and_si256(digit, _mm256_cmpgt_epi8(length, before))));
    // Bits 1..10 of each half, times 8: the entry's byte offset.
    const auto *entries = reinterpret_cast<const unsigned char *>(t.shuffle);
    const __m256i shuffle = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i *>(entries + 8 * (m & 0x7FEu)))),
        _mm_load_si128(reinterpret_cast<const __m128i *>(entries + 8 * (m >> 16 & 0x7FEu))), 1);
    const __m256i values = _mm256_shuffle_epi8(_mm256_sub_epi8(v, _mm256_set1_epi8('0')), shuffle);
    const __m256i pairs = _mm256_maddubs_epi16(values, _mm256_set1_epi16(0x010A));  // 10 a + b: 0..2805
    return _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00010064));                 // 100 p + q
}

// The numbers in text order, one array per place: first[k], second[k],
// third[k] for text k of the block.
struct Numbers {
    alignas(32) int32_t n[3][256];
};

// 1 where the check slot says the lanes may not answer for the text.
__attribute__((target("avx2"), always_inline)) inline __m256i left_to_core(__m256i check, unsigned lane_width) {
    const __m256i at = _mm256_sub_epi32(check, _mm256_set1_epi32(kUsableBase + 1));  // 0..lane_width - 1 if usable
    const __m256i ok = _mm256_and_si256(_mm256_cmpgt_epi32(at, _mm256_set1_epi32(-1)),
                                        _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(lane_width)), at));
    return _mm256_andnot_si256(ok, _mm256_set1_epi32(1));
}

// Texts k..k+7: read as the pairs (k + j, k + j + 4), whose halves a
// transposition turns into eight firsts, seconds, thirds and checks in text
// order. Returns nonzero when one of them is left to the core.
__attribute__((target("avx2"), always_inline)) inline unsigned read_eight(const RunTable &t, const unsigned char *rec,
                                                                          std::size_t stride, unsigned lane_width,
                                                                          Numbers &out, std::size_t k, uint8_t *core) {
    __m256i p[4];
#pragma GCC unroll 4
    for (std::size_t j = 0; j < 4; ++j) p[j] = read_pair(t, rec + (k + j) * stride, rec + (k + j + 4) * stride);
    // Half h of p[j] is text k + j + 4h: [first, second, third, check].
    const __m256i lo01 = _mm256_unpacklo_epi32(p[0], p[1]), lo23 = _mm256_unpacklo_epi32(p[2], p[3]);
    const __m256i hi01 = _mm256_unpackhi_epi32(p[0], p[1]), hi23 = _mm256_unpackhi_epi32(p[2], p[3]);
    _mm256_store_si256(reinterpret_cast<__m256i *>(out.n[0] + k), _mm256_unpacklo_epi64(lo01, lo23));
    _mm256_store_si256(reinterpret_cast<__m256i *>(out.n[1] + k), _mm256_unpackhi_epi64(lo01, lo23));
    _mm256_store_si256(reinterpret_cast<__m256i *>(out.n[2] + k), _mm256_unpacklo_epi64(hi01, hi23));
    const __m256i left = left_to_core(_mm256_unpackhi_epi64(hi01, hi23), lane_width);
    // Byte 0 of each lane to core[k..k+7].
    const __m256i bytes = _mm256_shuffle_epi8(
        left, _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8, 12, -1, -1, -1, -1,
                               -1, -1, -1, -1, -1, -1, -1, -1));
    const __m256i packed = _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 1, 1, 1, 1, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i *>(core + k), _mm256_castsi256_si128(packed));
    return _mm256_testz_si256(left, left) ? 0u : 1u;
}

}  // namespace

__attribute__((target("avx2"))) unsigned makejds_lanes(const unsigned char *buffer, std::size_t size,
                                                       std::size_t offset, std::size_t stride,
                                                       std::size_t width, std::size_t i0, std::size_t n,
                                                       uint8_t order, int32_t *jd, uint8_t *core) {
    const RunTable &t = table();
    Numbers nums;
    const unsigned lane_width = width < kLaneChars ? static_cast<unsigned>(width) : kLaneChars;
    const unsigned char *rec = buffer + offset + i0 * stride;
    // Records 0..whole - 1 of the block have their 16 bytes within the buffer.
    const auto room = static_cast<std::size_t>(buffer + size - rec);
    std::size_t whole = room < 16 ? 0 : stride == 0 ? n
                                                    : (room - 16) / stride + 1;
    if (whole > n) whole = n;
    unsigned others = 0;
    std::size_t k = 0;
    for (; k + 8 <= whole; k += 8) others |= read_eight(t, rec, stride, lane_width, nums, k, core);
    for (; k < n; ++k) {  // one at a time, copied where its 16 bytes pass the buffer's end
        const unsigned char *r = rec + k * stride;
        alignas(16) unsigned char local[16] = {};
        if (k >= whole) {
            // Only what the record holds: texts longer than lane_width go to the core.
            local[0] = r[0];
            std::memcpy(local + 1, r + 1, r[0] < lane_width ? r[0] : lane_width);
            r = local;
        }
        const __m256i slots = read_pair(t, r, r);
        alignas(32) int32_t four[8], left[8];
        _mm256_store_si256(reinterpret_cast<__m256i *>(four), slots);
        _mm256_store_si256(reinterpret_cast<__m256i *>(left), left_to_core(slots, lane_width));
        for (int place = 0; place < 3; ++place) nums.n[place][k] = four[place];
        core[k] = static_cast<uint8_t>(left[3]);
        others |= static_cast<unsigned>(left[3]);
    }
    // GETTMJ's assignment of the three numbers, from the core.
    const d::FieldPlaces at = d::field_places(d::field_order(d::date_settings{order, '\0'}));
    const bool zero = makejds_dates_avx2(nums.n[at.day], nums.n[at.month], nums.n[at.year], n, jd + i0) != 0;
    return others | (zero ? 1u : 0u);
}

}  // namespace qv::data

#else

namespace qv::data {
unsigned makejds_lanes(const unsigned char *, std::size_t, std::size_t, std::size_t, std::size_t,
                       std::size_t, std::size_t n, uint8_t, int32_t *, uint8_t *core) {
    for (std::size_t k = 0; k < n; ++k) core[k] = 1;
    return 1;
}
}  // namespace qv::data

#endif
