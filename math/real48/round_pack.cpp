// round_pack.cpp - the out-of-line half of the rounding-and-packing routine
// (round_pack_image in internal.h, inline because every arithmetic result
// passes through it): a result above the largest value raises 205 at the
// caller's site.
#include "math/real48/internal.h"
#include "math/real48/raise.h"

namespace qv::real48::detail {

void raise_out_of_range(Site site) { raise_error(kOutOfRange, site); }

}  // namespace qv::real48::detail
