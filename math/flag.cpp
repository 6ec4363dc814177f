// flag.cpp - SETLAUFZEITFEHLER, LAUFZEITFEHLER and the flag they share.
//
// The whole 16-bit argument of SETLAUFZEITFEHLER counts: 0 clears, any
// other value (0x0100 as well as 1) sets. LAUFZEITFEHLER widens the byte,
// so it answers 0 or 1.
#include <qv/qvcalc.h>

#include <atomic>
#include <cstdint>

#include "math/flag.h"

namespace {

static_assert(std::atomic<uint8_t>::is_always_lock_free, "the flag is a plain byte store");
static_assert(sizeof(std::atomic<uint8_t>) == 1, "the flag is one byte");

constinit std::atomic<uint8_t> g_error_flag{0};

}  // namespace

void qv::calc::set_error_flag() { g_error_flag.store(1, std::memory_order_relaxed); }

void SETLAUFZEITFEHLER(uint16_t value) {
    g_error_flag.store(value != 0 ? 1 : 0, std::memory_order_relaxed);
}

int16_t LAUFZEITFEHLER(void) {
    return static_cast<int16_t>(g_error_flag.load(std::memory_order_relaxed));
}
