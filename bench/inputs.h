// inputs.h - the benchmarks' pre-generated inputs: fixed-seed arrays of
// dates, day numbers and texts over the supported range, and of reals over
// a function's useful domain, all of the same power-of-two length so that a
// benchmark walks them with a mask.
#ifndef QV_BENCH_INPUTS_H
#define QV_BENCH_INPUTS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include <qv/qvtypes.h>

namespace qv::bench {

inline constexpr std::size_t kCount = 4096;
inline constexpr std::size_t kMask = kCount - 1;

// A fixed-seed generator (splitmix64), the same numbers on every run.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t next();
    double uniform(double lo, double hi);      // [lo, hi)
    double log_uniform(double lo, double hi);  // magnitudes spread over decades, lo > 0
    int64_t range(int64_t lo, int64_t hi);     // [lo, hi]

private:
    uint64_t s_;
};

struct Dates {
    std::vector<int16_t> day, month, year;
    std::vector<int32_t> jd;                  // the same dates as day numbers
    std::vector<qv_short_string> typed;       // as a user types them, day first
    std::vector<std::vector<char>> typed_c;   // the same, zero-terminated
    std::vector<qv_short_string> db;          // database form yyyymmdd
    std::vector<qv_short_string> typed_junk;  // the typed texts after leading non-digits, 255 bytes
};

// Dates uniform over 1 January 1582 .. 31 December 2399. The typed texts
// are "dd.mm.yyyy", "d.m.yyyy" and "d.m.yy" in the proportions 2:1:1.
const Dates &dates();

// Reals as doubles that are exactly 48-bit reals.
std::vector<double> uniform_reals(uint64_t seed, double lo, double hi);
std::vector<double> log_uniform_reals(uint64_t seed, double lo, double hi, bool random_sign);

}  // namespace qv::bench

#endif
