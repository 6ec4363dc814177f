// data_bench.cpp - the array forms of libqvdata next to their anchors in
// the same run: the single calls in a loop, the portable scalar path of
// the same rules, an inlined Neri-Schneider loop for the calendar, and
// memcpy of the bytes the decoder reads.
//
// Every case converts a whole array per iteration and reports it in the
// counter "values"; bench/ratios.py divides by it for the time per value.
// Arrays of 4096 values stay in the cache; the "large" cases walk 10^8
// values (600 MB of records, 800 MB of doubles).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include <qv/qvdata.h>
#include <qv/qvdate.h>

#include "bench/inputs.h"
#include "bench/neri_schneider.h"
#include "data/date_array.h"
#include "data/real48_array.h"

namespace {

using namespace qv::bench;
namespace qd = qv::data;

constexpr std::size_t kLarge = 100000000;

// Two forms of the same n numbers: value i starts at byte 6 * i of records and is values[i] as a
// double. The two sizes must stay in step, since decode_lib takes n from values.size() and hands
// the library records.size() as the byte length.
struct Reals {
    std::vector<unsigned char> records;
    std::vector<double> values;
};

// Encodes each drawn number with the library's single call and reads it back, so values holds what
// the record decodes to and not the drawn double. The encoding cases therefore start from numbers
// that came out of 48-bit records.
Reals make_reals(std::size_t n) {
    Reals r;
    r.records.resize(6 * n);
    r.values.resize(n);
    Rng rng(606);
    for (std::size_t i = 0; i < n; ++i) {
        // The magnitudes spread evenly over 60 decades, so the exponent changes from value to
        // value; the low bit of a further draw makes about half of them negative.
        const double v = rng.log_uniform(1e-30, 1e30) * (rng.next() & 1 ? -1 : 1);
        qv_real48 x;
        qv_real48_from_double(v, &x);
        std::memcpy(&r.records[6 * i], x.b, 6);
        qv_real48_to_double(x, &r.values[i]);
    }
    return r;
}

// The array is built on the first call and kept until the program ends. Callers fetch it before
// their timed loop, so the generation is not measured.
const Reals &small_reals() {
    static const Reals r = make_reals(kCount);
    return r;
}

// Kept apart from small_reals because it fills 1.4 GB: a run filtered to other cases does not pay
// for it.
const Reals &large_reals() {
    static const Reals r = make_reals(kLarge);
    return r;
}

// A plain counter is reported as it stands, so n must be the number of values in one iteration,
// not the total over the run.
void count(benchmark::State &state, std::size_t n) {
    state.counters["values"] = static_cast<double>(n);
}

// The input is passed as a function and not as an array, so registering a case builds nothing; the
// data comes into being when the case first runs.
template <const Reals &(*Input)()>
void decode_lib(benchmark::State &state) {
    const Reals &r = Input();
    const std::size_t n = r.values.size();
    // The constructor writes zeros to the whole output, so its pages are already mapped when
    // timing starts. Otherwise the first iteration of the large case would also pay for the page
    // faults of 800 MB.
    std::vector<double> out(n);
    std::size_t first;
    for (auto _ : state) {
        qv_real48_decode_array(r.records.data(), r.records.size(), 0, 6, n, out.data(), &first);
        // Makes the compiler assume that memory is read here, so the stores of each iteration have
        // to be carried out although nothing in the benchmark looks at them.
        benchmark::ClobberMemory();
    }
    count(state, n);
}
BENCHMARK(decode_lib<small_reals>)->Name("data/decode_array");
BENCHMARK(decode_lib<large_reals>)->Name("data/decode_array_large");

// Takes the same arguments as the exported call in decode_lib, but names the path itself, where
// the exported function has no such argument.
void decode_scalar_path(benchmark::State &state) {
    const Reals &r = small_reals();
    std::vector<double> out(kCount);
    std::size_t first;
    for (auto _ : state) {
        qd::decode_array(qd::Path::scalar, r.records.data(), r.records.size(), 0, 6, kCount, out.data(), &first);
        benchmark::ClobberMemory();
    }
    count(state, kCount);
}
BENCHMARK(decode_scalar_path)->Name("data/decode_array_scalar");

void decode_single(benchmark::State &state) {
    const Reals &r = small_reals();
    std::vector<double> out(kCount);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kCount; ++i) {
            qv_real48 x;
            // The copy into a qv_real48 belongs to the measured cost: a caller who holds packed
            // records needs it before each single call.
            std::memcpy(x.b, &r.records[6 * i], 6);
            qv_real48_to_double(x, &out[i]);
        }
        benchmark::ClobberMemory();
    }
    count(state, kCount);
}
BENCHMARK(decode_single)->Name("data/decode_single_calls");

// memcpy of the 6 bytes a value that the decoder reads. The source and
// the destination start 2048 bytes apart modulo 4096: a copy whose loads
// trail its stores by a few bytes modulo the page size makes the processor
// take each load for one that depends on an earlier store (4 KiB aliasing)
// and runs many times slower, which would flatter whatever is measured
// against it.
struct CopyBuffers {
    std::vector<unsigned char> storage;
    // Both pointers lead into storage, so they are valid only as long as this object keeps its
    // buffer; a copied object would still point into the original's.
    unsigned char *from, *to;
    // The slack of three pages covers the worst case: up to 4095 bytes to align from, up to 4095
    // to round the length up, and 2048 of offset make 10238, below 12288.
    explicit CopyBuffers(std::size_t bytes) : storage(2 * bytes + 3 * 4096) {
        // Rounds the length up to whole pages, so that adding 2048 alone sets the distance modulo
        // 4096. For 4096 values, 24576 bytes are exactly 6 pages and to lies 26624 bytes after
        // from.
        const std::size_t page = (bytes + 4095) / 4096 * 4096;
        const auto base = reinterpret_cast<std::uintptr_t>(storage.data());
        // Steps to the next page boundary; the outer remainder turns a step of 4096 into 0 when
        // the base is already aligned.
        from = storage.data() + ((4096 - base % 4096) % 4096);
        to = from + page + 2048;
        std::memset(from, 1, bytes);
    }
};

template <std::size_t N>
void memcpy_same_bytes(benchmark::State &state) {
    // Static, because the library may call this function several times for one case; the buffers
    // are then allocated and filled once. Each N has its own pair.
    static CopyBuffers b(6 * N);
    for (auto _ : state) {
        std::memcpy(b.to, b.from, 6 * N);
        benchmark::ClobberMemory();
    }
    count(state, N);
}
BENCHMARK(memcpy_same_bytes<kCount>)->Name("anchor/memcpy_same_bytes");
BENCHMARK(memcpy_same_bytes<kLarge>)->Name("anchor/memcpy_same_bytes_large");

void encode_lib(benchmark::State &state) {
    const Reals &r = small_reals();
    std::vector<unsigned char> out(6 * kCount);
    std::size_t first;
    for (auto _ : state) {
        // Mirrors the decoding call: the source is counted in values, the destination in bytes,
        // followed by the offset 0 and the stride 6.
        qv_real48_encode_array(r.values.data(), kCount, out.data(), out.size(), 0, 6, &first);
        benchmark::ClobberMemory();
    }
    count(state, kCount);
}
BENCHMARK(encode_lib)->Name("data/encode_array");

void encode_scalar_path(benchmark::State &state) {
    const Reals &r = small_reals();
    std::vector<unsigned char> out(6 * kCount);
    std::size_t first;
    for (auto _ : state) {
        qd::encode_array(qd::Path::scalar, r.values.data(), kCount, out.data(), out.size(), 0, 6, &first);
        benchmark::ClobberMemory();
    }
    count(state, kCount);
}
BENCHMARK(encode_scalar_path)->Name("data/encode_array_scalar");

void encode_single(benchmark::State &state) {
    const Reals &r = small_reals();
    std::vector<unsigned char> out(6 * kCount);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kCount; ++i) {
            qv_real48 x;
            qv_real48_from_double(r.values[i], &x);
            std::memcpy(&out[6 * i], x.b, 6);
        }
        benchmark::ClobberMemory();
    }
    count(state, kCount);
}
BENCHMARK(encode_single)->Name("data/encode_single_calls");

// ---- Dates ---------------------------------------------------------------

void date_to_jd_lib(benchmark::State &state) {
    const Dates &d = dates();
    std::vector<int32_t> jd(kCount);
    // The array form fills a validity flag for each date as well as the day number, so both
    // outputs are allocated before timing.
    std::vector<qv_bool> valid(kCount);
    std::size_t first;
    for (auto _ : state) {
        qv_date_to_jd_array(d.day.data(), d.month.data(), d.year.data(), kCount, jd.data(), valid.data(), &first);
        benchmark::ClobberMemory();
    }
    count(state, kCount);
}
BENCHMARK(date_to_jd_lib)->Name("data/DATE_JD_array");

void date_to_jd_scalar(benchmark::State &state) {
    const Dates &d = dates();
    std::vector<int32_t> jd(kCount);
    std::vector<qv_bool> valid(kCount);
    std::size_t first;
    for (auto _ : state) {
        qd::date_to_jd_array(qd::Path::scalar, d.day.data(), d.month.data(), d.year.data(), kCount, jd.data(),
                             valid.data(), &first);
        benchmark::ClobberMemory();
    }
    count(state, kCount);
}
BENCHMARK(date_to_jd_scalar)->Name("data/DATE_JD_array_scalar");

void date_to_jd_single(benchmark::State &state) {
    const Dates &d = dates();
    std::vector<int32_t> jd(kCount);
    std::vector<qv_bool> valid(kCount);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kCount; ++i) {
            // Two calls for each date, because the array form delivers both results; timing
            // DATE_JD alone would compare unequal work.
            jd[i] = DATE_JD(d.day[i], d.month[i], d.year[i]);
            valid[i] = CHECK_DATE(d.day[i], d.month[i], d.year[i]);
        }
        benchmark::ClobberMemory();
    }
    count(state, kCount);
}
BENCHMARK(date_to_jd_single)->Name("data/DATE_JD_single_calls");

// Neri and Schneider's conversions (bench/neri_schneider.h) inlined into
// the loops.
constexpr int32_t kUnixEpochJd = 2440588;

// Counts days from 1 January 1970. That date is taken as month 13 of the March-based year 1969,
// gives 12699422 and has kDayShift, the same number, subtracted: 0.
inline int32_t ns_days(int32_t year, uint32_t month, uint32_t day) {
    return anchor::ns_to_days_inline(year, month, day);
}

// The reverse of ns_days, with the results narrowed to the 16-bit fields that JD_DATE uses. The
// years of the inputs, 1582 to 2399, fit without loss.
inline void ns_civil(int32_t days, int16_t *day, int16_t *month, int16_t *year) {
    const anchor::Civil c = anchor::ns_from_days_inline(days);
    *day = static_cast<int16_t>(c.day);
    *month = static_cast<int16_t>(c.month);
    *year = static_cast<int16_t>(c.year);
}

// The inlined anchors give the library's answers on the inputs.
bool ns_agrees() {
    const Dates &d = dates();
    for (std::size_t i = 0; i < kCount; ++i) {
        int16_t dd, mm, yy;
        ns_civil(d.jd[i] - kUnixEpochJd, &dd, &mm, &yy);
        if (ns_days(d.year[i], static_cast<uint32_t>(d.month[i]), static_cast<uint32_t>(d.day[i])) + kUnixEpochJd !=
                d.jd[i] ||
            dd != d.day[i] || mm != d.month[i] || yy != d.year[i])
            return false;
    }
    return true;
}

void date_to_jd_ns(benchmark::State &state) {
    // After SkipWithError the timed loop runs no iterations, so the function can go on to its end
    // without a return and the case is reported as an error.
    if (!ns_agrees()) state.SkipWithError("the inlined Neri-Schneider anchor disagrees with the library");
    const Dates &d = dates();
    // Only day numbers are written here; unlike the library's array form, this loop does no
    // validity check.
    std::vector<int32_t> jd(kCount);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kCount; ++i)
            jd[i] = ns_days(d.year[i], static_cast<uint32_t>(d.month[i]), static_cast<uint32_t>(d.day[i])) +
                    kUnixEpochJd;
        benchmark::ClobberMemory();
    }
    count(state, kCount);
}
BENCHMARK(date_to_jd_ns)->Name("anchor/neri_schneider_inline_to_days");

void jd_to_date_lib(benchmark::State &state) {
    const Dates &d = dates();
    std::vector<int16_t> dd(kCount), mm(kCount), yy(kCount);
    std::size_t first;
    for (auto _ : state) {
        qv_jd_to_date_array(d.jd.data(), kCount, dd.data(), mm.data(), yy.data(), &first);
        benchmark::ClobberMemory();
    }
    count(state, kCount);
}
BENCHMARK(jd_to_date_lib)->Name("data/JD_DATE_array");

void jd_to_date_scalar(benchmark::State &state) {
    const Dates &d = dates();
    std::vector<int16_t> dd(kCount), mm(kCount), yy(kCount);
    std::size_t first;
    for (auto _ : state) {
        qd::jd_to_date_array(qd::Path::scalar, d.jd.data(), kCount, dd.data(), mm.data(), yy.data(), &first);
        benchmark::ClobberMemory();
    }
    count(state, kCount);
}
BENCHMARK(jd_to_date_scalar)->Name("data/JD_DATE_array_scalar");

void jd_to_date_single(benchmark::State &state) {
    const Dates &d = dates();
    std::vector<int16_t> dd(kCount), mm(kCount), yy(kCount);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kCount; ++i) JD_DATE(d.jd[i], &dd[i], &mm[i], &yy[i]);
        benchmark::ClobberMemory();
    }
    count(state, kCount);
}
BENCHMARK(jd_to_date_single)->Name("data/JD_DATE_single_calls");

void jd_to_date_ns(benchmark::State &state) {
    if (!ns_agrees()) state.SkipWithError("the inlined Neri-Schneider anchor disagrees with the library");
    const Dates &d = dates();
    std::vector<int16_t> dd(kCount), mm(kCount), yy(kCount);
    for (auto _ : state) {
        // The subtraction of the epoch stays inside the loop, since the library's functions take
        // day numbers in the form that d.jd holds.
        for (std::size_t i = 0; i < kCount; ++i) ns_civil(d.jd[i] - kUnixEpochJd, &dd[i], &mm[i], &yy[i]);
        benchmark::ClobberMemory();
    }
    count(state, kCount);
}
BENCHMARK(jd_to_date_ns)->Name("anchor/neri_schneider_inline_from_days");

// Texts as users type them, as short strings of 10 characters in records
// of 11 bytes (as in data files).
const std::vector<unsigned char> &typed_records() {
    static const std::vector<unsigned char> recs = [] {
        const Dates &d = dates();
        // The vector starts as zeros, so a shorter text leaves zeros behind it: "1.2.99" takes its
        // length byte and 6 characters, and the other 4 bytes of the record stay 0.
        std::vector<unsigned char> r(11 * kCount);
        // Copies the length byte and the characters it counts. No typed text may exceed 10
        // characters, or it would run into the next record, and the last one past the end of the
        // array.
        for (std::size_t i = 0; i < kCount; ++i)
            std::memcpy(&r[11 * i], &d.typed[i], 1 + d.typed[i].len);
        return r;
    }();
    return recs;
}

void makejds_lib(benchmark::State &state) {
    const std::vector<unsigned char> &recs = typed_records();
    std::vector<int32_t> jd(kCount);
    qv_date_settings s;
    // The settings are fetched once, outside the timed loop, and passed to each array call;
    // MAKEJDS in the single calls takes no settings argument.
    qv_date_settings_user(&s);
    std::size_t first;
    for (auto _ : state) {
        qv_makejds_array(recs.data(), recs.size(), 0, 11, 10, kCount, &s, jd.data(), &first);
        benchmark::ClobberMemory();
    }
    count(state, kCount);
}
BENCHMARK(makejds_lib)->Name("data/MAKEJDS_array");

void makejds_single(benchmark::State &state) {
    const Dates &d = dates();
    std::vector<int32_t> jd(kCount);
    for (auto _ : state) {
        // Reads the full short strings, at least 256 bytes apart, and not the packed records:
        // about 1 MB in a pass against 45056 bytes.
        for (std::size_t i = 0; i < kCount; ++i) jd[i] = MAKEJDS(&d.typed[i]);
        benchmark::ClobberMemory();
    }
    count(state, kCount);
}
BENCHMARK(makejds_single)->Name("data/MAKEJDS_single_calls");

}  // namespace
