// registry.cpp - the registry lock.
#include "user/registry.h"

namespace qvp {

std::mutex &registry_mutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace qvp
