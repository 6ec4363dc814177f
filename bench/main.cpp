// main.cpp - qv-bench: checks that anchors and libraries agree on the
// inputs, then runs the benchmarks (Google Benchmark's options apply, for
// instance --benchmark_format=json or --benchmark_filter=date/).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/selfcheck.h"

int main(int argc, char **argv) {
    if (!qv::bench::selfcheck()) return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
