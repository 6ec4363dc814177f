// calc_bench.cpp - exports of libqvcalc.so, called as a host calls them,
// next to glibc's double functions of the same name (the goals: bench/goals.py).
//
// Domains: LOG 1e-10..1e10, POWER base 0.1..10 and exponent -10..10, SINH
// and COSH -80..80, TANH -40..40, TAN and COT -1.5..1.5, ARCSIN and ARCCOS
// -1..1, ARCTANH -0.99..0.99, ARCCOT -100..100.
#include <benchmark/benchmark.h>

#include <vector>

#include <qv/qvcalc.h>

#include "bench/anchors.h"
#include "bench/inputs.h"
#include "bench/sink.h"
#include "math/real48/real48.h"

namespace {

using namespace qv::bench;
namespace r = qv::real48;

// The same arguments in two forms: x and y as doubles for the glibc anchors, rx and ry as 64-bit
// words for the library's exports. Index i means the same argument in both, so a function and its
// anchor work on the same values.
struct Args {
    std::vector<double> x, y;
    std::vector<uint64_t> rx, ry;
};

// Converts everything up front, so that no conversion falls into a timed loop. x must hold at
// least kCount values, and so must y unless it is empty.
Args make(std::vector<double> x, std::vector<double> y) {
    Args a;
    a.x = std::move(x);
    a.y = std::move(y);
    for (std::size_t i = 0; i < kCount; ++i) {
        a.rx.push_back(word_of(r::from_double(a.x[i])));
        // For a function of one argument y stays empty while ry is filled with the word of 0.0;
        // only the POWER cases read either.
        a.ry.push_back(word_of(r::from_double(a.y.empty() ? 0.0 : a.y[i])));
    }
    return a;
}

// This and the accessors below build their set on the first call and hand out the same object
// afterwards, so cases that share a domain share its values.
const Args &log_args() {
    static const Args a = make(log_uniform_reals(30, 1e-10, 1e10, false), {});
    return a;
}
const Args &power_args() {
    // With bases of 0.1..10 and exponents of -10..10 the results stay within 1e-10..1e10, far from
    // overflow.
    static const Args a = make(log_uniform_reals(31, 0.1, 10, false), uniform_reals(32, -10, 10));
    return a;
}
const Args &sinh_args() {
    static const Args a = make(uniform_reals(33, -80, 80), {});
    return a;
}
const Args &tanh_args() {
    static const Args a = make(uniform_reals(34, -40, 40), {});
    return a;
}
const Args &tan_args() {
    // The poles of the tangent nearest to 0 are at about +-1.5708, just outside this range;
    // tan(1.5) is about 14.1.
    static const Args a = make(uniform_reals(35, -1.5, 1.5), {});
    return a;
}
const Args &arctanh_args() {
    // ARCTANH grows without bound towards -1 and 1; at 0.99 it is still only about 2.65.
    static const Args a = make(uniform_reals(37, -0.99, 0.99), {});
    return a;
}
const Args &arccot_args() {
    static const Args a = make(uniform_reals(38, -100, 100), {});
    return a;
}
const Args &arcsin_args() {
    static const Args a = make(uniform_reals(36, -1, 1), {});
    return a;
}

void power(benchmark::State &state) {
    const Args &a = power_args();
    const WordBinary f = as_word_function<WordBinary>(&POWER);
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index back to the start of the arrays, so a run can make more calls
        // than there are arguments. The anchor below steps the same way and meets the same pairs
        // in the same order.
        const std::size_t k = i++ & kMask;
        benchmark::DoNotOptimize(f(a.rx[k], a.ry[k]));
    }
}
BENCHMARK(power)->Name("calc/POWER");

void pow_anchor(benchmark::State &state) {
    const Args &a = power_args();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & kMask;
        benchmark::DoNotOptimize(anchor::pow_d(a.x[k], a.y[k]));
    }
}
BENCHMARK(pow_anchor)->Name("anchor/glibc_pow");

// Both the argument set and the export are template parameters, so each registration below gets a
// function of its own. In() runs before the loop, which keeps the building of the set out of the
// time.
template <const Args &(*In)(), qv_real48 (*F)(qv_real48)>
void calc_unary(benchmark::State &state) {
    const Args &a = In();
    const WordUnary f = as_word_function<WordUnary>(F);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(f(a.rx[i++ & kMask]));
}
// LOG is paired with log10_d below, not with log_d.
BENCHMARK(calc_unary<log_args, LOG>)->Name("calc/LOG");
BENCHMARK(calc_unary<sinh_args, SINH>)->Name("calc/SINH");
BENCHMARK(calc_unary<sinh_args, COSH>)->Name("calc/COSH");
BENCHMARK(calc_unary<tanh_args, TANH>)->Name("calc/TANH");
BENCHMARK(calc_unary<tan_args, TAN>)->Name("calc/TAN");
BENCHMARK(calc_unary<arcsin_args, ARCSIN>)->Name("calc/ARCSIN");
BENCHMARK(calc_unary<arcsin_args, ARCCOS>)->Name("calc/ARCCOS");
BENCHMARK(calc_unary<arctanh_args, ARCTANH>)->Name("calc/ARCTANH");
BENCHMARK(calc_unary<tan_args, COT>)->Name("calc/COT");
BENCHMARK(calc_unary<arccot_args, ARCCOT>)->Name("calc/ARCCOT");

// The counterpart of calc_unary for the anchors: the same index steps, but over the doubles in x
// and with F called directly on them.
template <const Args &(*In)(), double (*F)(double)>
void double_unary(benchmark::State &state) {
    const Args &a = In();
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(F(a.x[i++ & kMask]));
}
BENCHMARK(double_unary<log_args, anchor::log10_d>)->Name("anchor/glibc_log10");
BENCHMARK(double_unary<sinh_args, anchor::sinh_d>)->Name("anchor/glibc_sinh");
BENCHMARK(double_unary<sinh_args, anchor::cosh_d>)->Name("anchor/glibc_cosh");
BENCHMARK(double_unary<tanh_args, anchor::tanh_d>)->Name("anchor/glibc_tanh");
BENCHMARK(double_unary<tan_args, anchor::tan_d>)->Name("anchor/glibc_tan");
BENCHMARK(double_unary<arcsin_args, anchor::asin_d>)->Name("anchor/glibc_asin");
BENCHMARK(double_unary<arcsin_args, anchor::acos_d>)->Name("anchor/glibc_acos");
BENCHMARK(double_unary<arctanh_args, anchor::atanh_d>)->Name("anchor/glibc_atanh");
// The cot and arccot anchors time a division or a subtraction on top of the glibc call.
BENCHMARK(double_unary<tan_args, anchor::cot_d>)->Name("anchor/glibc_cot");
BENCHMARK(double_unary<arccot_args, anchor::arccot_d>)->Name("anchor/glibc_arccot");

}  // namespace
