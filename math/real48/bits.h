// bits.h - the primitives of real48.h on images (the six bytes as the low
// 48 bits of an integer, internal.h), for the libraries that chain many
// primitives in one function.
//
// Each gives exactly the bits of its real48.h namesake (both are built on
// the same step) and fails the same way: a failing one raises with its own
// return address, the place of the call in the function that chains them.
// An image passes in and out in one register, where a six-byte Real is
// assembled byte by byte at every call.
//
// A function may also chain the inline cores and steps (add_core.h, ...,
// steps.h) and, where one gives an error, call the entry of the same
// operation, which raises: the call is then in that function's own body,
// the place of the error as when it calls the entry every time.
#ifndef QV_REAL48_BITS_H
#define QV_REAL48_BITS_H

#include <cstdint>

#include "math/real48/internal.h"

namespace qv::real48::bits {

uint64_t add(uint64_t x, uint64_t y);
uint64_t sub(uint64_t x, uint64_t y);
uint64_t mul(uint64_t x, uint64_t y);
uint64_t sqr(uint64_t x);
uint64_t div(uint64_t x, uint64_t y);
int32_t round(uint64_t x);
uint64_t frac(uint64_t x);
uint64_t sqrt(uint64_t x);
uint64_t sin(uint64_t x);
uint64_t cos(uint64_t x);
// Both at once, in one body (the sine of x, the cosine of x).
struct SinCos {
    uint64_t sin, cos;
};
SinCos sin_cos(uint64_t x);
uint64_t atan(uint64_t x);
uint64_t ln(uint64_t x);
uint64_t exp(uint64_t x);

inline int cmp(uint64_t x, uint64_t y) { return detail::cmp_bits(x, y); }
inline uint64_t neg(uint64_t x) { return x ^ detail::kSignBit; }
inline uint64_t abs(uint64_t x) { return x & detail::kMagMask; }
inline bool is_zero(uint64_t x) { return (x & detail::kExpMask) == 0; }

}  // namespace qv::real48::bits

#endif
