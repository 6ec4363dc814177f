// calc_forms_bench.cpp - the exports of libqvcalc called as C and C++
// programs call them, with qv_real48 values through <qv/qvcalc.h>
// (calc_loops.h), each form against glibc's double function called from a
// loop of the same shape built by the same compiler. The rows are
// "calc_c/NAME" against "anchor_c/name" and "calc_cxx/NAME" against
// "anchor_cxx/name"; calc_bench.cpp has the same functions through the
// 64-bit word.
//
// Each run of a loop converts kCount values, counted as kCount iterations,
// so that times are per call as in the other cases. Domains as in
// calc_bench.cpp.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/calc_loops.h"
#include "bench/inputs.h"
#include "math/real48/real48.h"

namespace {

using namespace qv::bench;
namespace r = qv::real48;

struct Args {
    std::vector<double> x, y;
    std::vector<qv_real48> rx, ry;
};

Args make(std::vector<double> x, std::vector<double> y) {
    Args a;
    a.x = std::move(x);
    a.y = std::move(y);
    for (std::size_t i = 0; i < kCount; ++i) {
        a.rx.push_back(r::from_double(a.x[i]));
        if (!a.y.empty()) a.ry.push_back(r::from_double(a.y[i]));
    }
    return a;
}

enum Domain { kLog,
              kPower,
              kSinh,
              kTanh,
              kTan,
              kUnit,
              kArctanh,
              kArccot };

const Args &args(Domain d) {
    static const Args all[] = {
        make(log_uniform_reals(30, 1e-10, 1e10, false), {}),
        make(log_uniform_reals(31, 0.1, 10, false), uniform_reals(32, -10, 10)),
        make(uniform_reals(33, -80, 80), {}),
        make(uniform_reals(34, -40, 40), {}),
        make(uniform_reals(35, -1.5, 1.5), {}),
        make(uniform_reals(36, -1, 1), {}),
        make(uniform_reals(37, -0.99, 0.99), {}),
        make(uniform_reals(38, -100, 100), {}),
    };
    return all[d];
}

// A loop over the doubles (&Args::x, &Args::y) or the reals (&Args::rx,
// &Args::ry) of a domain.
template <typename T>
void unary(benchmark::State &state, void (*loop)(const T *, T *, size_t), Domain d, std::vector<T> Args::*x) {
    const Args &a = args(d);
    std::vector<T> out(kCount);
    while (state.KeepRunningBatch(kCount)) {
        loop((a.*x).data(), out.data(), kCount);
        benchmark::ClobberMemory();
    }
}

template <typename T>
void binary(benchmark::State &state, void (*loop)(const T *, const T *, T *, size_t), Domain d,
            std::vector<T> Args::*x, std::vector<T> Args::*y) {
    const Args &a = args(d);
    std::vector<T> out(kCount);
    while (state.KeepRunningBatch(kCount)) {
        loop((a.*x).data(), (a.*y).data(), out.data(), kCount);
        benchmark::ClobberMemory();
    }
}

// Both forms of one function and of its anchor.
#define QV_BENCH_FORMS(NAME, name, domain)                                                                  \
    BENCHMARK_CAPTURE(unary, c_##NAME, qv_bench_c_##NAME, domain, &Args::rx)->Name("calc_c/" #NAME);        \
    BENCHMARK_CAPTURE(unary, cxx_##NAME, qv_bench_cxx_##NAME, domain, &Args::rx)->Name("calc_cxx/" #NAME);  \
    BENCHMARK_CAPTURE(unary, c_##name, qv_bench_c_##name, domain, &Args::x)->Name("anchor_c/glibc_" #name); \
    BENCHMARK_CAPTURE(unary, cxx_##name, qv_bench_cxx_##name, domain, &Args::x)->Name("anchor_cxx/glibc_" #name)

QV_BENCH_FORMS(LOG, log10, kLog);
QV_BENCH_FORMS(SINH, sinh, kSinh);
QV_BENCH_FORMS(COSH, cosh, kSinh);
QV_BENCH_FORMS(TANH, tanh, kTanh);
QV_BENCH_FORMS(TAN, tan, kTan);
QV_BENCH_FORMS(ARCSIN, asin, kUnit);
QV_BENCH_FORMS(ARCCOS, acos, kUnit);
QV_BENCH_FORMS(ARCTANH, atanh, kArctanh);
QV_BENCH_FORMS(COT, cot, kTan);
QV_BENCH_FORMS(ARCCOT, arccot, kArccot);

BENCHMARK_CAPTURE(binary, c_POWER, qv_bench_c_POWER, kPower, &Args::rx, &Args::ry)->Name("calc_c/POWER");
BENCHMARK_CAPTURE(binary, cxx_POWER, qv_bench_cxx_POWER, kPower, &Args::rx, &Args::ry)->Name("calc_cxx/POWER");
BENCHMARK_CAPTURE(binary, c_pow, qv_bench_c_pow, kPower, &Args::x, &Args::y)->Name("anchor_c/glibc_pow");
BENCHMARK_CAPTURE(binary, cxx_pow, qv_bench_cxx_pow, kPower, &Args::x, &Args::y)->Name("anchor_cxx/glibc_pow");

}  // namespace
