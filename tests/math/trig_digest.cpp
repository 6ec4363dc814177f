// trig_digest.cpp - calc-trig-digest [N]: one hash per function and class
// of arguments of the results of sine, cosine, TAN and COT (the six bytes,
// the error flag after the call, or the runtime error it raises) over N
// seeded arguments of each class (default 10^7), the same on every run.
// Two builds that print the same lines give the same bits and the same
// errors for all of them; the tool compares a change of these functions
// with the code before it.
//
// Classes: the reduction's hard cases (refmodel::reduction_argument: tiny
// values, multiples of pi/2 and 2pi, the end of the fractional turns),
// random bytes, uniform on -1.5..1.5, -100..100 and -1e6..1e6, and
// log-uniform magnitudes from 2^-40 to 2^60 with random signs.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <qv/qvcalc.h>

#include "math/real48/raise.h"
#include "math/real48/real48.h"
#include "tests/real48/refmodel.h"

namespace r = qv::real48;
using r::Real;

namespace {

struct Trap {
    int code;
};
void throwing_hook(int code, const char *) { throw Trap{code}; }

// FNV-1a over the result's six bytes and the flag, or over the error number.
template <typename F>
void mix(uint64_t &h, F f) {
    uint64_t v;
    SETLAUFZEITFEHLER(0);
    try {
        Real y = f();
        v = 0;
        std::memcpy(&v, y.b, 6);
        v |= static_cast<uint64_t>(LAUFZEITFEHLER() != 0) << 48;
    } catch (const Trap &t) {
        v = 0xE000 + static_cast<uint64_t>(t.code);
    }
    h = (h ^ v) * 1099511628211ull;
}

double unit(uint64_t &s) { return static_cast<double>(refmodel::next(s) >> 11) * 0x1p-53; }

Real uniform(uint64_t &s, double lo, double hi) { return r::from_double(lo + (hi - lo) * unit(s)); }

Real log_uniform(uint64_t &s) {
    double m = std::exp2(-40.0 + 100.0 * unit(s));
    return r::from_double((refmodel::next(s) & 1) ? -m : m);
}

constexpr int kClasses = 6;
const char *const kClassNames[kClasses] = {"reduction", "bytes", "1.5", "100", "1e6", "log"};

Real argument(int c, uint64_t &s) {
    switch (c) {
    case 0: return refmodel::reduction_argument(s);
    case 1: return refmodel::random_real(s);
    case 2: return uniform(s, -1.5, 1.5);
    case 3: return uniform(s, -100, 100);
    case 4: return uniform(s, -1e6, 1e6);
    default: return log_uniform(s);
    }
}

}  // namespace

int main(int argc, char **argv) {
    long n = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 10000000;
    r::set_raise_hook(throwing_hook);
    const char *names[] = {"sin", "cos", "TAN", "COT"};
    for (int c = 0; c < kClasses; ++c) {
        uint64_t h[4];
        for (uint64_t &v : h)
            v = 1469598103934665603ull;
        uint64_t s = 20261221 + static_cast<uint64_t>(c);
        for (long i = 0; i < n; ++i) {
            Real x = argument(c, s);
            mix(h[0], [&] { return r::sin(x); });
            mix(h[1], [&] { return r::cos(x); });
            mix(h[2], [&] { return TAN(x); });
            mix(h[3], [&] { return COT(x); });
        }
        for (int j = 0; j < 4; ++j)
            std::printf("%-4s %-10s %016llx\n", names[j], kClassNames[c], static_cast<unsigned long long>(h[j]));
    }
    return 0;
}
