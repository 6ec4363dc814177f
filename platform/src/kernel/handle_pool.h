// handle_pool.h - 16-bit handle allocation shared by windows, drawing
// objects and device contexts.
//
// Handles are never 0. A pool hands out fresh values first (1, 2, ...
// up to 0xFFFF); once those are used up it reuses freed values, the one
// freed longest ago first, so a handle that was just freed keeps naming
// nothing for as long as possible.
#pragma once

#include <cstdint>
#include <deque>

namespace qvp {

class HandlePool {
public:
    // 0 when every handle is in use.
    uint16_t allocate();
    void release(uint16_t handle);

private:
    uint32_t next_fresh_ = 1;
    std::deque<uint16_t> freed_;
};

}  // namespace qvp
