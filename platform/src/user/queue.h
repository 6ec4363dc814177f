// queue.h - the message queue of a thread: posted messages, the quit
// request and timers, under the registry lock. WM_PAINT is not queued:
// GetMessage makes it from the windows' update regions when nothing else
// is waiting.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "qv/qvplatform.h"

namespace qvp {

struct Timer {
    HWND hwnd = 0;
    UINT id = 0;
    UINT elapse = 0;  // milliseconds
    TIMERPROC proc = nullptr;
    uint64_t due = 0;    // tick count in milliseconds
    uint64_t order = 0;  // creation order, for timers due at once
};

struct Queue {
    std::deque<MSG> posted;
    std::vector<Timer> timers;
    bool quit = false;
    int16_t quit_code = 0;
    int wake_fd = -1;  // an eventfd written when another thread posts
    uint64_t timer_order = 0;
    HWND focus = 0;           // the window that takes the keys
    bool key_down[256] = {};  // virtual keys down, as the messages taken so far tell
};

// The calling thread's queue, made on first use. Caller holds the lock.
Queue &queue_current();
// Drops a window's posted messages and timers (and the focus, if it has
// it). Caller holds the lock.
void queue_forget_window(Queue &queue, HWND hwnd);
// Milliseconds from a steady clock.
uint64_t queue_now();

}  // namespace qvp
