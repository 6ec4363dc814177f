// real48_text_bench.cpp - the shortest decimal of six-byte reals, per
// value, over 4096 values in cache: the fast path as the record converter
// and qv_real48_format call it, the exact search it falls back on, and
// std::to_chars's shortest text of the same values as doubles (libstdc++'s
// shortest double formatting) as the anchor in the same run.
//
// Three sets of values: amounts with two decimals up to a million and
// rates with two decimals (the demo layout's fields), magnitudes spread
// log-uniformly over 1e-30..1e30, and random six-byte patterns over every
// exponent byte. Each case reports the counter "values".
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstring>
#include <vector>

#include <qv/qvdata.h>

#include "bench/inputs.h"
#include "data/decimal.h"
#include "data/real48_text.h"

namespace {

using namespace qv::bench;

struct Values {
    std::vector<qv_real48> reals;
    std::vector<double> doubles;
};

Values make(int kind) {
    Values v;
    Rng rng(4848 + static_cast<uint64_t>(kind));
    for (std::size_t i = 0; i < kCount; ++i) {
        qv_real48 x{};
        if (kind == 0) {
            const double d = i % 2 ? static_cast<double>(rng.next() % 100000000) / 100
                                   : static_cast<double>(rng.next() % 2000) / 100;
            qv_real48_from_double(d == 0 ? 1 : d, &x);
        } else if (kind == 1) {
            qv_real48_from_double(rng.log_uniform(1e-30, 1e30) * (rng.next() & 1 ? -1 : 1), &x);
        } else {
            const uint64_t w = rng.next();
            std::memcpy(x.b, &w, 6);
            x.b[0] = static_cast<unsigned char>(1 + w % 255);
        }
        double d;
        qv_real48_to_double(x, &d);
        v.reals.push_back(x);
        v.doubles.push_back(d);
    }
    return v;
}

template <int Kind>
const Values &values() {
    static const Values v = make(Kind);
    return v;
}

void count(benchmark::State &state) { state.counters["values"] = static_cast<double>(kCount); }

template <int Kind>
void record_text(benchmark::State &state) {
    const Values &v = values<Kind>();
    char out[qv::data::kRealTextMax];
    for (auto _ : state) {
        std::size_t total = 0;
        for (const qv_real48 &x : v.reals) total += qv::data::format_real(x.b, out);
        benchmark::DoNotOptimize(total);
    }
    count(state);
}
BENCHMARK(record_text<0>)->Name("text/shortest_amounts");
BENCHMARK(record_text<1>)->Name("text/shortest_wide");
BENCHMARK(record_text<2>)->Name("text/shortest_bits");

void library_format(benchmark::State &state) {
    const Values &v = values<1>();
    char out[QV_REAL48_SHORTEST_SIZE];
    for (auto _ : state) {
        std::size_t total = 0, n = 0;
        for (const qv_real48 &x : v.reals) {
            qv_real48_format(x, QV_REAL48_SHORTEST, 0, out, sizeof out, &n);
            total += n;
        }
        benchmark::DoNotOptimize(total);
    }
    count(state);
}
BENCHMARK(library_format)->Name("text/qv_real48_format_wide");

void exact_text(benchmark::State &state) {
    const Values &v = values<1>();
    char out[qv::data::kShortestRoom];
    for (auto _ : state) {
        std::size_t total = 0;
        for (const qv_real48 &x : v.reals) {
            uint64_t w = 0;
            std::memcpy(&w, x.b, 6);
            total += qv::data::shortest_exact(w, out);
        }
        benchmark::DoNotOptimize(total);
    }
    count(state);
}
BENCHMARK(exact_text)->Name("text/shortest_exact_wide");

template <int Kind>
void to_chars_double(benchmark::State &state) {
    const Values &v = values<Kind>();
    char out[32];
    for (auto _ : state) {
        std::size_t total = 0;
        for (double d : v.doubles) total += static_cast<std::size_t>(std::to_chars(out, out + sizeof out, d).ptr - out);
        benchmark::DoNotOptimize(total);
    }
    count(state);
}
BENCHMARK(to_chars_double<0>)->Name("anchor/to_chars_double_amounts");
BENCHMARK(to_chars_double<1>)->Name("anchor/to_chars_double_wide");

}  // namespace
