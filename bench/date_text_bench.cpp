// date_text_bench.cpp - the date text functions in each order of the
// fields, through the plan of the settings, next to a digit-pair formatter
// compiled into the same loop; and the exports on the dates and cuts that
// take the character by character form. The plan makes every order cost
// the same; the inline formatter shows what the checks and the plan add.
#include <benchmark/benchmark.h>

#include <cstring>

#include <qv/qvdate.h>

#include "bench/inputs.h"
#include "data/digit_pairs.h"
#include "date/date_text.h"

namespace {

using namespace qv::bench;
namespace d = qv::date;

// Each order's plan is made once, as the library makes its own at load.
const d::TextPlan kPlans[] = {d::text_plan(d::date_settings{1, '.'}), d::text_plan(d::date_settings{0, '/'}),
                              d::text_plan(d::date_settings{2, '-'})};

void plan_str(benchmark::State &state) {
    const Dates &dt = dates();
    const d::TextPlan &plan = kPlans[state.range(0)];
    benchmark::DoNotOptimize(&plan);
    std::size_t i = 0;
    char buffer[32];
    for (auto _ : state) {
        const std::size_t k = i++ & kMask;
        benchmark::DoNotOptimize(d::MAKEDATESTR(plan, buffer, dt.day[k], dt.month[k], dt.year[k], 100));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(plan_str)->Name("date_text/MAKEDATESTR_plan")->Arg(0)->Arg(1)->Arg(2);

void plan_string(benchmark::State &state) {
    const Dates &dt = dates();
    const d::TextPlan &plan = kPlans[state.range(0)];
    benchmark::DoNotOptimize(&plan);
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & kMask;
        qv_short_string s = d::MAKEDATESTRING(plan, dt.day[k], dt.month[k], dt.year[k]);
        benchmark::DoNotOptimize(s.len);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(plan_string)->Name("date_text/MAKEDATESTRING_plan")->Arg(0)->Arg(1)->Arg(2);

// The digit-pair formatter of day month year with full stops, inline.
void inline_pairs(benchmark::State &state) {
    const Dates &dt = dates();
    std::size_t i = 0;
    char buffer[32];
    for (auto _ : state) {
        const std::size_t k = i++ & kMask;
        const auto day = static_cast<uint32_t>(dt.day[k]), month = static_cast<uint32_t>(dt.month[k]),
                   year = static_cast<uint32_t>(dt.year[k]);
        std::memcpy(buffer, qv::kDigitPairs + 2 * day, 2);
        buffer[2] = '.';
        std::memcpy(buffer + 3, qv::kDigitPairs + 2 * month, 2);
        buffer[5] = '.';
        std::memcpy(buffer + 6, qv::kDigitPairs + 2 * (year / 100), 2);
        std::memcpy(buffer + 8, qv::kDigitPairs + 2 * (year % 100), 2);
        buffer[10] = '\0';
        benchmark::DoNotOptimize(buffer);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(inline_pairs)->Name("anchor/digit_pairs_date_inline");

// The exports on what the usual form leaves to the fields one by one: a
// cut below 10 characters, and a two-digit year.
void cut_str(benchmark::State &state) {
    const Dates &dt = dates();
    std::size_t i = 0;
    char buffer[32];
    for (auto _ : state) {
        const std::size_t k = i++ & kMask;
        benchmark::DoNotOptimize(MAKEDATESTR(buffer, dt.day[k], dt.month[k], dt.year[k], 5));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(cut_str)->Name("date_text/MAKEDATESTR_cut5");

void short_year_string(benchmark::State &state) {
    const Dates &dt = dates();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & kMask;
        qv_short_string s = MAKEDATESTRING(dt.day[k], dt.month[k], static_cast<int16_t>(dt.year[k] % 100));
        benchmark::DoNotOptimize(s.len);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(short_year_string)->Name("date_text/MAKEDATESTRING_two_digit_year");

}  // namespace
