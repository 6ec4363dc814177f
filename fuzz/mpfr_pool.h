// mpfr_pool.h - GMP's and so MPFR's memory, for a fuzz target that calls
// the MPFR reference on every input, from free lists that keep what they
// are given back instead of calling malloc and free each time.
#ifndef QV_FUZZ_MPFR_POOL_H
#define QV_FUZZ_MPFR_POOL_H

namespace qv::fuzz {

// Installs the pool as GMP's memory functions; call before any MPFR call.
void use_mpfr_pool();

}  // namespace qv::fuzz

#endif
