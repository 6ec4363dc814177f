// frac.cpp - fractional part: the entry over frac_core (frac_core.h).
#include "math/real48/bits.h"
#include "math/real48/frac_core.h"

namespace qv::real48 {

Real frac(Real x) { return detail::from_bits(detail::frac_core(detail::to_bits(x))); }

uint64_t bits::frac(uint64_t x) { return detail::frac_core(x); }

}  // namespace qv::real48
