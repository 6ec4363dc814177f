// real48_simd.cpp - the vector kernels of the contiguous 48-bit real
// arrays, compiled for AVX2 and for AVX-512 (F, BW, VBMI) by function
// attributes; the library calls them only where the processor has them.
//
// Decoding: each record's six bytes are moved into the low six bytes of a
// 64-bit lane (AVX2: a byte shuffle within each 128-bit half, two records
// per half; AVX-512: one byte permute for eight records), then the rule of
// real48_bits.h in 64-bit lanes: sign to bit 63, exponent byte plus
// 1023 - 129 to bits 52-62, the fraction to bits 13-51, zero where the
// exponent byte is 0. Encoding: the reverse, with the rounding of
// real48_bits.h (the component's round_pack); a group of lanes holding any value that is not simply
// converted (NaN, infinity, out of range, underflow) is handed to the
// scalar kernel from its first value, so every status and every byte is
// that of the scalar code. Records are read and written exactly: no byte
// outside the records is touched (AVX-512 masked loads and stores; AVX2
// keeps its 16-byte loads four bytes clear of the end and stores 8 + 4
// bytes per pair of records). The streaming forms of the decoders store
// the doubles with non-temporal stores once they reach the vector width's
// alignment, for outputs far beyond the cache.
#include "data/real48_array.h"

#if defined(__x86_64__)

// GCC 12 reports its own AVX-512 headers' "undefined" vectors as maybe
// uninitialised; they are meant to be.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <cstdint>

#include "data/real48_bits.h"

namespace qv::data {

namespace {

// The lane forms of real48_bits.h's rules, with the positions of the
// component's Format: a word's sign moves up to a double's, the exponent
// byte (plus kExpShift) to its exponent field, the fraction to the top of
// its 52 bits; encoding adds half of the dropped 13 bits and shifts them
// out, a carry running into the exponent. tests/data/real48_lanes_test.cpp
// holds every kernel to the scalar forms at each boundary.
constexpr int kSignUp = Format::kDoubleSignDistance;
constexpr int kExpUp = Format::kDoubleFractionBits;
constexpr int kFracUp = Format::kDoubleExtraBits - Format::kFractionShift;
constexpr int kDrop = Format::kDoubleExtraBits;
constexpr long long kHalfDrop = 1LL << (kDrop - 1);
constexpr long long kFieldBelowSpecial = 0x7FE;  // a double's exponent field below NaN and infinity

// The scalar kernel over m values from index `at` of the whole array, for
// a group that holds a value not simply converted, and for the last
// values. Keeps the first underflow in *under (SIZE_MAX while none) and
// sets *first_underflow as the kernel's contract says once the run ends
// here: at a failure (the return value is below m) or at the end.
std::size_t finish_block(const double *in, std::size_t m, unsigned char *dst, std::size_t at,
                         std::size_t *under, std::size_t *first_underflow) {
    std::size_t u;
    const std::size_t done = encode_scalar(in, m, dst, &u);
    if (*under == SIZE_MAX && u < done) *under = at + u;
    *first_underflow = *under != SIZE_MAX ? *under : at + done;
    return done;
}

// The decoders ask for the records 2 KiB ahead of the ones they convert:
// the hardware's own prefetching does not keep up with loads this dense
// in a long array, and in the cache the hint costs one instruction a
// block. A hint past the end of the records is never a fault.
inline void prefetch_records(const unsigned char *p) {
    _mm_prefetch(reinterpret_cast<const char *>(p + 2048), _MM_HINT_T0);
}

// ---- AVX2 ----------------------------------------------------------------

__attribute__((target("avx2"))) inline __m256i decode_lanes_avx2(__m256i w, __m256i *odd) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i e = _mm256_and_si256(w, _mm256_set1_epi64x(Format::kExponentMask));
    const __m256i sign = _mm256_slli_epi64(_mm256_and_si256(w, _mm256_set1_epi64x(static_cast<long long>(kSign48))), kSignUp);
    const __m256i expo = _mm256_slli_epi64(_mm256_add_epi64(e, _mm256_set1_epi64x(static_cast<long long>(kExpShift))), kExpUp);
    const __m256i frac = _mm256_and_si256(_mm256_slli_epi64(w, kFracUp), _mm256_set1_epi64x(static_cast<long long>(kFracMask << kDrop)));
    const __m256i e_zero = _mm256_cmpeq_epi64(e, zero);
    *odd = _mm256_andnot_si256(_mm256_cmpeq_epi64(w, zero), e_zero);
    return _mm256_andnot_si256(e_zero, _mm256_or_si256(_mm256_or_si256(sign, expo), frac));
}

}  // namespace

namespace {

// The scalar kernel over the first values, up to the first whose double
// lies at an `align`-byte boundary (all of them when the doubles are not
// aligned to 8 bytes); the count done in *done, the first odd zero's index
// (or n) returned.
std::size_t decode_to_boundary(const unsigned char *src, std::size_t n, double *out, std::size_t align,
                               std::size_t *done) {
    const auto addr = reinterpret_cast<std::uintptr_t>(out);
    std::size_t head = addr % sizeof(double) == 0 ? (align - addr % align) % align / sizeof(double) : n;
    if (head > n) head = n;
    *done = head;
    const std::size_t odd = decode_scalar(src, head, out);
    return odd < head ? odd : n;
}

template <bool kStreaming>
__attribute__((target("avx2"))) std::size_t decode_avx2_run(const unsigned char *src, std::size_t n, double *out) {
    // Per 128-bit half: bytes 0-5 and 6-11 into the two 64-bit lanes.
    const __m256i shuffle = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, -1, -1, 6, 7, 8, 9, 10, 11, -1, -1,
                                             0, 1, 2, 3, 4, 5, -1, -1, 6, 7, 8, 9, 10, 11, -1, -1);
    std::size_t i = 0, odd = n;
    if constexpr (kStreaming) odd = decode_to_boundary(src, n, out, 32, &i);
    // Four records are 24 bytes; the second 16-byte load ends 4 bytes past them.
    for (; i + 5 <= n; i += 4) {
        const unsigned char *p = src + 6 * i;
        prefetch_records(p);
        const __m256i raw = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p))),
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 12)), 1);
        __m256i oddv;
        const __m256i d = decode_lanes_avx2(_mm256_shuffle_epi8(raw, shuffle), &oddv);
        if constexpr (kStreaming) {
            _mm256_stream_pd(out + i, _mm256_castsi256_pd(d));
        } else {
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i), d);
        }
        if (odd == n && !_mm256_testz_si256(oddv, oddv))
            odd = i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(
                          _mm256_movemask_pd(_mm256_castsi256_pd(oddv)))));
    }
    if constexpr (kStreaming) _mm_sfence();
    const std::size_t rest = decode_scalar(src + 6 * i, n - i, out + i);
    return odd != n ? odd : i + rest;
}

}  // namespace

std::size_t decode_avx2(const unsigned char *src, std::size_t n, double *out) {
    return decode_avx2_run<false>(src, n, out);
}

std::size_t decode_avx2_streaming(const unsigned char *src, std::size_t n, double *out) {
    return decode_avx2_run<true>(src, n, out);
}

__attribute__((target("avx2"))) std::size_t encode_avx2(const double *in, std::size_t n,
                                                        unsigned char *dst,
                                                        std::size_t *first_underflow) {
    const __m256i sign64 = _mm256_set1_epi64x(static_cast<long long>(kSign64));
    const __m256i half = _mm256_set1_epi64x(kHalfDrop);
    const __m256i shift = _mm256_set1_epi64x(static_cast<long long>(kExpShift));
    const __m256i e_max = _mm256_set1_epi64x(Format::kMaxExponent);
    const __m256i nan_field = _mm256_set1_epi64x(kFieldBelowSpecial);
    const __m256i frac = _mm256_set1_epi64x(static_cast<long long>(kFracMask));
    const __m256i sign48 = _mm256_set1_epi64x(static_cast<long long>(kSign48));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i pack = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, -1, -1, -1, -1,
                                          0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, -1, -1, -1, -1);
    std::size_t i = 0, under = SIZE_MAX;
    for (; i + 4 <= n; i += 4) {
        const __m256i bits = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + i));
        const __m256i mag = _mm256_andnot_si256(sign64, bits);
        const __m256i r = _mm256_srli_epi64(_mm256_add_epi64(mag, half), kDrop);
        const __m256i field_r = _mm256_srli_epi64(r, Format::kFractionBits);
        const __m256i e = _mm256_sub_epi64(field_r, shift);  // 1..255 when simply converted
        // Lanes that need the scalar rules: exponent field 0x7FF, e above
        // 255, or e below 1 with a non-zero magnitude. Signed compares are
        // exact here: every quantity is below 2^62 in magnitude.
        const __m256i special = _mm256_cmpgt_epi64(_mm256_srli_epi64(mag, kExpUp), nan_field);
        const __m256i big = _mm256_cmpgt_epi64(e, e_max);
        const __m256i small = _mm256_cmpgt_epi64(_mm256_set1_epi64x(Format::kMinExponent), e);
        const __m256i is_zero = _mm256_cmpeq_epi64(mag, zero);
        const __m256i tiny = _mm256_andnot_si256(is_zero, small);
        const __m256i bad = _mm256_or_si256(_mm256_or_si256(special, big), tiny);
        if (!_mm256_testz_si256(bad, bad)) {
            const std::size_t done = finish_block(in + i, 4, dst + 6 * i, i, &under, first_underflow);
            if (done < 4) return i + done;
            continue;
        }
        __m256i w = _mm256_or_si256(
            _mm256_or_si256(e, _mm256_slli_epi64(_mm256_and_si256(r, frac), Format::kFractionShift)),
            _mm256_and_si256(_mm256_srli_epi64(bits, kSignUp), sign48));
        w = _mm256_andnot_si256(is_zero, w);
        const __m256i packed = _mm256_shuffle_epi8(w, pack);
        const __m128i lo = _mm256_castsi256_si128(packed);
        const __m128i hi = _mm256_extracti128_si256(packed, 1);
        unsigned char *p = dst + 6 * i;
        _mm_storel_epi64(reinterpret_cast<__m128i *>(p), lo);
        _mm_storeu_si32(p + 8, _mm_srli_si128(lo, 8));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(p + 12), hi);
        _mm_storeu_si32(p + 20, _mm_srli_si128(hi, 8));
    }
    return i + finish_block(in + i, n - i, dst + 6 * i, i, &under, first_underflow);
}

// ---- AVX-512 ---------------------------------------------------------------

#define QV_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi")))

namespace {

template <bool kStreaming>
QV_AVX512 std::size_t decode_avx512_run(const unsigned char *src, std::size_t n, double *out) {
    // Lane j takes bytes 6j..6j+5; bytes 6 and 7 of every lane are zeroed.
    alignas(64) static const uint8_t kSpread[64] = {
        0, 1, 2, 3, 4, 5, 0, 0, 6, 7, 8, 9, 10, 11, 0, 0,
        12, 13, 14, 15, 16, 17, 0, 0, 18, 19, 20, 21, 22, 23, 0, 0,
        24, 25, 26, 27, 28, 29, 0, 0, 30, 31, 32, 33, 34, 35, 0, 0,
        36, 37, 38, 39, 40, 41, 0, 0, 42, 43, 44, 45, 46, 47, 0, 0};
    const __m512i spread = _mm512_load_si512(kSpread);
    const __mmask64 keep = 0x3F3F3F3F3F3F3F3Full;
    const __mmask64 record_bytes = (1ull << 48) - 1;
    const __m512i ff = _mm512_set1_epi64(Format::kExponentMask);
    const __m512i shift = _mm512_set1_epi64(static_cast<long long>(kExpShift));
    const __m512i sign48 = _mm512_set1_epi64(static_cast<long long>(kSign48));
    const __m512i frac = _mm512_set1_epi64(static_cast<long long>(kFracMask << kDrop));
    std::size_t i = 0, odd = n;
    if constexpr (kStreaming) odd = decode_to_boundary(src, n, out, 64, &i);
    for (; i + 8 <= n; i += 8) {
        prefetch_records(src + 6 * i);
        const __m512i raw = _mm512_maskz_loadu_epi8(record_bytes, src + 6 * i);
        const __m512i w = _mm512_maskz_permutexvar_epi8(keep, spread, raw);
        const __m512i e = _mm512_and_si512(w, ff);
        const __mmask8 normal = _mm512_test_epi64_mask(w, ff);
        const __m512i body = _mm512_ternarylogic_epi64(
            _mm512_slli_epi64(_mm512_and_si512(w, sign48), kSignUp),
            _mm512_slli_epi64(_mm512_add_epi64(e, shift), kExpUp),
            _mm512_and_si512(_mm512_slli_epi64(w, kFracUp), frac), 0xFE);  // a | b | c
        const __m512d d = _mm512_castsi512_pd(_mm512_maskz_mov_epi64(normal, body));
        if constexpr (kStreaming) {
            _mm512_stream_pd(out + i, d);
        } else {
            _mm512_storeu_pd(out + i, d);
        }
        const __mmask8 oddm = static_cast<__mmask8>(_mm512_test_epi64_mask(w, w) & ~normal);
        if (odd == n && oddm != 0) odd = i + static_cast<std::size_t>(__builtin_ctz(oddm));
    }
    if constexpr (kStreaming) _mm_sfence();
    const std::size_t rest = decode_scalar(src + 6 * i, n - i, out + i);
    return odd != n ? odd : i + rest;
}

}  // namespace

std::size_t decode_avx512(const unsigned char *src, std::size_t n, double *out) {
    return decode_avx512_run<false>(src, n, out);
}

std::size_t decode_avx512_streaming(const unsigned char *src, std::size_t n, double *out) {
    return decode_avx512_run<true>(src, n, out);
}

QV_AVX512 std::size_t encode_avx512(const double *in, std::size_t n, unsigned char *dst,
                                    std::size_t *first_underflow) {
    // Byte k of the 48 record bytes comes from lane k / 6, byte k % 6.
    alignas(64) static const uint8_t kGather[64] = {
        0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 16, 17, 18, 19,
        20, 21, 24, 25, 26, 27, 28, 29, 32, 33, 34, 35, 36, 37, 40, 41,
        42, 43, 44, 45, 48, 49, 50, 51, 52, 53, 56, 57, 58, 59, 60, 61,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const __m512i gather = _mm512_load_si512(kGather);
    const __mmask64 record_bytes = (1ull << 48) - 1;
    const __m512i sign64 = _mm512_set1_epi64(static_cast<long long>(kSign64));
    const __m512i half = _mm512_set1_epi64(kHalfDrop);
    const __m512i shift = _mm512_set1_epi64(static_cast<long long>(kExpShift));
    const __m512i frac = _mm512_set1_epi64(static_cast<long long>(kFracMask));
    const __m512i sign48 = _mm512_set1_epi64(static_cast<long long>(kSign48));
    std::size_t i = 0, under = SIZE_MAX;
    for (; i + 8 <= n; i += 8) {
        const __m512i bits = _mm512_loadu_si512(in + i);
        const __m512i mag = _mm512_andnot_si512(sign64, bits);
        const __m512i r = _mm512_srli_epi64(_mm512_add_epi64(mag, half), kDrop);
        const __m512i e = _mm512_sub_epi64(_mm512_srli_epi64(r, Format::kFractionBits), shift);
        const __mmask8 nonzero = _mm512_test_epi64_mask(mag, mag);
        const __mmask8 special =
            _mm512_cmpgt_epu64_mask(_mm512_srli_epi64(mag, 52), _mm512_set1_epi64(kFieldBelowSpecial));
        // e - 1 as unsigned: 0..254 exactly when e is 1..255.
        const __mmask8 in_range = _mm512_cmple_epu64_mask(
            _mm512_sub_epi64(e, _mm512_set1_epi64(Format::kMinExponent)), _mm512_set1_epi64(Format::kMaxExponent - Format::kMinExponent));
        const __mmask8 bad = static_cast<__mmask8>(special | (nonzero & ~in_range));
        if (bad != 0) {
            const std::size_t done = finish_block(in + i, 8, dst + 6 * i, i, &under, first_underflow);
            if (done < 8) return i + done;
            continue;
        }
        const __m512i w = _mm512_ternarylogic_epi64(
            e, _mm512_slli_epi64(_mm512_and_si512(r, frac), Format::kFractionShift),
            _mm512_and_si512(_mm512_srli_epi64(bits, kSignUp), sign48), 0xFE);
        const __m512i packed = _mm512_permutexvar_epi8(gather, _mm512_maskz_mov_epi64(nonzero, w));
        _mm512_mask_storeu_epi8(dst + 6 * i, record_bytes, packed);
    }
    return i + finish_block(in + i, n - i, dst + 6 * i, i, &under, first_underflow);
}

}  // namespace qv::data

#else  // no vector kernels: the library never chooses them

namespace qv::data {
std::size_t decode_avx2(const unsigned char *src, std::size_t n, double *out) {
    return decode_scalar(src, n, out);
}
std::size_t encode_avx2(const double *in, std::size_t n, unsigned char *dst, std::size_t *u) {
    return encode_scalar(in, n, dst, u);
}
std::size_t decode_avx512(const unsigned char *src, std::size_t n, double *out) {
    return decode_scalar(src, n, out);
}
std::size_t decode_avx2_streaming(const unsigned char *src, std::size_t n, double *out) {
    return decode_scalar(src, n, out);
}
std::size_t decode_avx512_streaming(const unsigned char *src, std::size_t n, double *out) {
    return decode_scalar(src, n, out);
}
std::size_t encode_avx512(const double *in, std::size_t n, unsigned char *dst, std::size_t *u) {
    return encode_scalar(in, n, dst, u);
}
}  // namespace qv::data

#endif
