// entry.h - what each entry of the arithmetic does with the outcome of its
// step (add.cpp, mul.cpp, div.cpp): gives the image back, or raises the
// error with the entry's own return address, so that the message names the
// call that reached the entry.
//
// Always inlined into the entry (noinline), where __builtin_return_address(0)
// is the entry's return address; read only on the failing path.
#ifndef QV_REAL48_ENTRY_H
#define QV_REAL48_ENTRY_H

#include <cstdint>

#include "math/real48/raise.h"
#include "math/real48/round_pack.h"

namespace qv::real48::detail {

__attribute__((always_inline)) inline uint64_t checked(uint64_t r) {
    if (failed(r)) [[unlikely]]
        raise_error(error_code(r), __builtin_return_address(0));
    return r;
}

}  // namespace qv::real48::detail

#endif
