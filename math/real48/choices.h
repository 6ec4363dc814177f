// choices.h - every choice of the 48-bit real component that the format
// alone does not fix, each decided here once with the reason for it. The
// other files of the component take them from here.
#ifndef QV_REAL48_CHOICES_H
#define QV_REAL48_CHOICES_H

#include <cstdint>

#include "math/real48/format.h"

namespace qv::real48::choices {

// --- Rounding ------------------------------------------------------------

// Every result is formed with a guard byte beyond its 40 significant bits,
// and whatever lies below the guard byte is truncated before rounding.
// Why: truncating below the half-unit bit never changes a rounding to
// nearest, so a byte is enough for products, quotients and wide values.
inline constexpr int kGuardBits = 8;

// The working significand: 40 significant bits (the leading 1 at bit 47)
// and the guard byte. Every result is rounded from this one shape.
inline constexpr int kWorkingBits = 40 + kGuardBits;

// Halves away from zero: half a unit of the last place (the top bit of the
// guard byte) is added to the magnitude, then the guard byte is dropped; a
// carry out of the significand raises the exponent. 1 + 2^-40 gives
// 1 + 2^-39. Why: one addition and a shift, no tie test, symmetric in sign.
inline constexpr uint64_t kHalfUlp = uint64_t{1} << (kGuardBits - 1);

// --- Add and subtract ----------------------------------------------------

// The operand with the smaller exponent is aligned within the working
// significand: its bits shifted below the guard byte are dropped (truncated,
// no sticky bit) before the sum is rounded. Why: the aligned operand then
// fits 48 bits and add needs no wider integer; 1 - 1.5 x 2^-41 is 1.
//
// From this exponent difference on the smaller operand is ignored and the
// larger returned unchanged (1 + 2^-41 is 1). Why: its leading bit would lie
// below the half-unit bit, where it could only matter for a difference from
// a power of two, and the shift stays below the significand's width.
inline constexpr int kIgnoreDifference = 41;

// --- Range ---------------------------------------------------------------

// A result whose rounded exponent byte is below 1 (magnitude below 2^-128)
// becomes six zero bytes, in every primitive and conversion; underflow is
// never an error. Why: the format has no smaller values, and zero is what
// every caller can go on with.
inline constexpr uint64_t kUnderflowImage = 0;

// Runtime error 205 (result out of range): a rounded exponent byte above
// this (a magnitude above (2 - 2^-39) x 2^126), in add, subtract, multiply,
// square, divide, exponential and the conversion from a double, where a
// non-finite double is out of range too. Why: the format has no infinity.
inline constexpr int kMaxExp = Format::kMaxExponent;

// The exponential fails with 205 at once when abs(x) is at or above 128 ln 2,
// where e^abs(x) is at least 2^128 whatever the rounding; below it, a
// rounded e^abs(x) of 2^127 or more fails. Why: the test on abs(x) makes
// e^-x (formed as 1 / e^abs(x)) fail exactly where e^x does, and never
// underflow.
inline constexpr double kExpAtOnce = 88.72283905206835;

// Runtime error 200 is a divisor with exponent byte 0 (either zero); 207 an
// invalid argument: the square root of a negative number, the logarithm of
// a zero or a negative number, round outside -2^31 .. 2^31 - 1.

// --- Correct rounding of the functions (Ziv's method) --------------------

// A function value is computed in double first, then in long double, then
// (where the compiler has it and it is wider than long double) in
// __float128. A stage's value y decides the result when y - margin and
// y + margin round to the same 48-bit real; the last stage always decides.
//
// Double stage margin, in units of the double's last place. Why: glibc's
// double functions and the sine's polynomial stay within 2 units; 16 is
// many times that and sends about 1 argument in 256 to the next stage.
inline constexpr uint64_t kMarginDouble = 16;

// Long double stage margin, in units of its last place. Why: glibc's long
// double functions stay within a few units; 1024 still leaves only about 1
// in 8000 of the arguments that reach this stage to the last one.
inline constexpr uint64_t kMarginLong = 1024;

// --- Sine ----------------------------------------------------------------

// Below this magnitude (2^-21, exponent byte 0x6C) sin x is returned
// unchanged. Why: there x^3/6 is below half a unit of x's last place.
inline constexpr int kSinTinyExp = 0x6C;

// The sine's double stage on [0, pi/2] (where the reduction puts every
// argument): the Taylor series of sin x up to here, that of cos(pi/2 - x)
// above. Why: both series then need 8 terms for a truncation error below
// 2^-58 of the result.
inline constexpr double kSinPolySplit = 0.78539816339744830962;  // pi/4

// The reduction's bounds 2pi, pi and pi/2 are the pi/2 constant times 4, 2
// and 1 (real48.h), so the sine of each of those constants is exactly 0.

}  // namespace qv::real48::choices

#endif
