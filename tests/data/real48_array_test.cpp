// real48_array_test.cpp - the array forms of the 48-bit real conversions,
// on every kernel the processor offers, against the single calls: random
// and boundary values, every count up to a few vector widths (the tails),
// offsets and strides, the bounds of the records, and the first index and
// status reported.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "data/real48_array.h"
#include "data/real48_number.h"
#include "tests/data/mpfr_ref.h"

namespace {

using qv::data::Path;

// Keeps only the kernels this processor can run, so how much the tests below cover depends on the
// machine.
std::vector<Path> paths() {
    std::vector<Path> p;
    for (Path x : {Path::scalar, Path::avx2, Path::avx512})
        if (qv::data::path_available(x)) p.push_back(x);
    return p;
}

// The first four words have a zero exponent byte, so they read as zero whatever their other bits
// hold; the rest include both signs of one and of the largest and smallest magnitudes.
uint64_t boundary_word(std::mt19937_64 &rng) {
    static const uint64_t words[] = {0, 0x800000000000, 0xFFFFFFFFFF00, 0x000000000100,
                                     0x81, 0x800000000081, 0x7FFFFFFFFFFF, 0xFFFFFFFFFFFF,
                                     0x01, 0x800000000001, 0x7FFFFFFFFF01, 0x4921A2DA0F82};
    return words[rng() % (sizeof words / sizeof words[0])];
}

// Each count from 0 to 69 is decoded by each kernel and compared with to_double value by value. A
// zero form does not stop the run: the values after it must be right as well.
TEST(Real48Array, DecodeMatchesSingleCalls) {
    std::mt19937_64 rng(31);
    for (Path p : paths()) {
        for (std::size_t n = 0; n < 70; ++n) {
            // An offset of 3 puts the records at odd addresses relative to the start of the
            // buffer.
            for (std::size_t offset : {std::size_t{0}, std::size_t{3}}) {
                // The buffer ends with the last record's sixth byte, so a kernel that loads a full
                // vector at the tail would read past the end.
                std::vector<unsigned char> buf(offset + 6 * n);
                for (std::size_t i = 0; i < n; ++i) {
                    const uint64_t w = rng() % 4 == 0 ? boundary_word(rng) : (rng() & 0xFFFFFFFFFFFF);
                    for (int k = 0; k < 6; ++k) buf[offset + 6 * i + k] = static_cast<unsigned char>(w >> (8 * k));
                }
                // The extra element holds 7.0 and must still hold it afterwards, which shows a
                // store one past the count.
                std::vector<double> out(n + 1, 7.0);
                // 99 is larger than any count used here, so an index that was never written cannot
                // match the expected one.
                std::size_t first = 99;
                const qv_data_status st =
                    qv::data::decode_array(p, buf.data(), buf.size(), offset, 6, n, out.data(), &first);
                // The index reported when nothing is noted is the count itself.
                std::size_t expect_first = n;
                for (std::size_t i = 0; i < n; ++i) {
                    qv_real48 r;
                    std::memcpy(r.b, &buf[offset + 6 * i], 6);
                    double d;
                    const qv_data_status s = qv::data::to_double(r, &d);
                    if (s != QV_DATA_OK && expect_first == n) expect_first = i;
                    // Compared as bits, since 0.0 == -0.0 would hide a wrong sign on a zero.
                    ASSERT_EQ(std::bit_cast<uint64_t>(out[i]), std::bit_cast<uint64_t>(d))
                        << "path " << static_cast<int>(p) << " n " << n << " i " << i;
                }
                EXPECT_EQ(out[n], 7.0);
                EXPECT_EQ(first, expect_first);
                EXPECT_EQ(st, expect_first == n ? QV_DATA_OK : QV_DATA_ZERO_FORM);
            }
        }
    }
}

TEST(Real48Array, DecodeStridesAndBounds) {
    std::vector<unsigned char> buf(100);
    std::mt19937_64 rng(2);
    // Setting the low bit keeps every byte non-zero, the exponent bytes among them, so no record
    // is a zero form and the status can be expected to be OK.
    for (auto &b : buf) b = static_cast<unsigned char>(rng() | 1);
    std::vector<double> out(20);
    std::size_t first;
    // Records of 10 bytes, the value at byte 4 of each.
    ASSERT_EQ(qv::data::decode_array(Path::scalar, buf.data(), 100, 4, 10, 9, out.data(), &first), QV_DATA_OK);
    for (int i = 0; i < 9; ++i) {
        qv_real48 r;
        std::memcpy(r.b, &buf[4 + 10 * i], 6);
        double d;
        qv::data::to_double(r, &d);
        EXPECT_EQ(out[i], d);
    }
    // The last record would end at byte 101.
    EXPECT_EQ(qv::data::decode_array(Path::scalar, buf.data(), 100, 5, 10, 10, out.data(), &first), QV_DATA_BOUNDS);
    // The last value occupies bytes 94 to 99 and just fits. Only its six bytes have to lie inside
    // the buffer, not the whole stride of 10.
    EXPECT_EQ(qv::data::decode_array(Path::scalar, buf.data(), 100, 4, 10, 10, out.data(), &first), QV_DATA_OK);
    // Offsets, strides and counts whose products overflow.
    const std::size_t huge = std::numeric_limits<std::size_t>::max();
    // With wrapping arithmetic, the largest offset plus 6 would come to 5 and seem to be inside
    // the buffer.
    EXPECT_EQ(qv::data::decode_array(Path::scalar, buf.data(), 100, huge, 6, 1, out.data(), &first), QV_DATA_BOUNDS);
    // With a 64-bit size_t the stride is 2^63 + 1, so the third record starts at 2^64 + 2, which
    // wraps to 2 and would pass a plain end <= size test.
    EXPECT_EQ(qv::data::decode_array(Path::scalar, buf.data(), 100, 0, huge / 2 + 2, 3, out.data(), &first), QV_DATA_BOUNDS);
    EXPECT_EQ(qv::data::decode_array(Path::scalar, buf.data(), 100, 1000000000000000000, 1000000000000000000, 20,
                                     out.data(), &first),
              QV_DATA_BOUNDS);
    EXPECT_EQ(qv::data::decode_array(Path::scalar, buf.data(), 5, 0, 6, 1, out.data(), &first), QV_DATA_BOUNDS);
    EXPECT_EQ(qv::data::decode_array(Path::scalar, nullptr, 100, 0, 6, 1, out.data(), &first), QV_DATA_ARGUMENT);
    // With a count of zero, null pointers are accepted and the index reported is 0, the count.
    EXPECT_EQ(qv::data::decode_array(Path::scalar, nullptr, 0, 0, 6, 0, nullptr, &first), QV_DATA_OK);
    EXPECT_EQ(first, 0u);
}

// Each case yields a value that from_double accepts, at worst with an underflow; the encode test
// asserts this, so a value out of range must not be added here.
double random_double(std::mt19937_64 &rng) {
    switch (rng() % 10) {
    case 0: return std::ldexp(1.0 - std::ldexp(1.0, -41), -128);             // rounds up to 2^-128
    case 1: return std::ldexp(static_cast<double>(rng() % 1000 + 1), -140);  // underflow
    case 2: return 0.0;
    case 3: return -0.0;
    case 4: return std::ldexp(2.0 - std::ldexp(1.0, -39), 126);  // the largest value
    case 5: return 1.0 + std::ldexp(1.0, -40);                   // halfway
    default: {
        // The 52 random bits over 2^52 give a mantissa in [1, 2) that fills a double, so most
        // values need rounding to 40 bits. The exponent runs from -126 to 123, inside the format's
        // range at both ends.
        const double m = 1.0 + static_cast<double>(rng() >> 12) / 4503599627370496.0;
        const double v = std::ldexp(m, static_cast<int>(rng() % 250) - 126);
        return rng() & 1 ? -v : v;
    }
    }
}

TEST(Real48Array, EncodeMatchesSingleCalls) {
    std::mt19937_64 rng(44);
    for (Path p : paths()) {
        for (std::size_t n = 0; n < 70; ++n) {
            std::vector<double> in(n);
            for (double &v : in) v = random_double(rng);
            // Two guard bytes lie on each side of the records, which start at offset 2; the
            // outermost one in front and the first one behind are checked below.
            std::vector<unsigned char> buf(6 * n + 4, 0xEE);
            std::size_t first = 99;
            const qv_data_status st = qv::data::encode_array(p, in.data(), n, buf.data(), buf.size(), 2, 6, &first);
            std::size_t under = n;
            for (std::size_t i = 0; i < n; ++i) {
                qv_real48 r;
                const qv_data_status s = qv::data::from_double(in[i], &r);
                ASSERT_FALSE(QV_DATA_FAILED(s));
                // An underflow is noted but does not end the run: the first one's index is kept,
                // and the records after it are still compared.
                if (s == QV_DATA_UNDERFLOW && under == n) under = i;
                ASSERT_EQ(std::memcmp(r.b, &buf[2 + 6 * i], 6), 0) << "path " << static_cast<int>(p) << " i " << i;
            }
            EXPECT_EQ(buf[0], 0xEE);
            EXPECT_EQ(buf[6 * n + 2], 0xEE);
            EXPECT_EQ(first, under);
            EXPECT_EQ(st, under == n ? QV_DATA_OK : QV_DATA_UNDERFLOW);
        }
    }
}

// A failing value stops the run: the records before it are written, it
// and the later ones are not; its status and index are reported, even
// after an underflow.
TEST(Real48Array, EncodeStopsAtFirstFailure) {
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          1e39, -1e300};
    // Runs parallel to bad: entry b is the status expected for bad[b].
    const qv_data_status statuses[] = {QV_DATA_NAN, QV_DATA_INFINITE, QV_DATA_RANGE, QV_DATA_RANGE};
    for (Path p : paths()) {
        for (int b = 0; b < 4; ++b) {
            // The failure falls on the very first value, inside the run, and on the very last, so
            // that it meets different lanes of a vector.
            for (std::size_t at : {std::size_t{0}, std::size_t{5}, std::size_t{17}, std::size_t{39}}) {
                std::vector<double> in(40, 3.0);
                // When the failure is at 0 this value is never reached; in the other cases the
                // failure's index must replace the 1 noted here.
                in[1] = 1e-300;  // an underflow before most failures
                in[at] = bad[b];
                std::vector<unsigned char> buf(6 * 40, 0xEE);
                std::size_t first = 99;
                EXPECT_EQ(qv::data::encode_array(p, in.data(), 40, buf.data(), buf.size(), 0, 6, &first), statuses[b]);
                EXPECT_EQ(first, at);
                // A kernel that converts several values at once must not store the lanes from the
                // failing one on.
                for (std::size_t i = at; i < 40; ++i)
                    for (int k = 0; k < 6; ++k) ASSERT_EQ(buf[6 * i + k], 0xEE) << i;
                // Record 2 holds 3.0, which is 1.5 x 2^1, so its exponent byte is 0x81 + 1. It is
                // written only if the failure comes after it.
                if (at > 2) { EXPECT_EQ(buf[6 * 2], 0x82); }
            }
        }
    }
}

TEST(Real48Array, EncodeStridesAndBounds) {
    std::vector<double> in = {1.0, 2.0, -10.0};
    std::vector<unsigned char> buf(40, 0xEE);
    std::size_t first;
    // The records start at bytes 1, 14 and 27, and the last ends at byte 32.
    ASSERT_EQ(qv::data::encode_array(Path::scalar, in.data(), 3, buf.data(), 40, 1, 13, &first), QV_DATA_OK);
    EXPECT_EQ(buf[0], 0xEE);
    EXPECT_EQ(buf[1], 0x81);
    // Byte 7 is the first of the gap after record 0; the bytes between records must stay as they
    // were.
    EXPECT_EQ(buf[7], 0xEE);
    EXPECT_EQ(buf[14], 0x82);
    EXPECT_EQ(buf[27], 0x84);
    // The top byte of -10 joins the sign bit 0x80 with the 0x20 that 10 has there.
    EXPECT_EQ(buf[32], 0xA0);
    // From offset 9 the last record would need 9 + 26 + 6 = 41 bytes.
    EXPECT_EQ(qv::data::encode_array(Path::scalar, in.data(), 3, buf.data(), 40, 9, 13, &first), QV_DATA_BOUNDS);
    // A stride below 6 would make neighbouring records overlap.
    EXPECT_EQ(qv::data::encode_array(Path::scalar, in.data(), 3, buf.data(), 40, 0, 5, &first), QV_DATA_ARGUMENT);
}

}  // namespace
