// lock.cpp - the registry lock.
#include "kernel/lock.h"

namespace qvp {

std::mutex &registry_mutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace qvp
