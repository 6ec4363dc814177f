// bulk_bench.cpp - qv's bulk date conversion, run in-process through its
// command entry: a block of lines on standard input, one result a line to
// /dev/null, reported in lines per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/inputs.h"
#include "tools/qv/cli.h"

namespace {

using namespace qv::bench;

constexpr int kRepeat = 64;  // 64 x 4096 lines per run

std::string lines_dmy() {
    const Dates &d = dates();
    std::string s;
    // The same kCount dates are repeated, so the block grows without more distinct input; the
    // other two makers do likewise.
    for (int r = 0; r < kRepeat; ++r)
        for (std::size_t i = 0; i < kCount; ++i)
            s += std::to_string(d.day[i]) + ' ' + std::to_string(d.month[i]) + ' ' + std::to_string(d.year[i]) + '\n';
    return s;
}

// Each entry is copied up to its terminating zero, so the lines vary in length with the text.
std::string lines_typed() {
    const Dates &d = dates();
    std::string s;
    for (int r = 0; r < kRepeat; ++r)
        for (std::size_t i = 0; i < kCount; ++i) s += std::string(d.typed_c[i].data()) + '\n';
    return s;
}

std::string lines_jd() {
    const Dates &d = dates();
    std::string s;
    for (int r = 0; r < kRepeat; ++r)
        for (std::size_t i = 0; i < kCount; ++i) s += std::to_string(d.jd[i]) + '\n';
    return s;
}

// The input is built and both sinks are opened before the loop, so the time covers the command
// with its parsing and output, plus opening and closing the memory stream.
void bulk(benchmark::State &state, const char *sub, std::string (*make)()) {
    std::string input = make();
    FILE *out = std::fopen("/dev/null", "w");
    FILE *err = std::fopen("/dev/null", "w");
    const char *argv_c[] = {"qv", "date", sub, "-", nullptr};
    char *argv[5];
    for (int i = 0; i < 5; ++i) argv[i] = const_cast<char *>(argv_c[i]);
    for (auto _ : state) {
        // A stream is used up after one run, so each iteration opens a new one. It reads the
        // string's own memory, which must stay alive and unchanged until the fclose.
        FILE *in = fmemopen(input.data(), input.size(), "r");
        const int status = qv_cli_run(4, argv, in, out, err);
        std::fclose(in);
        if (status != 0) state.SkipWithError("qv date failed");
    }
    // One iteration converts the whole block, 64 x 4096 = 262144 lines, so the rate counts lines
    // and not calls of the command.
    state.SetItemsProcessed(state.iterations() * kRepeat * static_cast<int64_t>(kCount));
    std::fclose(out);
    std::fclose(err);
}
BENCHMARK_CAPTURE(bulk, jd, "jd", lines_dmy)->Name("bulk/qv_date_jd")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bulk, parse, "parse", lines_typed)->Name("bulk/qv_date_parse")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(bulk, fromjd, "fromjd", lines_jd)->Name("bulk/qv_date_fromjd")->Unit(benchmark::kMillisecond);

}  // namespace
