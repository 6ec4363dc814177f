// real48_bench.cpp - the 48-bit real primitives through qv::real48, next
// to double and __float128 for the four basic operations and to glibc's
// double functions, over the same values.
//
// The basic operations are measured two ways: "r48/add" .. "r48/div" call
// the entries on images (bits::add, ...) with 64-bit words, "r48/add_cxx"
// .. "r48/div_cxx" call add .. div of real48.h with Real values from an
// array, as the component's C++ callers do.
//
// Operands of the basic operations: 2^16 pairs, magnitudes spread over 1e-10..1e10 with
// random signs. Functions: square root and natural logarithm over
// 1e-10..1e10, sine and cosine over -100..100 (and "_large" over
// -1e6..1e6), arc tangent over -100..100,
// the exponential over -88..88, round over -1e9..1e9.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/anchors.h"
#include "bench/inputs.h"
#include "bench/sink.h"
#include "math/real48/bits.h"
#include "math/real48/real48.h"

namespace {

using namespace qv::bench;
namespace r = qv::real48;

struct Operands {
    std::vector<double> x, y;
    std::vector<uint64_t> rx, ry;
    std::vector<r::Real> vx, vy;
    std::vector<__float128> qx, qy;
};

Operands make(std::vector<double> x, std::vector<double> y) {
    Operands o;
    o.x = std::move(x);
    o.y = std::move(y);
    for (std::size_t i = 0; i < o.x.size(); ++i) {
        o.vx.push_back(r::from_double(o.x[i]));
        o.vy.push_back(r::from_double(o.y[i]));
        o.rx.push_back(word_of(o.vx.back()));
        o.ry.push_back(word_of(o.vy.back()));
        o.qx.push_back(o.x[i]);
        o.qy.push_back(o.y[i]);
    }
    return o;
}

// The basic operations walk 2^16 operand pairs, not the kCount of the other
// cases: a sequence of 4096 repeats so often that the branch predictor
// learns the order and the signs of its operands (__float128's add and a
// branching add then run in about a third of their time on operands it has
// not seen), which no program's data does.
constexpr std::size_t kArithCount = std::size_t{1} << 16;
constexpr std::size_t kArithMask = kArithCount - 1;

std::vector<double> arith_reals(uint64_t seed) {
    std::vector<double> v;
    for (uint64_t part = 0; v.size() < kArithCount; ++part) {
        const std::vector<double> p = log_uniform_reals(seed + 1000 * part, 1e-10, 1e10, true);
        v.insert(v.end(), p.begin(), p.end());
    }
    return v;
}

const Operands &arith() {
    static const Operands o = make(arith_reals(11), arith_reals(12));
    return o;
}

template <uint64_t (*F)(uint64_t, uint64_t)>
void r48_binary(benchmark::State &state) {
    const Operands &o = arith();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & kArithMask;
        benchmark::DoNotOptimize(F(o.rx[k], o.ry[k]));
    }
}
BENCHMARK(r48_binary<r::bits::add>)->Name("r48/add");
BENCHMARK(r48_binary<r::bits::sub>)->Name("r48/sub");
BENCHMARK(r48_binary<r::bits::mul>)->Name("r48/mul");
BENCHMARK(r48_binary<r::bits::div>)->Name("r48/div");

// F calls the operation by its name with two Reals, as callers write it.
template <typename F>
void r48_binary_cxx(benchmark::State &state, F f) {
    const Operands &o = arith();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & kArithMask;
        r::Real v = f(o.vx[k], o.vy[k]);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK_CAPTURE(r48_binary_cxx, add, [](const r::Real &x, const r::Real &y) -> r::Real { return r::add(x, y); })
    ->Name("r48/add_cxx");
BENCHMARK_CAPTURE(r48_binary_cxx, sub, [](const r::Real &x, const r::Real &y) -> r::Real { return r::sub(x, y); })
    ->Name("r48/sub_cxx");
BENCHMARK_CAPTURE(r48_binary_cxx, mul, [](const r::Real &x, const r::Real &y) -> r::Real { return r::mul(x, y); })
    ->Name("r48/mul_cxx");
BENCHMARK_CAPTURE(r48_binary_cxx, div, [](const r::Real &x, const r::Real &y) -> r::Real { return r::div(x, y); })
    ->Name("r48/div_cxx");

void r48_cmp(benchmark::State &state) {
    const Operands &o = arith();
    const WordCompare f = as_word_function<WordCompare>(&r::cmp);
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & kArithMask;
        benchmark::DoNotOptimize(f(o.rx[k], o.ry[k]));
    }
}
BENCHMARK(r48_cmp)->Name("r48/cmp");

template <double (*F)(double, double)>
void double_binary(benchmark::State &state) {
    const Operands &o = arith();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & kArithMask;
        benchmark::DoNotOptimize(F(o.x[k], o.y[k]));
    }
}
BENCHMARK(double_binary<anchor::add_d>)->Name("anchor/double_add");
BENCHMARK(double_binary<anchor::sub_d>)->Name("anchor/double_sub");
BENCHMARK(double_binary<anchor::mul_d>)->Name("anchor/double_mul");
BENCHMARK(double_binary<anchor::div_d>)->Name("anchor/double_div");

template <__float128 (*F)(__float128, __float128)>
void quad_binary(benchmark::State &state) {
    const Operands &o = arith();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & kArithMask;
        benchmark::DoNotOptimize(F(o.qx[k], o.qy[k]));
    }
}
BENCHMARK(quad_binary<anchor::add_q>)->Name("anchor/float128_add");
BENCHMARK(quad_binary<anchor::sub_q>)->Name("anchor/float128_sub");
BENCHMARK(quad_binary<anchor::mul_q>)->Name("anchor/float128_mul");
BENCHMARK(quad_binary<anchor::div_q>)->Name("anchor/float128_div");

// ---- Functions of one argument --------------------------------------------

struct Unary {
    std::vector<double> x;
    std::vector<uint64_t> rx;
};

Unary unary(std::vector<double> x) {
    Unary u;
    u.x = std::move(x);
    for (double v : u.x) u.rx.push_back(word_of(r::from_double(v)));
    return u;
}

const Unary &positive() {
    static const Unary u = unary(log_uniform_reals(21, 1e-10, 1e10, false));
    return u;
}
const Unary &angles() {
    static const Unary u = unary(uniform_reals(22, -100, 100));
    return u;
}
const Unary &wide_angles() {
    static const Unary u = unary(uniform_reals(25, -1e6, 1e6));
    return u;
}
const Unary &exponents() {
    static const Unary u = unary(uniform_reals(23, -88, 88));
    return u;
}
const Unary &big() {
    static const Unary u = unary(uniform_reals(24, -1e9, 1e9));
    return u;
}

template <const Unary &(*In)(), r::Real (*F)(r::Real)>
void r48_unary(benchmark::State &state) {
    const Unary &u = In();
    const WordUnary f = as_word_function<WordUnary>(F);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(f(u.rx[i++ & kMask]));
}
BENCHMARK(r48_unary<positive, r::sqrt>)->Name("r48/sqrt");
BENCHMARK(r48_unary<angles, r::sin>)->Name("r48/sin");
BENCHMARK(r48_unary<angles, r::cos>)->Name("r48/cos");
BENCHMARK(r48_unary<wide_angles, r::sin>)->Name("r48/sin_large");
BENCHMARK(r48_unary<wide_angles, r::cos>)->Name("r48/cos_large");
BENCHMARK(r48_unary<angles, r::atan>)->Name("r48/atan");
BENCHMARK(r48_unary<positive, r::ln>)->Name("r48/ln");
BENCHMARK(r48_unary<exponents, r::exp>)->Name("r48/exp");

void r48_round(benchmark::State &state) {
    const Unary &u = big();
    const WordRound f = as_word_function<WordRound>(&r::round);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(f(u.rx[i++ & kMask]));
}
BENCHMARK(r48_round)->Name("r48/round");

template <const Unary &(*In)(), double (*F)(double)>
void double_unary(benchmark::State &state) {
    const Unary &u = In();
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(F(u.x[i++ & kMask]));
}
BENCHMARK(double_unary<positive, anchor::sqrt_d>)->Name("anchor/glibc_sqrt");
BENCHMARK(double_unary<angles, anchor::sin_d>)->Name("anchor/glibc_sin");
BENCHMARK(double_unary<angles, anchor::cos_d>)->Name("anchor/glibc_cos");
BENCHMARK(double_unary<wide_angles, anchor::sin_d>)->Name("anchor/glibc_sin_large");
BENCHMARK(double_unary<wide_angles, anchor::cos_d>)->Name("anchor/glibc_cos_large");
BENCHMARK(double_unary<angles, anchor::atan_d>)->Name("anchor/glibc_atan");
BENCHMARK(double_unary<positive, anchor::log_d>)->Name("anchor/glibc_log");
BENCHMARK(double_unary<exponents, anchor::exp_d>)->Name("anchor/glibc_exp");

}  // namespace
