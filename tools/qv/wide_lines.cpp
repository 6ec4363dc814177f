// wide_lines.cpp - seven-digit lines read and written with AVX2.
//
// Reading: 32 bytes are four lines when their digit mask is 0x7F7F7F7F
// and their line-end mask 0x80808080. Each 8-byte line, as digit values
// moved up one byte with a zero below, is four pairs of digits: one
// multiply-add gives the pairs (10a + b), the next the three and the four
// leading digits (100p + q), and a third, after the halves are narrowed to
// 16 bits, the number (10000h + l).
//
// Writing: eight numbers below 10^7 are split exactly into h = n / 10000
// (the multiply by 0xD1B71759 and the shift by 45 that divide any 32-bit
// value by 10000) and l = n - 10000h; each half into pairs (x / 100 as the
// high half of x * 5243, shifted by 3, exact below 43699) and each pair
// into digits (y / 10 as the high half of y * 6554, exact below 100). The
// eight digit values of a number, a leading zero first, are shuffled one
// byte down, the ASCII zeros and the line end added.
#include "tools/qv/wide_lines.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace qv::cli {

#if defined(__x86_64__)
namespace {

const bool kAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();

}  // namespace

bool wide_lines_available() { return kAvx2; }

__attribute__((target("avx2"))) std::size_t read_seven_digit_lines(const char *&p, const char *end, std::size_t most,
                                                                   int32_t *value) {
    const __m256i zeros = _mm256_set1_epi8('0');
    const __m256i nines = _mm256_set1_epi8(9);
    const __m256i newline = _mm256_set1_epi8('\n');
    // Within each line: a zero, then its seven digits; its end dropped.
    const __m256i up_one = _mm256_setr_epi8(-1, 0, 1, 2, 3, 4, 5, 6, -1, 8, 9, 10, 11, 12, 13, 14, -1, 0, 1, 2, 3, 4,
                                            5, 6, -1, 8, 9, 10, 11, 12, 13, 14);
    const __m256i tens = _mm256_set1_epi16(0x010A);          // 10a + b
    const __m256i hundreds = _mm256_set1_epi32(0x00010064);  // 100p + q
    const __m256i myriads = _mm256_set1_epi32(0x00012710);   // 10000h + l
    const char *q = p;
    std::size_t n = 0;
    while (n + 4 <= most && end - q >= 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(q));
        const __m256i d = _mm256_sub_epi8(v, zeros);
        const auto digits = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(d, nines), d)));
        const auto ends = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, newline)));
        if (digits != 0x7F7F7F7Fu || ends != 0x80808080u) break;
        const __m256i pairs = _mm256_maddubs_epi16(_mm256_shuffle_epi8(d, up_one), tens);
        const __m256i halves = _mm256_madd_epi16(pairs, hundreds);  // 0..999 and 0..9999
        const __m256i numbers = _mm256_madd_epi16(_mm256_packus_epi32(halves, halves), myriads);
        // Lines 0, 1 in the low lane's first two numbers, 2, 3 in the high lane's.
        const __m256i order = _mm256_permute4x64_epi64(numbers, 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(value + n), _mm256_castsi256_si128(order));
        n += 4;
        q += 32;
    }
    p = q;
    return n;
}

namespace {

// The digit values of 16 numbers 0..99 in 16-bit lanes as two bytes each,
// tens first.
__attribute__((target("avx2"), always_inline)) inline __m256i pair_digits(__m256i x) {
    const __m256i t = _mm256_mulhi_epu16(x, _mm256_set1_epi16(6554));
    const __m256i u = _mm256_sub_epi16(x, _mm256_mullo_epi16(t, _mm256_set1_epi16(10)));
    return _mm256_or_si256(t, _mm256_slli_epi16(u, 8));
}

}  // namespace

__attribute__((target("avx2"))) std::size_t put_seven_digit_lines(char *&o, const int32_t *value, std::size_t count) {
    const __m256i low = _mm256_set1_epi32(1000000 - 1), past = _mm256_set1_epi32(9000000 + 1);
    const __m256i magic = _mm256_set1_epi32(static_cast<int>(0xD1B71759u));
    // Each 8-byte number: its digits one byte down, then the line's end.
    const __m256i down_one = _mm256_setr_epi8(1, 2, 3, 4, 5, 6, 7, -1, 9, 10, 11, 12, 13, 14, 15, -1, 1, 2, 3, 4, 5, 6,
                                              7, -1, 9, 10, 11, 12, 13, 14, 15, -1);
    const __m256i ascii = _mm256_setr_epi8('0', '0', '0', '0', '0', '0', '0', '\n', '0', '0', '0', '0', '0', '0', '0',
                                           '\n', '0', '0', '0', '0', '0', '0', '0', '\n', '0', '0', '0', '0', '0', '0',
                                           '0', '\n');
    char *out = o;
    std::size_t n = 0;
    for (; n + 8 <= count; n += 8, out += 64) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(value + n));
        // 1000000 <= v < 10000000: v - 999999 in 1..9000000.
        const __m256i x = _mm256_sub_epi32(v, low);
        const __m256i in = _mm256_and_si256(_mm256_cmpgt_epi32(x, _mm256_setzero_si256()), _mm256_cmpgt_epi32(past, x));
        if (_mm256_movemask_epi8(in) != -1) break;
        const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(v, magic), 45);
        const __m256i odd = _mm256_slli_epi64(_mm256_srli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(v, 32), magic), 45), 32);
        const __m256i h = _mm256_or_si256(even, odd);  // v / 10000
        const __m256i l = _mm256_sub_epi32(v, _mm256_mullo_epi32(h, _mm256_set1_epi32(10000)));
        const __m256i w = _mm256_or_si256(h, _mm256_slli_epi32(l, 16));  // h, l in 16-bit lanes
        const __m256i a = _mm256_srli_epi16(_mm256_mulhi_epu16(w, _mm256_set1_epi16(5243)), 3);
        const __m256i b = _mm256_sub_epi16(w, _mm256_mullo_epi16(a, _mm256_set1_epi16(100)));
        const __m256i da = pair_digits(a), db = pair_digits(b);
        // Numbers 0, 1 | 4, 5 and 2, 3 | 6, 7, eight digit values each.
        const __m256i r0 = _mm256_add_epi8(_mm256_shuffle_epi8(_mm256_unpacklo_epi16(da, db), down_one), ascii);
        const __m256i r1 = _mm256_add_epi8(_mm256_shuffle_epi8(_mm256_unpackhi_epi16(da, db), down_one), ascii);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out), _mm256_permute2x128_si256(r0, r1, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + 32), _mm256_permute2x128_si256(r0, r1, 0x31));
    }
    o = out;
    return n;
}

#else

bool wide_lines_available() { return false; }
std::size_t read_seven_digit_lines(const char *&, const char *, std::size_t, int32_t *) { return 0; }
std::size_t put_seven_digit_lines(char *&, const int32_t *, std::size_t) { return 0; }

#endif

}  // namespace qv::cli
