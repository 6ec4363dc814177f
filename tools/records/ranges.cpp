// ranges.cpp - the pool of converting threads: submitted ranges are
// claimed in order by whichever thread is free, converted outside the
// lock, and marked done in their slot; take() waits on that mark. Only
// the counters and the marks are shared; a range belongs to one thread at
// a time (the caller until submit, a worker until done, the caller again
// after take).
#include "tools/records/ranges.h"

#include <sched.h>

#include <system_error>

namespace qv::records {

unsigned usable_cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int n = CPU_COUNT(&set);
        if (n > 0) return static_cast<unsigned>(n);
    }
    unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? n : 1;
}

RangePool::RangePool(unsigned jobs, std::size_t window, ConvertRange convert, const void *context)
    : convert_(convert), context_(context), slots_(window > 0 ? window : 1), done_(slots_.size(), 0) {
    if (jobs <= 1) return;
    threads_.reserve(jobs);
    // Threads that cannot be had (a process limit) leave the work to those
    // that could; with none, submit() converts on the calling thread.
    try {
        for (unsigned i = 0; i < jobs; ++i) threads_.emplace_back([this] { work(); });
    } catch (const std::system_error &) {
    }
}

RangePool::~RangePool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    work_ready_.notify_all();
    for (std::thread &t : threads_) t.join();
}

void RangePool::submit(uint64_t sequence) {
    const std::size_t i = sequence % slots_.size();
    if (threads_.empty()) {
        convert_(context_, &slots_[i]);
        done_[i] = 1;
        ++submitted_;
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done_[i] = 0;
        ++submitted_;
    }
    work_ready_.notify_one();
}

Range &RangePool::take(uint64_t sequence) {
    const std::size_t i = sequence % slots_.size();
    if (threads_.empty()) {
        done_[i] = 0;
        return slots_[i];
    }
    std::unique_lock<std::mutex> lock(mutex_);
    range_done_.wait(lock, [&] { return done_[i] != 0; });
    done_[i] = 0;
    return slots_[i];
}

void RangePool::work() {
    for (;;) {
        uint64_t sequence;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            work_ready_.wait(lock, [&] { return closing_ || claimed_ < submitted_; });
            if (closing_) return;  // ranges not yet claimed are not wanted any more
            sequence = claimed_++;
        }
        const std::size_t i = sequence % slots_.size();
        convert_(context_, &slots_[i]);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_[i] = 1;
        }
        range_done_.notify_all();
    }
}

}  // namespace qv::records
