// real48_array.cpp - the array forms of the 48-bit real conversions: the
// bounds of the records, the scalar kernels, the strided loops and the
// choice of kernel for the processor.
#include "data/real48_array.h"

#include <bit>
#include <cstring>

#include "data/real48_bits.h"

namespace qv::data {

// Divides the room by the number of steps instead of multiplying, so a huge count or stride cannot
// wrap. With size 20, offset 2, width 6 and count 3 the room is 12: stride 6 fits, the last record
// taking bytes 14 to 19, and stride 7 does not.
bool records_fit(std::size_t size, std::size_t offset, std::size_t stride, std::size_t count,
                 std::size_t width) {
    if (count == 0) return offset <= size;
    // The offset is compared first, so that size - offset cannot wrap below zero in the second
    // test.
    if (offset > size || width > size - offset) return false;
    // The last record starts at offset + (count - 1) * stride.
    const std::size_t room = size - offset - width;  // room for the last start past offset
    // A single record takes no step, so its stride does not matter, and testing for it first
    // avoids a division by zero.
    return count - 1 == 0 || stride <= room / (count - 1);
}

std::size_t decode_scalar(const unsigned char *src, std::size_t n, double *out) {
    std::size_t odd = n;
    for (std::size_t i = 0; i < n; ++i) {
        const uint64_t w = word_of(src + 6 * i);
        const uint64_t bits = double_bits(w);
        std::memcpy(out + i, &bits, 8);
        if (odd == n && odd_zero(w)) odd = i;
    }
    return odd;
}

std::size_t decode_fields(const unsigned char *src, std::size_t stride, std::size_t n, double *out) {
    for (std::size_t i = 0; i < n; ++i) {
        const uint64_t w = word_of(src + i * stride);
        uint64_t bits = double_bits(w);
        // double_bits gives +0.0 for every word with exponent 0, so the word itself is examined
        // here: a fraction bit ends the loop before the store, and a lone sign bit becomes -0.0.
        if (Format::exponent(w) == 0) [[unlikely]] {
            if ((w & ~kSign48) != 0) return i;
            bits = Format::negative(w) ? kSign64 : 0;  // -0.0 for the negative zero
        }
        std::memcpy(out + i, &bits, 8);
    }
    return n;
}

std::size_t encode_scalar(const double *in, std::size_t n, unsigned char *dst,
                          std::size_t *first_underflow) {
    std::size_t under = n;
    for (std::size_t i = 0; i < n; ++i) {
        uint64_t w;
        const Encoded how = encode_bits(std::bit_cast<uint64_t>(in[i]), &w);
        // encode_bits has set w to 0 for an underflow, so this case goes on to the store and
        // writes six zero bytes; the other failures return before it.
        if (how == Encoded::kUnderflow) {
            if (under == n) under = i;
        } else if (how != Encoded::kOk) {
            *first_underflow = under == n ? i : under;
            return i;
        }
        store_word(dst + 6 * i, w);
    }
    *first_underflow = under;
    return n;
}

namespace {

// The third slot repeats the plain decoder, so decode_array can use the streaming slot without
// asking which path it was given.
const Kernels kScalar{&decode_scalar, &encode_scalar, &decode_scalar};
const Kernels kAvx2{&decode_avx2, &encode_avx2, &decode_avx2_streaming};
const Kernels kAvx512{&decode_avx512, &encode_avx512, &decode_avx512_streaming};

}  // namespace

bool path_available(Path p) {
    switch (p) {
    case Path::scalar: return true;
#if defined(__x86_64__)
    case Path::avx2: return __builtin_cpu_supports("avx2");
    case Path::avx512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vbmi");
#else
    default: return false;
#endif
    }
    return false;
}

const Kernels *kernels(Path p) {
    if (!path_available(p)) return nullptr;
    switch (p) {
    case Path::scalar: return &kScalar;
    case Path::avx2: return &kAvx2;
    case Path::avx512: return &kAvx512;
    }
    return nullptr;
}

Path best_path() {
    // The processor is asked once, on the first call, and the widest path is tried first; later
    // calls return the stored answer.
    static const Path best = path_available(Path::avx512) ? Path::avx512
                             : path_available(Path::avx2) ? Path::avx2
                                                          : Path::scalar;
    return best;
}

qv_data_status decode_array(Path p, const void *buffer, std::size_t size, std::size_t offset,
                            std::size_t stride, std::size_t count, double *out,
                            std::size_t *first) {
    // Set before the checks, so after an argument or bounds error first holds count and points at
    // no record.
    if (first != nullptr) *first = count;
    if (count == 0) return QV_DATA_OK;
    if (buffer == nullptr || out == nullptr) return QV_DATA_ARGUMENT;
    if (!records_fit(size, offset, stride, count, 6)) return QV_DATA_BOUNDS;
    const Kernels *k = kernels(p);
    if (k == nullptr) return QV_DATA_ARGUMENT;
    const unsigned char *base = static_cast<const unsigned char *>(buffer) + offset;
    std::size_t odd = count;
    if (stride == 6) {
        // The threshold is in doubles: 16 MiB / 8 = 2097152 values or more take the streaming
        // kernel.
        odd = (count >= kStreamingBytes / sizeof(double) ? k->decode_streaming : k->decode)(base, count, out);
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            const uint64_t w = word_of(base + i * stride);
            const uint64_t bits = double_bits(w);
            std::memcpy(out + i, &bits, 8);
            if (odd == count && odd_zero(w)) odd = i;
        }
    }
    if (first != nullptr) *first = odd;
    return odd == count ? QV_DATA_OK : QV_DATA_ZERO_FORM;
}

qv_data_status encode_array(Path p, const double *in, std::size_t count, void *buffer,
                            std::size_t size, std::size_t offset, std::size_t stride,
                            std::size_t *first) {
    if (first != nullptr) *first = count;
    if (count == 0) return QV_DATA_OK;
    // With a stride below 6 each store would overwrite part of the record before it. Decoding only
    // reads the records, so decode_array accepts such strides.
    if (in == nullptr || buffer == nullptr || stride < 6) return QV_DATA_ARGUMENT;
    if (!records_fit(size, offset, stride, count, 6)) return QV_DATA_BOUNDS;
    const Kernels *k = kernels(p);
    if (k == nullptr) return QV_DATA_ARGUMENT;
    unsigned char *base = static_cast<unsigned char *>(buffer) + offset;
    std::size_t failed = count, under = count;
    if (stride == 6) {
        failed = k->encode(in, count, base, &under);
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            uint64_t w;
            const Encoded how = encode_bits(std::bit_cast<uint64_t>(in[i]), &w);
            if (how == Encoded::kUnderflow) {
                if (under == count) under = i;
            } else if (how != Encoded::kOk) {
                failed = i;
                break;
            }
            store_word(base + i * stride, w);
        }
        if (under > failed) under = failed;
    }
    // A failure outranks an earlier underflow: for 1e-50, 1.0, NaN, first is 2 and the status is
    // NaN, although records 0 and 1 have been written. The kernels return only the index, so the
    // failing value is encoded once more to learn the reason.
    if (failed < count) {
        uint64_t w;
        if (first != nullptr) *first = failed;
        return status_of(encode_bits(std::bit_cast<uint64_t>(in[failed]), &w));
    }
    if (under < count) {
        if (first != nullptr) *first = under;
        return QV_DATA_UNDERFLOW;
    }
    return QV_DATA_OK;
}

}  // namespace qv::data
