// shortest_compare.cpp - data-shortest-compare: the record converter's
// shortest decimal (format_real, the one-word and two-word scales) against
// the exact search of decimal_format.cpp, byte for byte, over many values.
//
//   data-shortest-compare [--count N] [--seed S] [--threads T]
//
// N values (default 10^6) in T threads (default 4), each thread with its own
// generator seeded from S and its number. The values are drawn in five
// kinds, in turn: random six bytes over every exponent byte; random bytes
// with an exponent byte of the one-word range (79..171, about 1e-15 to
// 9e12); fractions with their low bits cleared (short significands, whose
// interval ends and halfway points fall on exact decimals) over every
// exponent; amounts of two decimals up to 10^8 as the nearest six-byte real;
// and the exponent bytes next to the ends of the one-word range. Any
// difference is printed (at most 20) and makes the exit status 1; the last
// line gives the count and the differences.
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <qv/qvdata.h>

#include "data/decimal.h"
#include "data/real48_number.h"
#include "data/real48_text.h"

namespace {

constexpr uint64_t kFraction = (uint64_t{1} << 39) - 1;

uint64_t draw(std::mt19937_64 &rng, uint64_t i) {
    const uint64_t bits = rng();
    uint64_t w = bits & 0xFFFFFFFFFFFF;
    switch (i % 5) {
    case 0: break;
    case 1: w = (w & ~uint64_t{0xFF}) | (79 + (bits >> 56) % 93); break;
    case 2: {
        const uint64_t f = (bits >> 8 & kFraction) & ~((uint64_t{1} << (bits >> 58) % 40) - 1);
        w = (w & (uint64_t{1} << 47)) | f << 8 | (w & 0xFF);
        break;
    }
    case 3: {
        qv_real48 r;
        qv::data::from_double(static_cast<double>(bits % 10000000000) / 100, &r);
        std::memcpy(&w, r.b, 6);
        w &= 0xFFFFFFFFFFFF;
        break;
    }
    default: {
        static const uint8_t kEnds[] = {77, 78, 79, 80, 81, 170, 171, 172, 173, 1, 255};
        w = (w & ~uint64_t{0xFF}) | kEnds[(bits >> 56) % sizeof kEnds];
        break;
    }
    }
    if ((w & 0xFF) == 0) w |= 129;
    return w;
}

struct Result {
    uint64_t count = 0, differences = 0;
};

std::atomic<int> printed{0};

void run(uint64_t seed, uint64_t count, Result *out) {
    std::mt19937_64 rng(seed);
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t w = draw(rng, i);
        uint8_t b[8];
        std::memcpy(b, &w, 8);
        char fast[qv::data::kRealTextMax], exact[qv::data::kShortestRoom];
        const std::size_t nf = qv::data::format_real(b, fast);
        const std::size_t ne = qv::data::shortest_exact(w, exact);
        ++out->count;
        if (nf != ne || std::memcmp(fast, exact, nf) != 0) {
            ++out->differences;
            if (printed.fetch_add(1) < 20)
                std::printf("%012" PRIx64 ": %s, exact %s\n", w, std::string(fast, nf).c_str(),
                            std::string(exact, ne).c_str());
        }
    }
}

uint64_t number(const char *s) { return std::strtoull(s, nullptr, 0); }

}  // namespace

int main(int argc, char **argv) {
    uint64_t count = 1000000, seed = 48, threads = 4;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--count") == 0) count = static_cast<uint64_t>(std::strtod(argv[i + 1], nullptr));
        else if (std::strcmp(argv[i], "--seed") == 0) seed = number(argv[i + 1]);
        else if (std::strcmp(argv[i], "--threads") == 0) threads = number(argv[i + 1]);
        else {
            std::fprintf(stderr, "usage: %s [--count N] [--seed S] [--threads T]\n", argv[0]);
            return 2;
        }
    }
    if (threads == 0 || threads > 64) threads = 4;
    std::vector<Result> results(threads);
    std::vector<std::thread> pool;
    for (uint64_t t = 0; t < threads; ++t)
        pool.emplace_back(run, seed * 1000 + t, count / threads + (t < count % threads), &results[t]);
    for (std::thread &t : pool) t.join();
    Result all;
    for (const Result &r : results) {
        all.count += r.count;
        all.differences += r.differences;
    }
    std::printf("shortest decimal: %" PRIu64 " values, %" PRIu64 " different from the exact search\n", all.count,
                all.differences);
    return all.differences == 0 ? 0 : 1;
}
