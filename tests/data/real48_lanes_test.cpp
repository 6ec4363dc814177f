// real48_lanes_test.cpp - the lane forms of the vector kernels held bit for
// bit to the scalar kernel, and the scalar kernel to the 48-bit real
// component (its round_pack and its exact conversion to a double), at every
// boundary class: the zero forms, the smallest and largest values, halfway
// and next-to-halfway doubles, underflow and the values that round up out
// of it, overflow and the values that round down into range, NaNs,
// infinities, subnormal doubles. Each case is put at every lane of a block
// (and into the tail), among ordinary values, so that each lane's own path
// and the hand-over to the scalar code are both met.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "data/real48_array.h"
#include "data/real48_bits.h"
#include "math/real48/format.h"
#include "math/real48/real48.h"
#include "math/real48/round_pack.h"

namespace {

using qv::data::Path;
using qv::real48::Format;

constexpr std::size_t kBlock = 19;  // two AVX-512 groups of 8 and a tail of 3

double bits(uint64_t b) { return std::bit_cast<double>(b); }

// A double whose significand is 1.f (52 bits) at binary exponent p.
double of(int sign, int p, uint64_t f52) {
    return bits(static_cast<uint64_t>(sign) << 63 | static_cast<uint64_t>(p + 1023) << 52 | f52);
}

constexpr uint64_t kHalf13 = uint64_t{1} << 12;  // half of the 13 bits a double has beyond the 39
constexpr uint64_t kAllF = (uint64_t{1} << 52) - 1;

const std::vector<double> &encode_cases() {
    static const std::vector<double> cases = [] {
        std::vector<double> c;
        for (int s : {0, 1}) {
            c.push_back(s ? -0.0 : 0.0);
            for (int p : {Format::kMinPower, Format::kMaxPower, 0, -1, 37}) {
                for (uint64_t f : {uint64_t{0}, kHalf13, kHalf13 - 1, kHalf13 + 1, kAllF, kAllF - kHalf13,
                                   (uint64_t{1} << 13) | kHalf13, kAllF ^ (kHalf13 << 1)})
                    c.push_back(of(s, p, f));
            }
            c.push_back(of(s, Format::kMinPower - 1, kAllF));                // rounds up to 2^-128
            c.push_back(of(s, Format::kMinPower - 1, kAllF - kHalf13));      // just below: underflow
            c.push_back(of(s, Format::kMinPower - 1, kAllF - kHalf13 + 1));  // halfway: up to 2^-128
            c.push_back(of(s, Format::kMinPower - 1, kAllF - kHalf13 - 0));
            c.push_back(of(s, Format::kMinPower - 2, 0));
            c.push_back(of(s, Format::kMaxPower + 1, 0));                // 2^127: out of range
            c.push_back(of(s, Format::kMaxPower, kAllF - kHalf13 + 1));  // halfway below 2^127: out
            c.push_back(of(s, Format::kMaxPower, kAllF - kHalf13));      // rounds down into range
            c.push_back(s ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max());
            c.push_back(s ? -std::numeric_limits<double>::min() : std::numeric_limits<double>::min());
            c.push_back(bits(static_cast<uint64_t>(s) << 63 | 1));        // smallest subnormal
            c.push_back(bits(static_cast<uint64_t>(s) << 63 | (kAllF)));  // largest subnormal
            c.push_back(s ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity());
            c.push_back(bits(static_cast<uint64_t>(s) << 63 | 0x7FF8000000000000));  // quiet NaN
            c.push_back(bits(static_cast<uint64_t>(s) << 63 | 0x7FF0000000000001));  // signalling NaN
            c.push_back(bits(static_cast<uint64_t>(s) << 63 | 0x7FFFFFFFFFFFFFFF));
        }
        return c;
    }();
    return cases;
}

const std::vector<uint64_t> &decode_cases() {
    static const std::vector<uint64_t> cases = [] {
        std::vector<uint64_t> c;
        for (uint64_t sign : {uint64_t{0}, Format::kSignMask})
            for (int e : {0, Format::kMinExponent, 2, Format::kBias - 1, Format::kBias, Format::kMaxExponent - 1,
                          Format::kMaxExponent})
                for (uint64_t f : {uint64_t{0}, uint64_t{1}, Format::kFractionMask, Format::kFractionMask >> 1,
                                   uint64_t{1} << (Format::kFractionBits - 1)})
                    c.push_back(sign | f << Format::kFractionShift | static_cast<uint64_t>(e));
        return c;
    }();
    return cases;
}

// The word the component gives for a double, or nothing for NaN and the
// infinities (told apart before the component is asked).
TEST(Real48Lanes, ScalarEncodeIsTheComponentsRoundPack) {
    for (double v : encode_cases()) {
        uint64_t word = 1;
        const qv::data::Encoded how = qv::data::encode_bits(std::bit_cast<uint64_t>(v), &word);
        if (std::isnan(v)) {
            EXPECT_EQ(how, qv::data::Encoded::kNan);
            continue;
        }
        if (std::isinf(v)) {
            EXPECT_EQ(how, qv::data::Encoded::kInfinite);
            continue;
        }
        const uint64_t r = qv::real48::detail::round_pack(qv::real48::detail::wide(v).w);
        if (qv::real48::detail::failed(r)) {
            EXPECT_EQ(how, qv::data::Encoded::kRange) << v;
            EXPECT_EQ(word, 0u);
        } else {
            EXPECT_EQ(word, r) << v;
            EXPECT_EQ(how, r == 0 && v != 0 ? qv::data::Encoded::kUnderflow : qv::data::Encoded::kOk) << v;
            // In range, the component's own entry gives the same bytes.
            qv_real48 x = qv::real48::from_double(v);
            EXPECT_EQ(qv::data::word_of(x), r) << v;
        }
    }
}

TEST(Real48Lanes, ScalarDecodeIsTheComponentsConversion) {
    for (uint64_t w : decode_cases()) {
        const double d = bits(qv::data::double_bits(w));
        EXPECT_EQ(std::bit_cast<uint64_t>(d), std::bit_cast<uint64_t>(qv::real48::to_double(qv::data::real_of(w))))
            << std::hex << w;
        if (Format::exponent(w) != 0) {  // and reads back as the same word
            uint64_t back = 0;
            ASSERT_EQ(qv::data::encode_bits(std::bit_cast<uint64_t>(d), &back), qv::data::Encoded::kOk);
            EXPECT_EQ(back, w);
        }
    }
}

// Ordinary values around the case: a block that the vector lanes would
// convert by themselves but for the case.
double filler(std::size_t i) { return (i % 2 ? -1.0 : 1.0) * (1.5 + static_cast<double>(i)) * 1e3; }

TEST(Real48Lanes, EncodeKernelsMatchScalarInEveryLane) {
    const qv::data::Kernels *scalar = qv::data::kernels(Path::scalar);
    for (Path p : {Path::avx2, Path::avx512}) {
        const qv::data::Kernels *k = qv::data::kernels(p);
        if (k == nullptr) continue;
        for (double v : encode_cases()) {
            for (std::size_t at = 0; at < kBlock; ++at) {
                std::vector<double> in(kBlock);
                for (std::size_t i = 0; i < kBlock; ++i) in[i] = i == at ? v : filler(i);
                std::vector<unsigned char> want(6 * kBlock, 0xA5), got(6 * kBlock, 0xA5);
                std::size_t want_under = 77, got_under = 77;
                const std::size_t want_n = scalar->encode(in.data(), kBlock, want.data(), &want_under);
                const std::size_t got_n = k->encode(in.data(), kBlock, got.data(), &got_under);
                ASSERT_EQ(got_n, want_n) << "path " << static_cast<int>(p) << " value " << v << " lane " << at;
                EXPECT_EQ(got_under, want_under) << "path " << static_cast<int>(p) << " value " << v;
                // The records up to the failing one; the kernels may differ only
                // in what they left in the records from the failing one on.
                EXPECT_EQ(std::memcmp(got.data(), want.data(), 6 * want_n), 0)
                    << "path " << static_cast<int>(p) << " value " << v << " lane " << at;
            }
        }
    }
}

TEST(Real48Lanes, DecodeKernelsMatchScalarInEveryLane) {
    const qv::data::Kernels *scalar = qv::data::kernels(Path::scalar);
    for (Path p : {Path::avx2, Path::avx512}) {
        const qv::data::Kernels *k = qv::data::kernels(p);
        if (k == nullptr) continue;
        for (uint64_t w : decode_cases()) {
            for (std::size_t at = 0; at < kBlock; ++at) {
                std::vector<unsigned char> src(6 * kBlock + 8, 0);
                for (std::size_t i = 0; i < kBlock; ++i) {
                    uint64_t x = 0;
                    qv::data::encode_bits(std::bit_cast<uint64_t>(filler(i)), &x);
                    qv::data::store_word(&src[6 * i], i == at ? w : x);
                }
                std::vector<double> want(kBlock), got(kBlock);
                const std::size_t want_odd = scalar->decode(src.data(), kBlock, want.data());
                const std::size_t got_odd = k->decode(src.data(), kBlock, got.data());
                EXPECT_EQ(got_odd, want_odd) << "path " << static_cast<int>(p) << std::hex << " word " << w;
                EXPECT_EQ(std::memcmp(got.data(), want.data(), sizeof(double) * kBlock), 0)
                    << "path " << static_cast<int>(p) << std::hex << " word " << w << " lane " << at;
            }
        }
    }
}

// The streaming kernels (non-temporal stores from the first double at the
// vector width's alignment on, for outputs beyond the cache) give the
// scalar kernel's doubles and first odd zero, whatever the doubles'
// alignment, with an odd zero before, within or after the aligned part.
TEST(Real48Lanes, StreamingDecodeMatchesScalar) {
    const qv::data::Kernels *scalar = qv::data::kernels(Path::scalar);
    constexpr std::size_t kCount = 3 * kBlock;
    std::vector<unsigned char> src(6 * kCount + 8, 0);
    for (std::size_t i = 0; i < kCount; ++i) {
        uint64_t x = 0;
        qv::data::encode_bits(std::bit_cast<uint64_t>(filler(i)), &x);
        qv::data::store_word(&src[6 * i], x);
    }
    for (Path p : {Path::scalar, Path::avx2, Path::avx512}) {
        const qv::data::Kernels *k = qv::data::kernels(p);
        if (k == nullptr) continue;
        for (std::size_t odd_at : {std::size_t{0}, std::size_t{3}, std::size_t{20}, kCount - 2, kCount}) {
            std::vector<unsigned char> in = src;
            if (odd_at < kCount) qv::data::store_word(&in[6 * odd_at], 0x0000010000ull);  // a zero with fraction bits
            for (std::size_t shift = 0; shift < 8; ++shift) {
                alignas(64) double got[kCount + 8];
                std::vector<double> want(kCount);
                const std::size_t want_odd = scalar->decode(in.data(), kCount, want.data());
                const std::size_t got_odd = k->decode_streaming(in.data(), kCount, got + shift);
                EXPECT_EQ(got_odd, want_odd) << "path " << static_cast<int>(p) << " shift " << shift;
                EXPECT_EQ(std::memcmp(got + shift, want.data(), sizeof(double) * kCount), 0)
                    << "path " << static_cast<int>(p) << " shift " << shift << " odd at " << odd_at;
            }
        }
    }
    // decode_array takes the streaming kernel from kStreamingBytes of doubles on.
    const std::size_t n = qv::data::kStreamingBytes / sizeof(double) + 5;
    std::vector<unsigned char> big(6 * n);
    for (std::size_t i = 0; i < n; ++i) std::memcpy(&big[6 * i], &src[6 * (i % kCount)], 6);
    qv::data::store_word(&big[6 * (n - 3)], 0x0000010000ull);
    std::vector<double> want(n), got(n);
    std::size_t want_first = 0, got_first = 0;
    EXPECT_EQ(qv::data::decode_array(Path::scalar, big.data(), big.size(), 0, 6, n, want.data(), &want_first),
              QV_DATA_ZERO_FORM);
    EXPECT_EQ(qv::data::decode_array(qv::data::best_path(), big.data(), big.size(), 0, 6, n, got.data(), &got_first),
              QV_DATA_ZERO_FORM);
    EXPECT_EQ(got_first, n - 3);
    EXPECT_EQ(want_first, n - 3);
    EXPECT_EQ(std::memcmp(got.data(), want.data(), sizeof(double) * n), 0);
}

}  // namespace
