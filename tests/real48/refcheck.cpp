// refcheck.cpp - real48-refcheck: the 48-bit primitives against references.
//
//   real48-refcheck [--count N] [--pairs N] [--seed S]
//
// Square root, arc tangent, natural logarithm, exponential (of abs(x)) and
// the sine's kernel are compared over N random arguments each (default
// 10^6), spread over each domain (uniform in value and uniform in exponent),
// with MPFR's value of the function rounded to the nearest 48-bit real
// (mpfr_reference.h, independent of the component's own rounding and wide
// formats). Each line gives the share correctly rounded and the largest
// error in units of the last place; for the functions computed by Ziv's
// method a second line gives the largest error of the double stage in
// double units of the last place and how often each stage decided. Sine and cosine are compared bit for bit with their
// reduction written out with the public primitives over N arguments where
// the reduction's steps change (refmodel::reduction_argument). Add,
// subtract, multiply and divide are compared bit for bit with the reference
// models over N random pairs (default 10^7) and over tables of boundary
// patterns. Any miss makes the exit status 1.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "math/real48/correct_round.h"
#include "math/real48/raise.h"
#include "math/real48/real48.h"
#include "tests/real48/mpfr_reference.h"
#include "tests/real48/refmodel.h"

namespace r48 = qv::real48;
using r48::Real;

namespace {

struct Trap {
    int code;
};
void throwing_hook(int code, const char *) { throw Trap{code}; }

bool bytes_equal(Real a, Real b) { return std::memcmp(a.b, b.b, 6) == 0; }

struct Stats {
    const char *name;
    const qv::real48::detail::Kernel *kernel = nullptr;  // for the Ziv statistics
    long count = 0, exact = 0;
    double worst = 0;
    double worst_double = 0;  // the double stage, in double units
    long stages[4] = {};
    bool report(FILE *out) const {
        std::fprintf(out, "%-10s %9ld args  %10.6f %% correctly rounded  max error %.4f ulp\n",
                     name, count, count ? 100.0 * double(exact) / double(count) : 100.0, worst);
        if (kernel != nullptr) {
            std::fprintf(out, "%-10s double stage max error %.3f double ulp; decided by stage 1: %ld, 2: %ld, 3: %ld",
                         "", worst_double, stages[1], stages[2], stages[3]);
            if (stages[2] + stages[3] > 0)
                std::fprintf(out, " (1 in %.0f reaches stage 2", double(count) / double(stages[2] + stages[3]));
            if (stages[3] > 0)
                std::fprintf(out, ", 1 in %.0f of those stage 3", double(stages[2] + stages[3]) / double(stages[3]));
            std::fprintf(out, "%s\n", stages[2] + stages[3] > 0 ? ")" : "");
        }
        return exact == count;
    }
};

// One argument: the component's result (or its runtime error) against the
// reference; a reference at or above 2^127 must raise 205.
void check_unary(Stats &s, Real x, Real (*f)(Real), refmodel::MpfrFunction ref) {
    Real got{};
    int code = 0;
    try {
        got = f(x);
    } catch (const Trap &t) {
        code = t.code;
    }
    refmodel::Reference want = refmodel::reference(ref, r48::to_double(x), got);
    ++s.count;
    if (s.kernel != nullptr && code == 0) {  // the arguments whose result is computed
        double v = r48::to_double(x);
        double e = refmodel::ulps_of(ref, v, s.kernel->d(v), 53);
        if (e > s.worst_double)
            s.worst_double = e;
        ++s.stages[qv::real48::detail::ziv_stage(*s.kernel, v)];
    }
    bool ok;
    if (want.exp > 255) {
        ok = code == 205;
    } else if (code != 0) {
        ok = false;
    } else {
        ok = bytes_equal(got, want.value);
        if (want.error > s.worst)
            s.worst = want.error;
    }
    if (ok) {
        ++s.exact;
    } else if (s.count - s.exact <= 5) {
        std::fprintf(stderr, "%s(%s): got %s, want %s\n", s.name, refmodel::hex(x).c_str(),
                     code ? ("runtime error " + std::to_string(code)).c_str() : refmodel::hex(got).c_str(),
                     want.exp > 255 ? "runtime error 205" : refmodel::hex(want.value).c_str());
    }
}

// A positive argument: uniform in value over [0, hi) or uniform in its
// exponent over [elo, ehi], with a random fraction.
Real argument(uint64_t &seed, double hi, int elo, int ehi) {
    Real x = refmodel::random_real(seed);
    x.b[5] &= 0x7F;
    if (refmodel::next(seed) & 1) {
        double u = double(refmodel::next(seed) >> 11) * 0x1p-53;
        x = r48::from_double(u * hi);
    } else {
        x.b[0] = static_cast<uint8_t>(elo + static_cast<int>(refmodel::next(seed) % uint64_t(ehi - elo + 1)));
    }
    return x;
}

Real signed_arg(uint64_t &seed, Real x) {
    if (refmodel::next(seed) & 1)
        x.b[5] |= 0x80;
    return x;
}

// Boundary patterns for the binary operations.
std::vector<Real> boundary_patterns() {
    const int exps[] = {1, 2, 3, 40, 41, 42, 87, 88, 89, 127, 128, 129, 130, 168, 169, 214, 215, 216, 253, 254, 255};
    const uint64_t fracs[] = {0, (uint64_t{1} << 39) - 1, 1, 2, uint64_t{1} << 7, uint64_t{1} << 8,
                              uint64_t{1} << 38, (uint64_t{1} << 38) | 1, 0x5555555555, 0x2AAAAAAAAA,
                              (uint64_t{1} << 39) - 2, 0x7F00000080};
    std::vector<Real> v;
    for (int e : exps)
        for (uint64_t f : fracs)
            for (int s = 0; s < 2; ++s) {
                Real r;
                r.b[0] = static_cast<uint8_t>(e);
                uint64_t g = f & ((uint64_t{1} << 39) - 1);
                for (int i = 1; i <= 5; ++i, g >>= 8)
                    r.b[i] = static_cast<uint8_t>(g);
                if (s)
                    r.b[5] |= 0x80;
                v.push_back(r);
            }
    v.push_back(r48::kZero);
    v.push_back(Real{{0, 0, 0, 0, 0, 0x80}});
    v.push_back(Real{{0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}});
    return v;
}

struct BinaryStats {
    const char *name;
    refmodel::Outcome (*component)(Real, Real);
    refmodel::Outcome (*model)(Real, Real);
    long count = 0, misses = 0;
    void check(Real x, Real y) {
        ++count;
        refmodel::Outcome got = component(x, y);
        refmodel::Outcome want = model(x, y);
        if (!refmodel::same(got, want) && ++misses <= 5)
            std::fprintf(stderr, "%s(%s, %s): got %s, model %s\n", name, refmodel::hex(x).c_str(),
                         refmodel::hex(y).c_str(), refmodel::show(got).c_str(),
                         refmodel::show(want).c_str());
    }
};

}  // namespace

int main(int argc, char **argv) {
    long count = 1000000, pairs = 10000000;
    uint64_t seed = 20261220;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--count") == 0 && i + 1 < argc)
            count = std::strtol(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--pairs") == 0 && i + 1 < argc)
            pairs = std::strtol(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else {
            std::fprintf(stderr, "usage: real48-refcheck [--count N] [--pairs N] [--seed S]\n");
            return 2;
        }
    }
    r48::set_raise_hook(throwing_hook);
    bool ok = true;

    namespace d = qv::real48::detail;
    Stats sq{"sqrt"}, at{"atan", &d::kAtanKernel}, lg{"ln", &d::kLnKernel}, ex{"exp", &d::kExpKernel},
        sn{"sin-kernel", &d::kSinKernel};
    const double half_pi = r48::to_double(r48::kHalfPi);
    for (long i = 0; i < count; ++i) {
        check_unary(sq, argument(seed, 1.7e38, 1, 255), r48::sqrt, mpfr_sqrt);
        check_unary(at, signed_arg(seed, argument(seed, 1e3, 1, 255)), r48::atan, mpfr_atan);
        Real l = argument(seed, 4.0, 1, 255);
        if (i % 4 == 0)
            l.b[0] = static_cast<uint8_t>(128 + (refmodel::next(seed) & 1));  // near 1
        if (l.b[0] != 0)
            check_unary(lg, l, r48::ln, mpfr_log);
        // exp of abs(x): the whole range up to a little beyond the limit.
        check_unary(ex, argument(seed, 88.5, 1, 135), r48::exp, mpfr_exp);
        Real s = argument(seed, half_pi, 60, 129);
        if (r48::cmp(s, r48::kHalfPi) > 0)
            s.b[0] = 128;
        check_unary(sn, s, r48::sin_kernel, mpfr_sin);
    }
    for (const Stats *s : {&sq, &at, &lg, &ex, &sn})
        ok = s->report(stdout) && ok;

    // Sine and cosine against their reduction written out with the public
    // primitives around the kernel checked above, bit for bit.
    long reduced = 0, reduction_misses = 0;
    uint64_t rs = seed ^ 0x5A5A5A5Au;
    for (long i = 0; i < count; ++i) {
        Real x = refmodel::reduction_argument(rs);
        const Real got[2] = {r48::sin(x), r48::cos(x)};
        const Real want[2] = {refmodel::stepwise_sin(x), refmodel::stepwise_cos(x)};
        for (int k = 0; k < 2; ++k) {
            ++reduced;
            if (!bytes_equal(got[k], want[k]) && ++reduction_misses <= 5)
                std::fprintf(stderr, "%s(%s): got %s, stepwise %s\n", k ? "cos" : "sin",
                             refmodel::hex(x).c_str(), refmodel::hex(got[k]).c_str(),
                             refmodel::hex(want[k]).c_str());
        }
    }
    std::printf("%-10s %9ld args  %s  %ld misses\n", "sin/cos", reduced,
                reduction_misses == 0 ? "bit-identical to the stepwise reduction" : "DIFFER",
                reduction_misses);
    ok = ok && reduction_misses == 0;

    BinaryStats ops[] = {{"add", refmodel::observe_add, refmodel::add},
                         {"sub", refmodel::observe_sub, refmodel::sub},
                         {"mul", refmodel::observe_mul, refmodel::mul},
                         {"div", refmodel::observe_div, refmodel::div}};
    std::vector<Real> patterns = boundary_patterns();
    for (BinaryStats &op : ops) {
        for (Real x : patterns)
            for (Real y : patterns)
                op.check(x, y);
        // Exponent differences 0..48 from every pattern, both orders.
        for (Real x : patterns)
            for (int d = 0; d <= 48; ++d)
                for (Real y : {x, r48::neg(x)}) {
                    int e = x.b[0] - d;
                    if (e < 1)
                        break;
                    y.b[0] = static_cast<uint8_t>(e);
                    y.b[1] ^= static_cast<uint8_t>(d);
                    op.check(x, y);
                    op.check(y, x);
                }
        uint64_t s = seed ^ 0xA5A5A5A5u;
        for (long i = 0; i < pairs; ++i) {
            Real x, y;
            refmodel::random_pair(s, x, y);
            op.check(x, y);
        }
        std::printf("%-10s %9ld pairs %s  %ld misses\n", op.name, op.count,
                    op.misses == 0 ? "bit-identical" : "DIFFER", op.misses);
        ok = ok && op.misses == 0;
    }
    std::printf("%s\n", ok ? "all correct" : "MISSES FOUND");
    return ok ? 0 : 1;
}
