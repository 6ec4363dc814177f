// scan_lead.h - the reading of typed dates with leading non-digits on
// processors with AVX2 or AVX-512 (chosen at load, scan_paths.cpp): the
// same results as scan_rest_sse41 of scan_three.h, with fewer instructions
// a byte.
//
// Method. The record's first 16 bytes and their digit mask come from
// scan_head_sse41. When they hold no digit, the first digit is looked for
// 64 bytes at a time as long as the 64 bytes lie within the record, and
// only the block that holds one has its exact 64-bit mask formed:
// - AVX2: two 32-byte vectors tested together (one OR, one mask). The
//   bytes left after the last whole block (fewer than 64) are read as the
//   record's last 64, 32 or 16 bytes, or as two pieces, the bytes already
//   known to be non-digits shifted out.
// - AVX-512: one 64-byte vector compared into a mask register; the bytes
//   left are loaded under a mask of those within the record (the others
//   read as zero and are never touched), and so is the window below.
// Nothing past the record's last character is read. The 16-byte window
// that starts one byte before the first digit is then read as scan_three.h
// reads its layouts. At 255 characters the AVX2 search makes 4 tests of 64
// bytes where the SSE4.1 reading needs 16 of 16; the AVX-512 search makes
// 4 with one compare each.
#ifndef QV_DATE_SCAN_LEAD_H
#define QV_DATE_SCAN_LEAD_H

#include "date/scan_three.h"

#if QV_DATE_SSE41_SCAN

namespace qv::date::detail {

// ---- AVX2 ----------------------------------------------------------------

// All bits of byte i set where byte i of the 32 bytes at p is a digit (as
// digit_bytes).
__attribute__((target("avx2"), always_inline)) inline __m256i digit_bytes_avx2(const unsigned char *p) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    return _mm256_cmpgt_epi8(_mm256_set1_epi8(-118), _mm256_add_epi8(v, _mm256_set1_epi8(0x50)));
}

__attribute__((target("avx2"), always_inline)) inline uint64_t digit_mask32_avx2(const unsigned char *p) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(digit_bytes_avx2(p)));
}

// The digit mask of record bytes b.. (bit 0 for byte b), b >= 16, when
// every byte from 16 to b - 1 is a non-digit; 0 when no digit follows.
__attribute__((target("avx2"), always_inline)) inline uint64_t first_digits_avx2(const unsigned char *rec, uint32_t size,
                                                                                 uint32_t &b) {
    while (b + 64 <= size) {
        const __m256i lo = digit_bytes_avx2(rec + b), hi = digit_bytes_avx2(rec + b + 32);
        if (_mm256_movemask_epi8(_mm256_or_si256(lo, hi)) != 0)
            return static_cast<uint32_t>(_mm256_movemask_epi8(lo)) |
                   uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(hi))} << 32;
        b += 64;
    }
    if (b >= size)
        return 0;
    // Fewer than 64 bytes from b to the end of the record.
    if (size >= 64)  // b > size - 64: the last 64 bytes, those before b shifted out
        return (digit_mask32_avx2(rec + size - 64) | digit_mask32_avx2(rec + size - 32) << 32) >> (b - (size - 64));
    // Here b is 16 and the record has 17..63 bytes.
    if (size >= 48)  // bytes 16..47 and the last 32
        return digit_mask32_avx2(rec + 16) | digit_mask32_avx2(rec + size - 32) << (size - 48);
    if (size >= 32)  // the last 32 bytes, which begin at or before byte 16
        return digit_mask32_avx2(rec + size - 32) >> (48 - size);
    return uint64_t{digit_mask_sse(_mm_loadu_si128(reinterpret_cast<const __m128i *>(rec + size - 16)))} >>
           (32 - size);
}

// scan_rest_sse41's answer, by the AVX2 search for the first digit.
__attribute__((target("avx2"), always_inline)) inline bool scan_rest_avx2(const qv_short_string *text, __m128i head,
                                                                          uint32_t head_mask, ScanResult &r) {
    if ((head_mask & 2u) != 0)  // the first character is a digit (or the record is short): not a layout
        return false;
    const auto *rec = reinterpret_cast<const unsigned char *>(text);
    const uint32_t size = rec[0] + 1u;
    head_mask &= 0xFFFEu;
    uint32_t first;  // record byte of the first digit: 2..size - 1
    if (head_mask != 0) {
        first = static_cast<uint32_t>(std::countr_zero(head_mask));
    } else {
        uint32_t b = 16;
        const uint64_t m = first_digits_avx2(rec, size, b);
        if (m == 0) {
            r.three = false;  // no digit at all
            return true;
        }
        first = b + static_cast<uint32_t>(std::countr_zero(m));
    }
    return read_layout_from(rec, size, head, first, r);
}

// ---- AVX-512 -------------------------------------------------------------

#define QV_DATE_AVX512_TARGET "avx512f,avx512bw,avx512vl,bmi2"

// Bit i set where byte i of v is a digit: byte - '0' below 10, unsigned.
__attribute__((target(QV_DATE_AVX512_TARGET), always_inline)) inline uint64_t digit_mask_avx512(__m512i v) {
    return _mm512_cmplt_epu8_mask(_mm512_sub_epi8(v, _mm512_set1_epi8('0')), _mm512_set1_epi8(10));
}

// scan_rest_sse41's answer, by the AVX-512 search for the first digit (the
// record's first 16 bytes are not needed again).
__attribute__((target(QV_DATE_AVX512_TARGET), always_inline)) inline bool scan_rest_avx512(const qv_short_string *text,
                                                                                           __m128i, uint32_t head_mask,
                                                                                           ScanResult &r) {
    if ((head_mask & 2u) != 0)  // the first character is a digit (or the record is short): not a layout
        return false;
    const auto *rec = reinterpret_cast<const unsigned char *>(text);
    const uint32_t size = rec[0] + 1u;
    head_mask &= 0xFFFEu;
    uint32_t first;  // record byte of the first digit: 2..size - 1
    if (head_mask != 0) {
        first = static_cast<uint32_t>(std::countr_zero(head_mask));
    } else {
        uint32_t b = 16;  // bytes below b are not digits
        uint64_t m = 0;
        while (b + 64 <= size) {
            m = digit_mask_avx512(_mm512_loadu_si512(rec + b));
            if (m != 0)
                break;
            b += 64;
        }
        if (m == 0 && b < size)  // fewer than 64 bytes left: those within the record
            m = digit_mask_avx512(_mm512_maskz_loadu_epi8(_bzhi_u64(~uint64_t{0}, size - b), rec + b));
        if (m == 0) {
            r.three = false;  // no digit at all
            return true;
        }
        first = b + static_cast<uint32_t>(std::countr_zero(m));
    }
    const uint32_t start = first - 1;  // a non-digit, the window's byte 0
    const __m128i window = _mm_maskz_loadu_epi8(static_cast<__mmask16>(_bzhi_u32(0xFFFFu, size - start)), rec + start);
    return read_layout(window, digit_mask_sse(window), r);
}

}  // namespace qv::date::detail

namespace qv::date {
// How the library's calls search long texts, set at load: with AVX-512,
// with AVX2, or (both false) as scan_three.h does.
extern const bool kUseAvx512;
extern const bool kUseAvx2;
}  // namespace qv::date

#endif

#endif
