// out_of_range.cpp - runtime error 205 at a given site, out of line for the
// inline routines that pack a result above the range (the exponential's
// pack_rounded).
#include "math/real48/internal.h"
#include "math/real48/raise.h"

namespace qv::real48::detail {

void raise_out_of_range(Site site) { raise_error(kOutOfRange, site); }

}  // namespace qv::real48::detail
