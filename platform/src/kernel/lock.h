// lock.h - the one lock over the stand-in's registries of window
// classes, windows, drawing objects and device contexts.
//
// It is never held while a window procedure runs: window procedures call
// back into the platform.
#pragma once

#include <mutex>

namespace qvp {

std::mutex &registry_mutex();

using RegistryLock = std::lock_guard<std::mutex>;

}  // namespace qvp
