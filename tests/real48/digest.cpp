// digest.cpp - real48-digest [N]: one hash per primitive of its results
// (bytes or runtime error) over N random arguments (default 2 x 10^6),
// the same arguments on every machine. Two builds that print the same
// lines give the same bits, for instance x86-64 and aarch64
// (tests/real48/aarch64.sh).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// FNV-1a over the result's six bytes, or over the error number.
template <typename F>
void mix(uint64_t &h, F f) {
    uint64_t v;
    try {
        Real y = f();
        v = 0;
        std::memcpy(&v, y.b, 6);
    } catch (const Trap &t) {
        v = 0xE000 + static_cast<uint64_t>(t.code);
    }
    h = (h ^ v) * 1099511628211ull;
}

// Random bytes, half of them with an exponent near 1 or between 2^-33 and 2^30.
Real argument(uint64_t &s) {
    Real x = refmodel::random_real(s);
    switch (refmodel::next(s) % 4) {
    case 1: x.b[0] = static_cast<uint8_t>(0x60 + refmodel::next(s) % 0x40); break;
    case 2: x.b[0] = static_cast<uint8_t>(0x7A + refmodel::next(s) % 12); break;
    default: break;
    }
    return x;
}

}  // namespace

int main(int argc, char **argv) {
    long n = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 2000000;
    r::set_raise_hook(throwing_hook);
    const char *names[] = {"add", "sub", "mul", "sqr", "div", "frac", "sqrt", "sin", "cos",
                           "atan", "ln", "exp", "from_double", "round", "cmp", "sin_kernel"};
    uint64_t h[16];
    for (uint64_t &v : h)
        v = 1469598103934665603ull;
    uint64_t s = 12345;
    for (long i = 0; i < n; ++i) {
        Real x = argument(s), y = argument(s);
        uint64_t bits = refmodel::next(s);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        Real k = r::abs(x);
        if (r::cmp(k, r::kHalfPi) > 0)
            k.b[0] = 128;
        int j = 0;
        mix(h[j++], [&] { return r::add(x, y); });
        mix(h[j++], [&] { return r::sub(x, y); });
        mix(h[j++], [&] { return r::mul(x, y); });
        mix(h[j++], [&] { return r::sqr(x); });
        mix(h[j++], [&] { return r::div(x, y); });
        mix(h[j++], [&] { return r::frac(x); });
        mix(h[j++], [&] { return r::sqrt(x); });
        mix(h[j++], [&] { return r::sin(x); });
        mix(h[j++], [&] { return r::cos(x); });
        mix(h[j++], [&] { return r::atan(x); });
        mix(h[j++], [&] { return r::ln(x); });
        mix(h[j++], [&] { return r::exp(x); });
        mix(h[j++], [&] { return r::from_double(d); });
        mix(h[j++], [&] { return r::from_int(r::round(x)); });
        mix(h[j++], [&] { return r::from_int(r::cmp(x, y)); });
        mix(h[j++], [&] { return r::sin_kernel(k); });
    }
    for (int j = 0; j < 16; ++j)
        std::printf("%-12s %016llx\n", names[j], static_cast<unsigned long long>(h[j]));
    return 0;
}
