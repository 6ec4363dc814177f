// mpfr_pool.cpp - GMP's memory functions over free lists of power-of-two
// blocks (16 bytes to 64 KiB); larger requests go to malloc and free.
//
// Why: a sanitizer records the call stack of every malloc and of every
// free into a store that keeps each distinct stack for the life of the
// process. Stacks taken inside GMP's and MPFR's code, which is built
// without frame pointers, come out with stray frames, so nearly every one
// is new and the store grows without end over a long run. A block freed
// here goes back on its list and the next request of its size takes it,
// so after the first inputs MPFR runs without reaching malloc at all, and
// the memory held is the most that was ever in use at once. GMP passes the
// size to every call, so a block needs no header.
#include "fuzz/mpfr_pool.h"

#include <gmp.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace qv::fuzz {
namespace {

constexpr int kSmallestShift = 4;  // 16 bytes
constexpr int kLargestShift = 16;  // 64 KiB
constexpr int kClasses = kLargestShift - kSmallestShift + 1;

struct FreeBlock {
    FreeBlock *next;
};

FreeBlock *g_free[kClasses];

// The class of a request of `size` bytes, or -1 above the largest.
int class_of(size_t size) {
    for (int c = 0; c < kClasses; ++c)
        if (size <= (size_t{1} << (kSmallestShift + c))) return c;
    return -1;
}

void *pool_allocate(size_t size) {
    const int c = class_of(size);
    if (c < 0) return std::malloc(size);
    if (FreeBlock *b = g_free[c]) {
        g_free[c] = b->next;
        return b;
    }
    void *fresh = std::malloc(size_t{1} << (kSmallestShift + c));
    if (fresh == nullptr) std::abort();  // GMP's own functions abort too
    return fresh;
}

void pool_free(void *p, size_t size) {
    if (p == nullptr) return;
    const int c = class_of(size);
    if (c < 0) return std::free(p);
    auto *b = static_cast<FreeBlock *>(p);
    b->next = g_free[c];
    g_free[c] = b;
}

void *pool_reallocate(void *p, size_t old_size, size_t new_size) {
    if (class_of(old_size) == class_of(new_size) && class_of(new_size) >= 0) return p;
    void *q = pool_allocate(new_size);
    if (p != nullptr) {
        std::memcpy(q, p, old_size < new_size ? old_size : new_size);
        pool_free(p, old_size);
    }
    return q;
}

}  // namespace

void use_mpfr_pool() {
    mp_set_memory_functions(pool_allocate, pool_reallocate, pool_free);
}

}  // namespace qv::fuzz
