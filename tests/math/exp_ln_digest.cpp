// exp_ln_digest.cpp - exp-ln-digest [N] [NAME...]: one hash per function of
// the exponential, the logarithm and the qvcalc functions built on them
// (LOG, POWER, SINH, COSH, TANH, ARCTANH), over N seeded arguments each
// (default 10^6), the same arguments on every run. Two builds that print
// the same lines give the same bits: after a change to one of these
// functions, run it with a large N (10^7) before and after and compare.
//
// Each call's outcome is hashed (FNV-1a): the six result bytes and the
// error flag after the call, or, for a runtime error, its number and the
// name of the function that holds the place in its message (the export
// that made the failing call; the program is linked with its symbols
// exported so that dladdr can name them). Arguments: values spread over
// each function's whole domain and beyond it, bytes at random with
// exponents around the domain's ends, and the neighbours (a few units of
// the last place away) of the arguments where results or errors change.
#include <dlfcn.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <qv/qvcalc.h>

#include "math/real48/raise.h"
#include "math/real48/real48.h"

namespace r = qv::real48;
using r::Real;

namespace {

uint64_t next(uint64_t &s) {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double uniform(uint64_t &s, double lo, double hi) {
    return lo + (hi - lo) * static_cast<double>(next(s) >> 11) * 0x1p-53;
}

Real from_image(uint64_t v) {
    Real x;
    std::memcpy(x.b, &v, 6);
    return x;
}

uint64_t image_of(Real x) {
    uint64_t v = 0;
    std::memcpy(&v, x.b, 6);
    return v;
}

// A real with random fraction and sign and an exponent byte in [lo, hi].
Real random_bytes(uint64_t &s, int lo, int hi) {
    uint64_t v = next(s) & 0xFFFFFFFFFF00ull;
    v |= static_cast<uint64_t>(lo + static_cast<int>(next(s) % static_cast<uint64_t>(hi - lo + 1)));
    return from_image(v);
}

// x moved by k units of its last place (the fraction field as an integer;
// a carry moves the exponent), its sign kept.
Real nudge(Real x, int k) {
    uint64_t v = image_of(x);
    uint64_t sign = v & (uint64_t{1} << 47);
    uint64_t mag = v & ((uint64_t{1} << 47) - 1);
    // The magnitude key (exponent above fraction) steps by one unit.
    uint64_t key = (mag >> 8) | (mag & 0xFF) << 39;
    key += static_cast<uint64_t>(static_cast<int64_t>(k));
    mag = (key & ((uint64_t{1} << 39) - 1)) << 8 | (key >> 39 & 0xFF);
    return from_image(mag | sign);
}

Real neg(Real x) {
    x.b[5] ^= 0x80;
    return x;
}

// An argument: 6 in 10 from the function's range, 2 in 10 random bytes
// around its ends, 2 in 10 next to one of its edges.
struct Domain {
    double lo, hi;
    bool log_spread;  // magnitudes spread by their logarithm, random sign when lo < 0
    int exp_lo, exp_hi;
    const Real *edges;
    int n_edges;
};

Real argument(uint64_t &s, const Domain &d) {
    uint64_t pick = next(s) % 10;
    if (pick < 6) {
        double v;
        if (d.log_spread) {
            double a = std::exp(uniform(s, std::log(1e-12), std::log(d.hi)));
            v = (d.lo < 0 && (next(s) & 1)) ? -a : a;
        } else {
            v = uniform(s, d.lo, d.hi);
        }
        return r::from_double(v);
    }
    if (pick < 8)
        return random_bytes(s, d.exp_lo, d.exp_hi);
    Real e = d.edges[next(s) % static_cast<uint64_t>(d.n_edges)];
    int k = static_cast<int>(next(s) % 65) - 32;
    Real x = nudge(e, k);
    return (next(s) & 1) ? neg(x) : x;
}

struct Trap {
    int code;
    std::string place;
};

void throwing_hook(int code, const char *text) {
    // "Runtime error NNN at XXXX:YYYY.": the place, as an offset from the
    // load address of this program.
    const char *at = std::strstr(text, " at ");
    std::string place = "?";
    if (at != nullptr) {
        unsigned hi = 0, lo = 0;
        if (std::sscanf(at + 4, "%4x:%4x", &hi, &lo) == 2) {
            Dl_info self;
            if (dladdr(reinterpret_cast<void *>(&LOG), &self) != 0) {
                uintptr_t a = reinterpret_cast<uintptr_t>(self.dli_fbase) + (uintptr_t{hi} << 16 | lo);
                Dl_info where;
                if (dladdr(reinterpret_cast<void *>(a), &where) != 0 && where.dli_sname != nullptr)
                    place = where.dli_sname;
                else
                    place = "-";
            }
        }
    }
    throw Trap{code, place};
}

void mix_byte(uint64_t &h, uint64_t v) { h = (h ^ v) * 1099511628211ull; }

template <typename F>
void mix(uint64_t &h, F f) {
    SETLAUFZEITFEHLER(0);
    try {
        Real y = f();
        for (uint8_t b : y.b)
            mix_byte(h, b);
        mix_byte(h, static_cast<uint64_t>(LAUFZEITFEHLER()));
    } catch (const Trap &t) {
        mix_byte(h, 0xE000 + static_cast<uint64_t>(t.code));
        for (char c : t.place)
            mix_byte(h, static_cast<uint8_t>(c));
    }
}

Real r_exp(Real x) { return r::exp(x); }
Real r_ln(Real x) { return r::ln(x); }

constexpr Real B(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5) {
    return Real{{b0, b1, b2, b3, b4, b5}};
}

// Edges: the exponential's last success (about 88.0297) and half of it,
// 1, 0, 2^-20 (where cancellations start), 14 (TANH rounds to 1), 10.
constexpr Real kEdges[] = {
    B(0x87, 0xE2, 0xC7, 0x33, 0x0F, 0x30),
    B(0x86, 0xE2, 0xC7, 0x33, 0x0F, 0x30),
    B(0x81, 0, 0, 0, 0, 0),
    B(0x00, 0, 0, 0, 0, 0),
    B(0x6D, 0, 0, 0, 0, 0),
    B(0x84, 0, 0, 0, 0, 0x60),
    B(0x84, 0, 0, 0, 0, 0x20),
    B(0x01, 0, 0, 0, 0, 0),
};
constexpr int kNEdges = sizeof kEdges / sizeof kEdges[0];

struct Unary {
    const char *name;
    Real (*f)(Real);
    Domain d;
};

}  // namespace

int main(int argc, char **argv) {
    long n = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000000;
    r::set_raise_hook(throwing_hook);
    const Unary unary[] = {
        {"exp", r_exp, {-90, 90, false, 0x60, 0x88, kEdges, kNEdges}},
        {"ln", r_ln, {-1e38, 1e38, true, 0x00, 0xFF, kEdges, kNEdges}},
        {"LOG", LOG, {-1e38, 1e38, true, 0x00, 0xFF, kEdges, kNEdges}},
        {"SINH", SINH, {-90, 90, false, 0x50, 0x88, kEdges, kNEdges}},
        {"COSH", COSH, {-90, 90, false, 0x50, 0x88, kEdges, kNEdges}},
        {"TANH", TANH, {-46, 46, false, 0x50, 0x88, kEdges, kNEdges}},
        {"ARCTANH", ARCTANH, {-1.01, 1.01, false, 0x50, 0x82, kEdges, kNEdges}},
    };
    auto wanted = [&](const char *name) {
        if (argc <= 2)
            return true;
        for (int i = 2; i < argc; ++i)
            if (std::strcmp(argv[i], name) == 0)
                return true;
        return false;
    };
    uint64_t seed = 20261221;
    for (const Unary &u : unary) {
        uint64_t s = seed++;
        if (!wanted(u.name))
            continue;
        uint64_t h = 1469598103934665603ull;
        for (long i = 0; i < n; ++i) {
            Real x = argument(s, u.d);
            mix(h, [&] { return u.f(x); });
        }
        std::printf("%-8s %016llx\n", u.name, static_cast<unsigned long long>(h));
        std::fflush(stdout);
    }
    // POWER: bases over every magnitude and both signs, exponents spread,
    // whole, or random bytes; products near the exponential's limit.
    if (wanted("POWER")) {
        uint64_t s = seed++;
        uint64_t h = 1469598103934665603ull;
        const Domain base{-1e38, 1e38, true, 0x00, 0xFF, kEdges, kNEdges};
        for (long i = 0; i < n; ++i) {
            Real x = argument(s, base);
            Real y;
            switch (next(s) % 5) {
            case 0: y = r::from_double(uniform(s, -20, 20)); break;
            case 1: y = r::from_int(static_cast<int32_t>(next(s) % 81) - 40); break;
            case 2: y = random_bytes(s, 0x00, 0xA2); break;
            case 3: {
                // y with ln(x) y near +-88.03.
                double l = std::log(std::fabs(r::to_double(x)));
                double t = 88.0296919310931 * ((next(s) & 1) ? 1 : -1);
                y = l != 0 && std::isfinite(l) ? r::from_double(t / l * (1 + uniform(s, -1e-9, 1e-9)))
                                               : r::from_double(uniform(s, -20, 20));
                break;
            }
            default: y = r::from_double(uniform(s, -1e6, 1e6)); break;
            }
            mix(h, [&] { return POWER(x, y); });
        }
        std::printf("%-8s %016llx\n", "POWER", static_cast<unsigned long long>(h));
    }
    return 0;
}
