// main.cpp - qv-bench: checks that anchors and libraries agree on the
// inputs, then runs the benchmarks (Google Benchmark's options apply, for
// instance --benchmark_format=json or --benchmark_filter=date/).
//
// Unless told otherwise, every case runs several times (repetitions) in a
// random order among all the other cases' repetitions, so that a case and
// its anchor are measured interleaved, under the same load of a shared
// machine; bench/ratios.py pairs the repetitions and reports the median
// ratio and its spread. Options given on the command line win over these
// defaults.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/selfcheck.h"

namespace {

constexpr const char *kDefaults[] = {
    "--benchmark_repetitions=5",
    "--benchmark_enable_random_interleaving=true",
    "--benchmark_min_time=0.1",
};

// The option's name, "--benchmark_repetitions" of "--benchmark_repetitions=5".
std::string name_of(const char *arg) {
    const char *eq = std::strchr(arg, '=');
    return eq ? std::string(arg, static_cast<std::size_t>(eq - arg)) : std::string(arg);
}

}  // namespace

int main(int argc, char **argv) {
    if (!qv::bench::selfcheck()) return 1;
    std::vector<char *> args(argv, argv + argc);
    for (const char *d : kDefaults) {
        bool given = false;
        for (int i = 1; i < argc; ++i) given = given || name_of(argv[i]) == name_of(d);
        if (!given) args.insert(args.begin() + 1, const_cast<char *>(d));
    }
    int n = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
