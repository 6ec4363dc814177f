// typed_lanes.cpp - MAKEJDS over arrays of short strings, eight texts'
// dates at a time.
//
// Each text of up to 10 characters is read as 16 bytes at once: a byte
// compare gives the mask of its digits (only the first `length` count), a
// table indexed by that mask gives the positions of the first three runs
// of digits, and one byte shuffle moves each run right-aligned into a
// four-byte slot, so that two multiply-add steps form the three numbers.
// The table only holds masks whose first three runs have 1 to 4 digits:
// such numbers are far from the 10-digit cut and from the 16-bit wrap, so
// they are the values the core's scan gives. The numbers are then assigned
// to day, month and year by the order and two-digit years are widened,
// both by the core's own rules (field_places, widen_two_digit_year), and
// CHECK_DATE and DATE_JD run in vector lanes over the whole block (the
// core's lane form, through date_array.cpp; a date that passes CHECK_DATE
// is inside its domain).
// Any other text is left to the core. The tests compare every text with
// the core's MAKEJDS.
#include "data/typed_lanes.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include <cstring>

#include "date/choices.h"
#include "date/settings.h"

namespace qv::data {
namespace d = qv::date;
namespace {

// Per mask: the shuffle, with byte 12 (in the unused fourth slot) 0xFF
// when the mask is usable and 0x80 when not; both give a zero byte.
struct RunTable {
    alignas(16) uint8_t shuffle[1024][16];
};

constexpr uint8_t kUsable = 0xFF;

// For every mask of 10 digit bits: the shuffle that puts run k of the
// first three into bytes 4k..4k+3, right-aligned, zeros before it (index
// 0x80); usable when there are three runs of at most 4 digits.
RunTable make_table() {
    RunTable t{};
    for (unsigned mask = 0; mask < 1024; ++mask) {
        uint8_t *r = t.shuffle[mask];
        std::memset(r, 0x80, 16);
        unsigned pos = 0;
        int runs = 0;
        bool ok = true;
        while (runs < 3 && pos < 10) {
            while (pos < 10 && !(mask >> pos & 1)) ++pos;
            if (pos == 10) break;
            const unsigned start = pos;
            while (pos < 10 && (mask >> pos & 1)) ++pos;
            const unsigned len = pos - start;
            if (len > 4) {
                ok = false;
                break;
            }
            for (unsigned j = 0; j < len; ++j)
                r[4 * runs + (4 - len) + j] = static_cast<uint8_t>(start + j);
            ++runs;
        }
        if (ok && runs == 3) r[12] = kUsable;
    }
    return t;
}

const RunTable &table() {
    static const RunTable t = make_table();
    return t;
}

}  // namespace

__attribute__((target("avx2"))) unsigned makejds_lanes(const unsigned char *buffer, std::size_t size,
                                                       std::size_t offset, std::size_t stride,
                                                       std::size_t width, std::size_t i0, std::size_t n,
                                                       uint8_t order, int32_t *jd, uint8_t *core) {
    const RunTable &t = table();
    alignas(16) int32_t nums[256][4];
    const __m128i zero_char = _mm_set1_epi8('0');
    const __m128i below = _mm_set1_epi8('0' - 1);
    const __m128i above = _mm_set1_epi8('9' + 1);
    const __m128i tens = _mm_setr_epi8(10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1);
    const __m128i hundreds = _mm_setr_epi16(100, 1, 100, 1, 100, 1, 100, 1);
    const unsigned lane_width = width < 10 ? static_cast<unsigned>(width) : 10;
    unsigned others = 0;
    const unsigned char *rec = buffer + offset + i0 * stride;
    for (std::size_t k = 0; k < n; ++k, rec += stride) {
        const unsigned len = rec[0];
        __m128i c;
        if (__builtin_expect(static_cast<std::size_t>(buffer + size - rec) >= 17, 1)) {
            c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(rec + 1));
        } else {
            alignas(16) unsigned char local[16] = {};
            // Only what the record holds: texts longer than lane_width go to the core.
            std::memcpy(local, rec + 1, len < lane_width ? len : lane_width);
            c = _mm_load_si128(reinterpret_cast<const __m128i *>(local));
        }
        const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(c, below), _mm_cmplt_epi8(c, above));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(digit)) & ((1u << (len & 15)) - 1);
        const uint8_t *shuffle = t.shuffle[mask & 1023];
        const bool lane = (shuffle[12] == kUsable) & (len - 1 < lane_width);  // 1..min(width, 10) characters
        core[k] = lane ? 0 : 1;
        others |= core[k];
        const __m128i values = _mm_shuffle_epi8(_mm_sub_epi8(c, zero_char),
                                                _mm_load_si128(reinterpret_cast<const __m128i *>(shuffle)));
        _mm_store_si128(reinterpret_cast<__m128i *>(nums[k]), _mm_madd_epi16(_mm_maddubs_epi16(values, tens), hundreds));
    }
    // GETTMJ's assignment and two-digit-year window, from the core.
    const d::FieldPlaces at = d::field_places(d::field_order(d::date_settings{order, '\0'}));
    int16_t day[256], month[256], year[256];
    for (std::size_t k = 0; k < n; ++k) {
        day[k] = static_cast<int16_t>(nums[k][at.day]);
        month[k] = static_cast<int16_t>(nums[k][at.month]);
        year[k] = d::widen_two_digit_year(static_cast<int16_t>(nums[k][at.year]));
    }
    int32_t lanes_jd[256];
    qv_bool valid[256];
    to_jd_avx2_lanes(day, month, year, n, lanes_jd, valid);
    // MAKEJDS's result: the day number of a valid date, else 0; eight at a
    // time, then the rest.
    unsigned zero = 0;
    std::size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(lanes_jd + k));
        const __m256i ok = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(valid + k)));
        const __m256i r = _mm256_andnot_si256(_mm256_cmpeq_epi32(ok, _mm256_setzero_si256()), v);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(jd + i0 + k), r);
        zero |= static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi32(r, _mm256_setzero_si256())));
    }
    for (; k < n; ++k) {
        const int32_t v = valid[k] ? lanes_jd[k] : 0;
        jd[i0 + k] = v;
        zero |= v == 0 ? 1u : 0u;
    }
    return others | (zero != 0 ? 1u : 0u);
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
