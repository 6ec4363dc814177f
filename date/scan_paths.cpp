// scan_paths.cpp - the choice, made once at load, between the SSE4.1
// reading of typed dates and the portable one, and the out-of-line scans
// by either path that the tests compare.
#include "date/scan_three.h"

namespace qv::date {

namespace {
bool detect_sse41()
{
#if QV_DATE_SSE41_SCAN
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse4.1");
#else
    return false;
#endif
}
#if QV_DATE_SSE41_SCAN
[[gnu::target("sse4.1")]] scan_result scan_by_sse41(const qv_short_string *text)
{
    return scan_three_sse41(text);
}
#endif
}  // namespace

const bool use_sse41 = detect_sse41();

bool scan_path_available(scan_path path)
{
    return path == scan_path::portable || detect_sse41();
}

scan_result scan_three_on(scan_path path, const qv_short_string *text)
{
#if QV_DATE_SSE41_SCAN
    if (path == scan_path::sse41 && detect_sse41())
        return scan_by_sse41(text);
#else
    (void)path;
#endif
    return scan_three_portable(text);
}

}  // namespace qv::date
