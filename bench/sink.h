// sink.h - calling functions on 48-bit reals from the timed loops without
// byte-wise shuffling. A qv_real48 (six bytes, integer class) crosses the
// x86-64 calling convention in one general register, exactly as a 64-bit
// integer whose upper two bytes are unused does; the loops call through
// that word signature, so that operands come from and results go to plain
// 64-bit words and the loop itself adds no store-forwarding stalls to what
// is measured.
#ifndef QV_BENCH_SINK_H
#define QV_BENCH_SINK_H

#include <cstdint>
#include <cstring>

#include <qv/qvtypes.h>

namespace qv::bench {

static_assert(sizeof(qv_real48) <= sizeof(uint64_t), "a real fits in one register");

inline uint64_t word_of(qv_real48 x) {
    uint64_t w = 0;
    std::memcpy(&w, x.b, 6);
    return w;
}

using WordUnary = uint64_t (*)(uint64_t);
using WordBinary = uint64_t (*)(uint64_t, uint64_t);
using WordCompare = int (*)(uint64_t, uint64_t);
using WordRound = int32_t (*)(uint64_t);

template <typename To, typename From>
To as_word_function(From f) {
    return reinterpret_cast<To>(reinterpret_cast<void (*)()>(f));
}

}  // namespace qv::bench

#endif
