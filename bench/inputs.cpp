// inputs.cpp - generation of the benchmarks' input arrays.
#include "bench/inputs.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace qv::bench {

// The state only moves by a fixed odd step, wrapping at 64 bits, and the mixing works on a copy.
// Any seed will do, including 0.
uint64_t Rng::next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Rng::uniform(double lo, double hi) {
    // The upper 53 bits fit a double exactly; scaled by 2^-53 they give a fraction from 0 to just
    // below 1.
    return lo + (hi - lo) * static_cast<double>(next() >> 11) * 0x1p-53;
}

double Rng::log_uniform(double lo, double hi) {
    return std::exp(uniform(std::log(lo), std::log(hi)));
}

int64_t Rng::range(int64_t lo, int64_t hi) {
    // Needs lo <= hi. The remainder favours low results slightly, which is negligible for spans
    // far below 2^64.
    return lo + static_cast<int64_t>(next() % static_cast<uint64_t>(hi - lo + 1));
}

namespace {

qv_short_string short_string(const char *s) {
    qv_short_string r{};
    // The length is one byte, so s must be shorter than 256 characters.
    r.len = static_cast<uint8_t>(std::strlen(s));
    std::memcpy(r.text, s, r.len);
    return r;
}

// Keeps the 40 significant bits that a 48-bit real holds.
double to_48_bits(double v) {
    if (v == 0) return 0;
    int k;
    const double m = std::frexp(v, &k);
    // m lies in [0.5, 1), so m * 2^40 has 40 integer bits to round. For 0.1, m is 0.8 and k is -3:
    // 879609302220.8 becomes 879609302221, scaled by 2^-43.
    return std::ldexp(std::round(std::ldexp(m, 40)), k - 40);
}

}  // namespace

const Dates &dates() {
    static const Dates d = [] {
        using namespace std::chrono;
        Dates r;
        // All draws share this generator, so adding or removing one changes every later date and
        // text.
        Rng rng(0x5EED0001);
        const int32_t first = 2298874, last = 2597641;
        for (std::size_t i = 0; i < kCount; ++i) {
            const int32_t jd = static_cast<int32_t>(rng.range(first, last));
            const year_month_day ymd{sys_days{days{jd - 2440588}}};
            const int dd = static_cast<int>(unsigned(ymd.day())), mm = static_cast<int>(unsigned(ymd.month())),
                      yy = int(ymd.year());
            r.jd.push_back(jd);
            r.day.push_back(static_cast<int16_t>(dd));
            r.month.push_back(static_cast<int16_t>(mm));
            r.year.push_back(static_cast<int16_t>(yy));
            char text[32];
            switch (rng.next() % 4) {
            case 0: std::snprintf(text, sizeof text, "%d.%d.%d", dd, mm, yy); break;
            case 1: std::snprintf(text, sizeof text, "%d.%d.%02d", dd, mm, yy % 100); break;
            default: std::snprintf(text, sizeof text, "%02d.%02d.%04d", dd, mm, yy); break;
            }
            r.typed.push_back(short_string(text));
            {
                static const char junk[] = "abc xyz.-/;:()ABC";
                qv_short_string j{};
                // A text of 10 characters gets 245 leading ones, so the date ends at character
                // 255.
                const std::size_t n = std::strlen(text), lead = 255 - n;
                for (std::size_t c = 0; c < lead; ++c) j.text[c] = junk[rng.next() % (sizeof junk - 1)];
                std::memcpy(j.text + lead, text, n);
                j.len = 255;
                r.typed_junk.push_back(j);
            }
            r.typed_c.emplace_back(text, text + std::strlen(text) + 1);
            // Reuses text, so the typed forms must be stored before this.
            std::snprintf(text, sizeof text, "%04d%02d%02d", yy, mm, dd);
            r.db.push_back(short_string(text));
        }
        return r;
    }();
    return d;
}

std::vector<double> uniform_reals(uint64_t seed, double lo, double hi) {
    Rng rng(seed);
    std::vector<double> v(kCount);
    // Rounding comes last, so a draw just below hi can become hi.
    for (double &x : v) x = to_48_bits(rng.uniform(lo, hi));
    return v;
}

std::vector<double> log_uniform_reals(uint64_t seed, double lo, double hi, bool random_sign) {
    Rng rng(seed);
    std::vector<double> v(kCount);
    for (double &x : v) {
        x = to_48_bits(rng.log_uniform(lo, hi));
        // The sign is drawn only when asked for, so the flag also changes the magnitudes after the
        // first.
        if (random_sign && (rng.next() & 1)) x = -x;
    }
    return v;
}

}  // namespace qv::bench
