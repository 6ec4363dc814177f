// wep.cpp - WEP: the exit entry the platform calls when the last user
// frees the library.
//
// Records its argument as the library's exit code, runs the library's exit
// procedures (QVCALC installs none) and answers 1.
#include <qv/qvcalc.h>

#include <atomic>

#include "math/wep.h"

namespace {

constinit std::atomic<int16_t> g_exit_code{0};

}  // namespace

int16_t qv::calc::exit_code() { return g_exit_code.load(std::memory_order_relaxed); }

int16_t WEP(int16_t reason) {
    g_exit_code.store(reason, std::memory_order_relaxed);
    return 1;
}
