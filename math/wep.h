// wep.h - the exit code that WEP records.
#ifndef QV_MATH_WEP_H
#define QV_MATH_WEP_H

#include <cstdint>

namespace qv::calc {

// The argument of the last WEP call (0 before any).
int16_t exit_code();

}  // namespace qv::calc

#endif
