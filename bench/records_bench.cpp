// records_bench.cpp - the record engine on the demo's layout: a million
// 32-byte records in memory to CSV and to JSON Lines (written to
// /dev/null), and the fields alone read into binary values (reals to
// doubles, dates checked and split, the name scanned), so that the time of
// writing text is the difference, and the reals' shortest decimals alone. Reported in bytes of records a second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include <qv/qvdate.h>

#include "data/real48_text.h"
#include "math/real48/real48.h"
#include <qv/qvdata.h>

namespace {

constexpr std::size_t kRecords = 1 << 20;
const char kLayout[] = "opened:dbdate, principal:real48, rate:real48, term:uint16, name:chars[10]";

// Amounts with two decimals up to a million, rates with two decimals,
// dates of the calendar, names of 3..10 letters padded with blanks.
const std::vector<uint8_t> &records() {
    static const std::vector<uint8_t> data = [] {
        std::vector<uint8_t> d(kRecords * 32, ' ');
        std::mt19937_64 rng(32);
        for (std::size_t i = 0; i < kRecords; ++i) {
            uint8_t *r = d.data() + i * 32;
            qv_short_string db = MAKEDBSTRING(static_cast<int16_t>(1 + rng() % 28), static_cast<int16_t>(1 + rng() % 12),
                                              static_cast<int16_t>(1583 + rng() % 816));
            std::memcpy(r, db.text, 8);
            qv_real48 p = qv::real48::from_double(static_cast<double>(rng() % 100000000) / 100);
            qv_real48 q = qv::real48::from_double(static_cast<double>(rng() % 2000) / 100);
            std::memcpy(r + 8, p.b, 6);
            std::memcpy(r + 14, q.b, 6);
            uint16_t term = static_cast<uint16_t>(1 + rng() % 50);
            std::memcpy(r + 20, &term, 2);
            std::size_t n = 3 + rng() % 8;
            for (std::size_t k = 0; k < n; ++k) r[22 + k] = static_cast<uint8_t>('a' + rng() % 26);
        }
        return d;
    }();
    return data;
}

qv_layout *layout() {
    static qv_layout *l = [] {
        qv_layout *c = nullptr;
        qv_layout_compile(kLayout, sizeof kLayout - 1, nullptr, &c, nullptr);
        return c;
    }();
    return l;
}

// Blocks of 32768 records formatted into one buffer and written out, as
// the command does.
void convert(benchmark::State &state, bool json) {
    const auto &data = records();
    qv_layout *l = layout();
    qv_text_options o{};
    o.format = json ? QV_TEXT_JSONL : QV_TEXT_CSV;
    constexpr std::size_t kBlockRecords = 32768;
    std::vector<char> text(kBlockRecords * qv_records_line_bound(l, &o));
    FILE *null = std::fopen("/dev/null", "wb");
    for (auto _ : state) {
        for (std::size_t i = 0; i < kRecords; i += kBlockRecords) {
            std::size_t length = 0, bad = 0;
            qv_records_format(l, &o, data.data() + i * 32, kBlockRecords, i + 1, text.data(), text.size(), &length,
                              &bad, nullptr);
            std::fwrite(text.data(), 1, length, null);
        }
    }
    std::fclose(null);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}

void records_csv(benchmark::State &state) { convert(state, false); }
void records_json(benchmark::State &state) { convert(state, true); }

// The same fields read into values, no text: what the conversion costs
// before any character is written.
void records_fields(benchmark::State &state) {
    const auto &data = records();
    for (auto _ : state) {
        double sum = 0;
        long check = 0;
        for (std::size_t i = 0; i < kRecords; ++i) {
            const uint8_t *r = data.data() + i * 32;
            int y = (r[0] - '0') * 1000 + (r[1] - '0') * 100 + (r[2] - '0') * 10 + (r[3] - '0');
            int m = (r[4] - '0') * 10 + (r[5] - '0'), d = (r[6] - '0') * 10 + (r[7] - '0');
            check += CHECK_DATE(static_cast<int16_t>(d), static_cast<int16_t>(m), static_cast<int16_t>(y));
            qv_real48 p, q;
            std::memcpy(p.b, r + 8, 6);
            std::memcpy(q.b, r + 14, 6);
            sum += qv::real48::to_double(p) + qv::real48::to_double(q);
            check += r[20] | r[21] << 8;
            check += static_cast<long>(std::strlen(reinterpret_cast<const char *>(r + 22)) > 0);
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(check);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}

// The two reals of each record as shortest decimals alone, in values a
// second.
void records_reals(benchmark::State &state) {
    const auto &data = records();
    char text[qv::data::kRealTextMax];
    for (auto _ : state) {
        std::size_t total = 0;
        for (std::size_t i = 0; i < kRecords; ++i) {
            total += qv::data::format_real(data.data() + i * 32 + 8, text);
            total += qv::data::format_real(data.data() + i * 32 + 14, text);
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 2 * static_cast<int64_t>(kRecords));
}

}  // namespace

BENCHMARK(records_csv)->Name("records/csv")->Unit(benchmark::kMillisecond);
BENCHMARK(records_json)->Name("records/json")->Unit(benchmark::kMillisecond);
BENCHMARK(records_fields)->Name("records/fields")->Unit(benchmark::kMillisecond);
BENCHMARK(records_reals)->Name("records/reals")->Unit(benchmark::kMillisecond);
