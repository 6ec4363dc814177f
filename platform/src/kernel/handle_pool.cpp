// handle_pool.cpp - fresh handles first, then the least recently freed.
#include "kernel/handle_pool.h"

namespace qvp {

uint16_t HandlePool::allocate() {
    if (next_fresh_ <= 0xFFFFu)
        return static_cast<uint16_t>(next_fresh_++);
    if (freed_.empty())
        return 0;
    uint16_t handle = freed_.front();
    freed_.pop_front();
    return handle;
}

void HandlePool::release(uint16_t handle) {
    if (handle != 0)
        freed_.push_back(handle);
}

}  // namespace qvp
