// calc_digest.cpp - calc-digest [N] [NAME...]: one hash per function of
// QVCALC (all of them, or those named) over N seeded arguments each
// (default 10^6): the six result bytes or the runtime error number, and the
// error flag after the call. Two builds that print the same lines give the
// same bits and the same errors; a change to a function's body is compared
// with the hash of the code before it.
//
// Each function draws its own arguments from a seed of its own, so its line
// is the same whether it runs alone or with the others: random bytes (every
// exponent, zeros with stray bits), values near 1 in magnitude, values
// spread over the function's own domain, and a few units on either side of
// the points where its tests change (its domain's ends, 0, 1, the
// exponential's limit, multiples of pi/2).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

uint64_t word(Real x) {
    uint64_t v = 0;
    std::memcpy(&v, x.b, 6);
    return v;
}

Real real(uint64_t v) {
    Real x;
    std::memcpy(x.b, &v, 6);
    return x;
}

// A function, the span of its own domain and the points where it changes.
struct Function {
    const char *name;
    qv_real48 (*unary)(qv_real48);
    qv_real48 (*binary)(qv_real48, qv_real48);
    double lo, hi;
    double edges[8];
    int edge_count;
};

const Function kFunctions[] = {
    {"LOG", LOG, nullptr, 1e-12, 1e12, {0, 1, 10}, 3},
    {"POWER", nullptr, POWER, -20, 20, {0, 1, -1, 2, 0.5}, 5},
    {"SINH", SINH, nullptr, -90, 90, {0, 88.02969193111305, -88.02969193111305, 88.72283905206835}, 4},
    {"COSH", COSH, nullptr, -90, 90, {0, 88.02969193111305, -88.02969193111305, 88.72283905206835}, 4},
    {"TANH", TANH, nullptr, -50, 50, {0, 44.014845965556525, -44.014845965556525, 88.72283905206835}, 4},
    {"ARCTANH", ARCTANH, nullptr, -1.2, 1.2, {0, 1, -1, 0.5}, 4},
    {"TAN", TAN, nullptr, -7, 7, {0, 1.5707963267948966, -1.5707963267948966, 3.141592653589793}, 4},
    {"COT", COT, nullptr, -7, 7, {0, 1.5707963267948966, -1.5707963267948966, 3.141592653589793}, 4},
    {"ARCSIN", ARCSIN, nullptr, -1.5, 1.5, {0, 1, -1, 0.5, 2, -2}, 6},
    {"ARCCOS", ARCCOS, nullptr, -1.5, 1.5, {0, 1, -1, 0.5, 2, -2}, 6},
    {"ARCCOT", ARCCOT, nullptr, -200, 200, {0, 1, -1, 1e12}, 4},
};

// An argument of f: one of the kinds above, by the draw.
Real argument(const Function &f, uint64_t &s) {
    uint64_t kind = refmodel::next(s) % 8;
    Real x = refmodel::random_real(s);
    switch (kind) {
    case 0:
    case 1: break;  // random bytes
    case 2: x.b[0] = static_cast<uint8_t>(0x60 + refmodel::next(s) % 0x40); break;
    case 3: x.b[0] = static_cast<uint8_t>(0x7A + refmodel::next(s) % 12); break;
    case 4:
    case 5: {
        double u = static_cast<double>(refmodel::next(s) >> 11) * 0x1p-53;
        x = r::from_double(f.lo + (f.hi - f.lo) * u);
        break;
    }
    default: {
        // A few units of the last place on either side of an edge, either
        // sign: steps of the magnitude's order (exponent above fraction);
        // at 0 the smallest magnitudes.
        double e = f.edges[refmodel::next(s) % static_cast<uint64_t>(f.edge_count)];
        uint64_t v = word(r::from_double(e));
        constexpr uint64_t kFraction = (uint64_t{1} << 39) - 1;
        uint64_t key = (v & 0xFF) << 39 | ((v >> 8) & kFraction);
        int64_t k = static_cast<int64_t>(refmodel::next(s) % 17) - 8;
        key = key == 0 ? (uint64_t{1} << 39) + static_cast<uint64_t>(k < 0 ? -k : k)
                       : key + static_cast<uint64_t>(k);
        uint64_t sign = (refmodel::next(s) & 1) << 47;
        x = real((key & kFraction) << 8 | (key >> 39 & 0xFF) | sign);
        break;
    }
    }
    return x;
}

void mix(uint64_t &h, uint64_t v) { h = (h ^ v) * 1099511628211ull; }

uint64_t digest(const Function &f, std::size_t index, long n) {
    uint64_t h = 1469598103934665603ull;
    uint64_t s = 20261221 + 7919 * index;
    for (long i = 0; i < n; ++i) {
        Real x = argument(f, s);
        Real y = argument(f, s);
        uint64_t v;
        SETLAUFZEITFEHLER(0);
        try {
            v = word(f.unary ? f.unary(x) : f.binary(x, y));
        } catch (const Trap &t) {
            v = 0xE000 + static_cast<uint64_t>(t.code);
        }
        mix(h, v);
        mix(h, static_cast<uint64_t>(LAUFZEITFEHLER()));
    }
    SETLAUFZEITFEHLER(0);
    return h;
}

}  // namespace

int main(int argc, char **argv) {
    long n = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000000;
    r::set_raise_hook(throwing_hook);
    std::size_t i = 0;
    for (const Function &f : kFunctions) {
        bool wanted = argc <= 2;
        for (int a = 2; a < argc; ++a)
            wanted = wanted || std::strcmp(argv[a], f.name) == 0;
        if (wanted)
            std::printf("%-8s %016llx\n", f.name, static_cast<unsigned long long>(digest(f, i, n)));
        ++i;
    }
    return 0;
}
