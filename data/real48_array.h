// real48_array.h - 48-bit reals in records, converted as arrays.
//
// The contiguous case (records every 6 bytes) runs on kernels chosen at
// run time: AVX-512 (with byte permutes), AVX2, or portable scalar code;
// all three follow real48_bits.h bit for bit. Tests and benchmarks may
// name the kernels; the library takes the best that the processor offers.
#ifndef QV_DATA_REAL48_ARRAY_H
#define QV_DATA_REAL48_ARRAY_H

#include <cstddef>
#include <cstdint>

#include <qv/qvdata.h>

namespace qv::data {

enum class Path { scalar,
                  avx2,
                  avx512 };

// Decodes n contiguous records; returns the index of the first zero of
// another form than six zero bytes (n if none). Every value is written.
using DecodeKernel = std::size_t (*)(const unsigned char *src, std::size_t n, double *out);
// Encodes n values into contiguous records up to the first failing one,
// whose index it returns (n if none); *first_underflow is the index of
// the first value before it that became zero by underflow (else that
// returned index). Records from the failing one on are not written.
using EncodeKernel = std::size_t (*)(const double *in, std::size_t n, unsigned char *dst,
                                     std::size_t *first_underflow);

struct Kernels {
    DecodeKernel decode;
    EncodeKernel encode;
    // The same decoding with the doubles stored around the cache
    // (non-temporal stores), for outputs far larger than the cache: they
    // are then written to memory once, without first being read into it.
    DecodeKernel decode_streaming;
};

// Contiguous decodes whose doubles take at least this many bytes use the
// streaming kernel: about half the last-level cache, beyond which the
// doubles would not stay in it for the caller anyway.
inline constexpr std::size_t kStreamingBytes = std::size_t{16} << 20;

bool path_available(Path p);
// Null when the path is not available on this processor.
const Kernels *kernels(Path p);
Path best_path();

std::size_t decode_scalar(const unsigned char *src, std::size_t n, double *out);
std::size_t encode_scalar(const double *in, std::size_t n, unsigned char *dst,
                          std::size_t *first_underflow);
std::size_t decode_avx2(const unsigned char *src, std::size_t n, double *out);
std::size_t decode_avx2_streaming(const unsigned char *src, std::size_t n, double *out);
std::size_t encode_avx2(const double *in, std::size_t n, unsigned char *dst,
                        std::size_t *first_underflow);
std::size_t decode_avx512(const unsigned char *src, std::size_t n, double *out);
std::size_t decode_avx512_streaming(const unsigned char *src, std::size_t n, double *out);
std::size_t encode_avx512(const double *in, std::size_t n, unsigned char *dst,
                          std::size_t *first_underflow);

// Decodes n six-byte fields, one every `stride` bytes from src, as the
// record engine reads them: six zero bytes give +0.0 and 00 00 00 00 00 80
// gives -0.0 (the sign of a negative zero is kept). Stops at the first
// other zero form, a zero with fraction bits, and returns its index (n if
// none); every value before it is written.
std::size_t decode_fields(const unsigned char *src, std::size_t stride, std::size_t n, double *out);

qv_data_status decode_array(Path p, const void *buffer, std::size_t size, std::size_t offset,
                            std::size_t stride, std::size_t count, double *out,
                            std::size_t *first);
qv_data_status encode_array(Path p, const double *in, std::size_t count, void *buffer,
                            std::size_t size, std::size_t offset, std::size_t stride,
                            std::size_t *first);

// Whether records at offset + i * stride (i < count), each `width` bytes,
// lie within `size` bytes; computed without overflow.
bool records_fit(std::size_t size, std::size_t offset, std::size_t stride, std::size_t count,
                 std::size_t width);

}  // namespace qv::data

#endif
