// selfcheck.cpp - before anything is timed, the anchors and the libraries
// must compute the same results on the benchmark's own inputs: a fast
// anchor that were wrong would prove nothing.
#include "bench/selfcheck.h"

#include <cstdio>
#include <cstring>

#include <qv/qvdate.h>

#include "bench/anchors.h"
#include "bench/inputs.h"

namespace qv::bench {

// Walks the kCount prepared inputs and compares the library's date functions with stored values,
// with the anchors, or with one another. Each index first goes from date to day number and back,
// then through the text formatters, and last through the parsers of typed dates. A mismatch does
// not stop the walk; the result is true only if none was counted.
bool selfcheck() {
    const Dates &d = dates();
    constexpr int32_t kUnixEpochJd = 2440588;
    int bad = 0;
    auto complain = [&](const char *what, std::size_t k) {
        // The count rises on every call, but only the first five mismatches are printed.
        if (bad++ < 5) std::fprintf(stderr, "qv-bench: %s disagrees at input %zu\n", what, k);
    };
    for (std::size_t k = 0; k < kCount; ++k) {
        const auto m = static_cast<uint32_t>(d.month[k]), day = static_cast<uint32_t>(d.day[k]);
        const int32_t jd = DATE_JD(d.day[k], d.month[k], d.year[k]);
        if (jd != d.jd[k]) complain("DATE_JD", k);
        // The anchors count days from 1970-01-01, so the epoch's day number is added before
        // comparing: their day 0 must equal 2440588.
        if (anchor::ns_to_days(d.year[k], m, day) + kUnixEpochJd != jd) complain("Neri-Schneider to days", k);
        if (anchor::chrono_to_days(d.year[k], m, day) + kUnixEpochJd != jd) complain("chrono to days", k);
        const anchor::Civil ns = anchor::ns_from_days(jd - kUnixEpochJd);
        if (ns.year != d.year[k] || ns.month != m || ns.day != day) complain("Neri-Schneider from days", k);
        int16_t dd, mm, yy;
        JD_DATE(jd, &dd, &mm, &yy);
        if (dd != d.day[k] || mm != d.month[k] || yy != d.year[k]) complain("JD_DATE", k);

        char ours[32], theirs[32];
        MAKEDATESTR(ours, d.day[k], d.month[k], d.year[k], 100);
        anchor::format_to_chars(theirs, d.day[k], d.month[k], d.year[k]);
        if (std::strcmp(ours, theirs) != 0) complain("to_chars formatter", k);
        anchor::format_digit_pairs(theirs, d.day[k], d.month[k], d.year[k]);
        if (std::strcmp(ours, theirs) != 0) complain("digit-pair formatter", k);
        JD_DATESTR(ours, jd, 100);
        anchor::format_digit_pairs_jd(theirs, jd);
        if (std::strcmp(ours, theirs) != 0) complain("digit-pair formatter of day numbers", k);

        const int32_t typed_jd = MAKEJDS(&d.typed[k]);
        // The CPU test comes first, so the SSE4.1 scan is skipped where those instructions are
        // missing.
        if (anchor::has_sse41() && anchor::sse41_fixed_scan_jd(&d.typed[k]) != typed_jd) complain("SSE4.1 scan", k);
        if (MAKEJDS(&d.typed_junk[k]) != typed_jd) complain("MAKEJDS after leading junk", k);

        // The parsers read the same three numbers (two-digit years aside).
        const char *last_field = std::strrchr(d.typed_c[k].data(), '.');
        if (GETDATUM(&d.typed[k], &dd, &mm, &yy) && last_field && std::strlen(last_field + 1) == 4) {
            // Day stays below 32 and month below 16, so the fields cannot overlap: 15.3.1999 gives
            // 15 + 96 + 1023488 = 1023599.
            const int32_t key = dd + 32 * mm + 512 * yy;
            if (anchor::parse_strptime(d.typed_c[k].data()) != key) complain("strptime", k);
            if (anchor::parse_sscanf(d.typed_c[k].data()) != key) complain("sscanf", k);
            if (anchor::parse_strptime_jd(d.typed_c[k].data()) != typed_jd) complain("strptime + day number", k);
        }
    }
    return bad == 0;
}

}  // namespace qv::bench
