// real48.h - the 48-bit real type and its primitive operations.
//
// A static component compiled into the libraries that compute with 48-bit
// reals; none of them exports it. Values are the six bytes of qv_real48.
// A primitive that fails does not return: it raises a runtime error (200
// division by zero, 205 result out of range, 207 invalid argument), which
// shows "Runtime error NNN at SSSS:OOOO." and ends the program.
#ifndef QV_REAL48_REAL48_H
#define QV_REAL48_REAL48_H

#include <cstdint>
#include <cstring>

#include <qv/qvtypes.h>

namespace qv::real48 {

using Real = qv_real48;

// Runtime error numbers.
inline constexpr int kDivisionByZero = 200;
inline constexpr int kOutOfRange = 205;
inline constexpr int kInvalidArgument = 207;

// Constants (bytes 0..5).
inline constexpr Real kZero{{0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};
inline constexpr Real kHalf{{0x80, 0x00, 0x00, 0x00, 0x00, 0x00}};
inline constexpr Real kOne{{0x81, 0x00, 0x00, 0x00, 0x00, 0x00}};
inline constexpr Real kTwo{{0x82, 0x00, 0x00, 0x00, 0x00, 0x00}};
inline constexpr Real kTen{{0x84, 0x00, 0x00, 0x00, 0x00, 0x20}};
inline constexpr Real kHundred{{0x87, 0x00, 0x00, 0x00, 0x00, 0x48}};
inline constexpr Real kHalfPi{{0x81, 0x21, 0xA2, 0xDA, 0x0F, 0x49}};
inline constexpr Real kMinusHalfPi{{0x81, 0x21, 0xA2, 0xDA, 0x0F, 0xC9}};
inline constexpr Real kPi{{0x82, 0x21, 0xA2, 0xDA, 0x0F, 0x49}};
inline constexpr Real kTwoPi{{0x83, 0x21, 0xA2, 0xDA, 0x0F, 0x49}};
// ln(10) as the logarithm primitive gives it (a test checks that it does).
inline constexpr Real kLnTen{{0x82, 0xAB, 0xDD, 0x8D, 0x5D, 0x13}};

// Word view: low word = bytes 0,1; middle = bytes 2,3; high = bytes 4,5.
struct Words {
    uint16_t low, mid, high;
};
Words to_words(Real x);
Real from_words(Words w);

// Conversions (for the implementation's own use).
double to_double(Real x);    // exact
Real from_double(double v);  // halves away from zero; 205 above range

namespace detail {
// Images (the six bytes as the low 48 bits of an integer, byte 0 lowest),
// read and written as a 32-bit and a 16-bit piece: two loads or two stores
// and a shift.
inline uint64_t to_bits(Real x) {
    uint32_t lo;
    uint16_t hi;
    std::memcpy(&lo, x.b, 4);
    std::memcpy(&hi, x.b + 4, 2);
    return lo | uint64_t{hi} << 32;
}

inline Real from_bits(uint64_t v) {
    Real r;
    const uint32_t lo = static_cast<uint32_t>(v);
    const uint16_t hi = static_cast<uint16_t>(v >> 32);
    std::memcpy(r.b, &lo, 4);
    std::memcpy(r.b + 4, &hi, 2);
    return r;
}
}  // namespace detail

// Primitives. Each failing one raises with the address of its caller.
//
// The arithmetic takes its operands by reference and gives a Result, the
// image of the value in one register, which converts to a Real: a Real
// passed or returned by value is assembled or stored one byte at a time at
// every call, a reference and a word are not. The same operations by value
// are templates, so that a call chooses the form above; they are what a
// pointer of type Real (*)(Real, Real) or Real (*)(Real) takes.
struct Result {
    uint64_t image;
    operator Real() const { return detail::from_bits(image); }
};
Result add(const Real &x, const Real &y);
Result sub(const Real &x, const Real &y);
Result mul(const Real &x, const Real &y);
Result sqr(const Real &x);
Result div(const Real &x, const Real &y);
template <typename = void>
Real add(Real x, Real y);
template <typename = void>
Real sub(Real x, Real y);
template <typename = void>
Real mul(Real x, Real y);
template <typename = void>
Real sqr(Real x);
template <typename = void>
Real div(Real x, Real y);
template <>
Real add<>(Real x, Real y);
template <>
Real sub<>(Real x, Real y);
template <>
Real mul<>(Real x, Real y);
template <>
Real sqr<>(Real x);
template <>
Real div<>(Real x, Real y);
int cmp(Real x, Real y);  // -1 less, 0 equal, 1 greater
Real from_int(int32_t n);
int32_t round(Real x);
Real frac(Real x);
Real sqrt(Real x);
Real sin(Real x);
Real cos(Real x);
Real atan(Real x);
Real ln(Real x);
Real exp(Real x);

// The approximation inside sin: the correctly rounded sine of x itself,
// without any reduction (sin calls it with x between 0 and pi/2).
Real sin_kernel(Real x);

// Sign helpers on the sign bit alone.
inline Real neg(Real x) {
    x.b[5] ^= 0x80;
    return x;
}
inline Real abs(Real x) {
    x.b[5] &= 0x7F;
    return x;
}
inline bool is_zero(Real x) { return x.b[0] == 0; }

}  // namespace qv::real48

#endif
