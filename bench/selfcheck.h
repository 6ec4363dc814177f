// selfcheck.h - agreement of anchors and libraries on the inputs.
#ifndef QV_BENCH_SELFCHECK_H
#define QV_BENCH_SELFCHECK_H

namespace qv::bench {

// False (with a line on standard error per disagreement) if an anchor and
// the library it stands next to compute different results.
bool selfcheck();

}  // namespace qv::bench

#endif
