// refmodel.h - plain, slow reference models of the 48-bit arithmetic and
// helpers shared by the tests and real48-refcheck.
//
// The models work on exact integers at a common scale instead of the
// component's 48-bit working significand: multiply and divide round the
// exact product and quotient half away from zero; add and subtract first
// truncate (toward zero) the magnitude of the operand with the smaller
// exponent to the guard-byte resolution of the larger one (2^(d-8) units
// at the smaller's scale, d the exponent difference), ignore it outright for
// d >= 41, and then round the exact sum half away from zero.
#ifndef QV_TESTS_REAL48_REFMODEL_H
#define QV_TESTS_REAL48_REFMODEL_H

#include <cstdint>
#include <string>

#include "math/real48/real48.h"

namespace refmodel {

using qv::real48::Real;

// A result or the runtime error (200, 205, 207) that the operation raises.
struct Outcome {
    int error;  // 0: value holds the result
    Real value;
};

bool same(const Outcome &a, const Outcome &b);
std::string show(const Outcome &o);
std::string hex(Real x);                             // "81 00 00 00 00 00"
bool parse_hex(const std::string &text, Real &out);  // 12 hex digits, blanks allowed

Outcome add(Real x, Real y);
Outcome sub(Real x, Real y);
Outcome mul(Real x, Real y);
Outcome div(Real x, Real y);

// Runs an operation of the component with a hook that turns a runtime
// error into an Outcome.
Outcome observe_add(Real x, Real y);
Outcome observe_sub(Real x, Real y);
Outcome observe_mul(Real x, Real y);
Outcome observe_div(Real x, Real y);

// A random 48-bit real with every byte random (exponent 0 included).
Real random_real(uint64_t &state);
uint64_t next(uint64_t &state);  // splitmix64
// A pair for the binary operations: independent, with exponents within 45
// of each other, or nearly equal magnitudes (deep cancellation).
void random_pair(uint64_t &state, Real &x, Real &y);

// The sine's reduction written out with the public primitives (compare,
// divide, fractional part, multiply, add, subtract) around the kernel, and
// the cosine as that sine of pi/2 - x.
Real stepwise_sin(Real x);
Real stepwise_cos(Real x);

// An argument for the sine and cosine, mostly where the reduction's steps
// change: random bytes; every exponent from 2^-33 to 2^47; a few units of
// the last place around 2^-21, around multiples of pi/2 (of the 48-bit
// constant and of the true value), around multiples of 2pi up to 2^40
// turns (where the reduced value is tiny), and around 2^39 2pi, where the
// quotient stops having a fractional part; and huge values.
Real reduction_argument(uint64_t &state);

}  // namespace refmodel

#endif
