// scan_paths.cpp - the choice, made once at load, between the SSE4.1
// reading of typed dates and the portable one, and of the search that the
// SSE4.1 one makes through leading non-digits (AVX-512, AVX2 or SSE4.1).
#include "date/scan_lead.h"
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

bool detect_avx2() {
#if QV_DATE_SSE41_SCAN
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

bool detect_avx512() {
#if QV_DATE_SSE41_SCAN
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("bmi2");
#else
    return false;
#endif
}
}  // namespace

const bool kUseSse41 = detect_sse41();
#if QV_DATE_SSE41_SCAN
const bool kUseAvx512 = kUseSse41 && detect_avx512();
const bool kUseAvx2 = kUseSse41 && !kUseAvx512 && detect_avx2();
#endif

}  // namespace qv::date
