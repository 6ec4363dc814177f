// scan_paths.cpp - the choice, made once at load, between the SSE4.1
// reading of typed dates and the portable one.
#include "date/scan_three.h"

namespace qv::date {

namespace {
bool detect_sse41() {
#if QV_DATE_SSE41_SCAN
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse4.1");
#else
    return false;
#endif
}
}  // namespace

const bool kUseSse41 = detect_sse41();

}  // namespace qv::date
