// date_bench.cpp - the date library's exports, called through libqvdate.so
// as a host calls them, next to the calendar, parsing and formatting
// anchors, over the same pre-generated dates and texts.
#include <benchmark/benchmark.h>

#include <cstring>

#include <qv/qvdate.h>

#include "bench/anchors.h"
#include "bench/inputs.h"

namespace {

using namespace qv::bench;
// The day number of 1 January 1970. The calendar anchors count from that day, so day numbers are
// reduced by this before they are passed in.
constexpr int32_t kUnixEpochJd = 2440588;

// Measures what the other loops carry besides the call under test: stepping the index, masking it
// and loading three fields. The sum only gives the loads a use.
void baseline_date(benchmark::State &state) {
    const Dates &d = dates();
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index without a division or a branch: after 4095 comes 4096 & 4095 =
        // 0. It works because kCount is a power of two.
        const std::size_t k = i++ & kMask;
        int32_t v = d.day[k] + d.month[k] + d.year[k];
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(baseline_date)->Name("baseline/empty");

// The floor of an exported call: FIRSTJD does no work.
void firstjd(benchmark::State &state) {
    // The result goes through DoNotOptimize so that the compiler must treat it as used; the other
    // cases do the same with theirs.
    for (auto _ : state) benchmark::DoNotOptimize(FIRSTJD());
}
BENCHMARK(firstjd)->Name("date/FIRSTJD");

void date_jd(benchmark::State &state) {
    const Dates &d = dates();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & kMask;
        // All inputs are real calendar dates, so this measures the path of valid dates and not
        // that of refused ones.
        benchmark::DoNotOptimize(DATE_JD(d.day[k], d.month[k], d.year[k]));
    }
}
BENCHMARK(date_jd)->Name("date/DATE_JD");

void jd_date(benchmark::State &state) {
    const Dates &d = dates();
    std::size_t i = 0;
    int16_t dd, mm, yy;
    for (auto _ : state) {
        // The outputs are overwritten on each call, so each of the three is marked as used before
        // the next iteration.
        JD_DATE(d.jd[i++ & kMask], &dd, &mm, &yy);
        benchmark::DoNotOptimize(dd);
        benchmark::DoNotOptimize(mm);
        benchmark::DoNotOptimize(yy);
    }
}
BENCHMARK(jd_date)->Name("date/JD_DATE");

void check_date(benchmark::State &state) {
    const Dates &d = dates();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & kMask;
        // The answer is the same for all the inputs, as dates() produces existing dates only.
        benchmark::DoNotOptimize(CHECK_DATE(d.day[k], d.month[k], d.year[k]));
    }
}
BENCHMARK(check_date)->Name("date/CHECK_DATE");

void makejds(benchmark::State &state) {
    const Dates &d = dates();
    std::size_t i = 0;
    // The texts mix three forms in random order, so the time is an average over one- and two-digit
    // days and months and two- and four-digit years, including mispredicted branches.
    for (auto _ : state) benchmark::DoNotOptimize(MAKEJDS(&d.typed[i++ & kMask]));
}
BENCHMARK(makejds)->Name("date/MAKEJDS");

// The same dates at the end of 255-byte texts that begin with non-digits.
void makejds_junk(benchmark::State &state) {
    const Dates &d = dates();
    std::size_t i = 0;
    // Against date/MAKEJDS the date itself is identical, entry by entry, so the difference in time
    // comes from the leading characters and the greater length.
    for (auto _ : state) benchmark::DoNotOptimize(MAKEJDS(&d.typed_junk[i++ & kMask]));
}
BENCHMARK(makejds_junk)->Name("date/MAKEJDS_junk255");

void getdatum(benchmark::State &state) {
    const Dates &d = dates();
    std::size_t i = 0;
    int16_t dd, mm, yy;
    for (auto _ : state) {
        // Takes the same texts as MAKEJDS, but delivers day, month and year through pointers next
        // to its return value.
        benchmark::DoNotOptimize(GETDATUM(&d.typed[i++ & kMask], &dd, &mm, &yy));
        benchmark::DoNotOptimize(dd);
    }
}
BENCHMARK(getdatum)->Name("date/GETDATUM");

void makedatestr(benchmark::State &state) {
    const Dates &d = dates();
    std::size_t i = 0;
    char buffer[32];
    for (auto _ : state) {
        const std::size_t k = i++ & kMask;
        // The last argument limits the length of the text. At 100 it is above the 10 characters of
        // a full date, so nothing is cut.
        benchmark::DoNotOptimize(MAKEDATESTR(buffer, d.day[k], d.month[k], d.year[k], 100));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(makedatestr)->Name("date/MAKEDATESTR");

void jd_datestr(benchmark::State &state) {
    const Dates &d = dates();
    std::size_t i = 0;
    char buffer[32];
    for (auto _ : state) {
        // The same output as in MAKEDATESTR from a day number, so the conversion to day, month and
        // year is part of the time.
        benchmark::DoNotOptimize(JD_DATESTR(buffer, d.jd[i++ & kMask], 100));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(jd_datestr)->Name("date/JD_DATESTR");

void makedatestring(benchmark::State &state) {
    const Dates &d = dates();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & kMask;
        // The result is a whole qv_short_string returned by value, too large for registers, so the
        // time includes handing it back through memory.
        qv_short_string s = MAKEDATESTRING(d.day[k], d.month[k], d.year[k]);
        benchmark::DoNotOptimize(s.len);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(makedatestring)->Name("date/MAKEDATESTRING");

// DBTOPASDATUM rewrites its text in place: each call gets a fresh copy of
// the database form (9 bytes).
void dbtopasdatum(benchmark::State &state) {
    const Dates &d = dates();
    std::size_t i = 0;
    // Left uninitialised on purpose of speed: only the bytes copied in below are meaningful, and
    // the length byte among them tells the callee where the text ends.
    qv_short_string text;
    for (auto _ : state) {
        // Nine bytes are the length byte and the 8 digits of yyyymmdd. The copy is timed with the
        // call; without it, the second pass would be given text that is already converted.
        std::memcpy(&text, &d.db[i++ & kMask], 9);
        DBTOPASDATUM(&text);
        benchmark::DoNotOptimize(text.len);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(dbtopasdatum)->Name("date/DBTOPASDATUM");

void makedbstring(benchmark::State &state) {
    const Dates &d = dates();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & kMask;
        // Takes no cut and no buffer; like MAKEDATESTRING it returns the short string by value, so
        // the two can be compared directly.
        qv_short_string s = MAKEDBSTRING(d.day[k], d.month[k], d.year[k]);
        benchmark::DoNotOptimize(s.len);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(makedbstring)->Name("date/MAKEDBSTRING");

// ---- Anchors --------------------------------------------------------------

void ns_to_days(benchmark::State &state) {
    const Dates &d = dates();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & kMask;
        // This form sits behind a call, as the library's exports do, unlike the inlined one. The
        // casts lose nothing, because days and months are at least 1.
        benchmark::DoNotOptimize(anchor::ns_to_days(d.year[k], static_cast<uint32_t>(d.month[k]),
                                                    static_cast<uint32_t>(d.day[k])));
    }
}
BENCHMARK(ns_to_days)->Name("anchor/neri_schneider_to_days");

void ns_from_days(benchmark::State &state) {
    const Dates &d = dates();
    std::size_t i = 0;
    for (auto _ : state) {
        // The shift to the 1970 epoch is timed along with the conversion.
        auto c = anchor::ns_from_days(d.jd[i++ & kMask] - kUnixEpochJd);
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(ns_from_days)->Name("anchor/neri_schneider_from_days");

void chrono_to_days(benchmark::State &state) {
    const Dates &d = dates();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & kMask;
        // The same arguments in the same order as for ns_to_days, so the two anchors differ only
        // in the conversion.
        benchmark::DoNotOptimize(anchor::chrono_to_days(d.year[k], static_cast<uint32_t>(d.month[k]),
                                                        static_cast<uint32_t>(d.day[k])));
    }
}
BENCHMARK(chrono_to_days)->Name("anchor/chrono_to_days");

void chrono_from_days(benchmark::State &state) {
    const Dates &d = dates();
    std::size_t i = 0;
    for (auto _ : state) {
        auto c = anchor::chrono_from_days(d.jd[i++ & kMask] - kUnixEpochJd);
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(chrono_from_days)->Name("anchor/chrono_from_days");

void strptime_parse(benchmark::State &state) {
    const Dates &d = dates();
    std::size_t i = 0;
    // Uses the zero-terminated copies, because C parsing functions need a terminator and short
    // strings carry a length instead. Each copy is a vector of its own, which adds a pointer load.
    for (auto _ : state) benchmark::DoNotOptimize(anchor::parse_strptime(d.typed_c[i++ & kMask].data()));
}
BENCHMARK(strptime_parse)->Name("anchor/strptime");

void sscanf_parse(benchmark::State &state) {
    const Dates &d = dates();
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(anchor::parse_sscanf(d.typed_c[i++ & kMask].data()));
}
BENCHMARK(sscanf_parse)->Name("anchor/sscanf");

void strptime_jd(benchmark::State &state) {
    const Dates &d = dates();
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(anchor::parse_strptime_jd(d.typed_c[i++ & kMask].data()));
}
BENCHMARK(strptime_jd)->Name("anchor/strptime_jd");

void sse41_scan(benchmark::State &state) {
    // Asked at run time, since executing SSE4.1 instructions on a processor without them would end
    // the whole program; this way one case is reported as skipped.
    if (!anchor::has_sse41()) {
        state.SkipWithError("no SSE4.1");
        return;
    }
    const Dates &d = dates();
    std::size_t i = 0;
    // Reads the short strings that MAKEJDS reads, not the zero-terminated copies.
    for (auto _ : state) benchmark::DoNotOptimize(anchor::sse41_fixed_scan_jd(&d.typed[i++ & kMask]));
}
BENCHMARK(sse41_scan)->Name("anchor/sse41_fixed_scan_jd");

void to_chars_format(benchmark::State &state) {
    const Dates &d = dates();
    std::size_t i = 0;
    char buffer[32];
    for (auto _ : state) {
        const std::size_t k = i++ & kMask;
        // Neither this formatter nor the digit-pair one takes a length limit, unlike MAKEDATESTR.
        benchmark::DoNotOptimize(anchor::format_to_chars(buffer, d.day[k], d.month[k], d.year[k]));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(to_chars_format)->Name("anchor/to_chars_date");

void digit_pairs(benchmark::State &state) {
    const Dates &d = dates();
    std::size_t i = 0;
    char buffer[32];
    for (auto _ : state) {
        const std::size_t k = i++ & kMask;
        benchmark::DoNotOptimize(anchor::format_digit_pairs(buffer, d.day[k], d.month[k], d.year[k]));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(digit_pairs)->Name("anchor/digit_pairs_date");

void digit_pairs_jd(benchmark::State &state) {
    const Dates &d = dates();
    std::size_t i = 0;
    char buffer[32];
    for (auto _ : state) {
        // Starts from a day number, which makes it the counterpart of JD_DATESTR and not of
        // MAKEDATESTR.
        benchmark::DoNotOptimize(anchor::format_digit_pairs_jd(buffer, d.jd[i++ & kMask]));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(digit_pairs_jd)->Name("anchor/digit_pairs_jd");

}  // namespace
