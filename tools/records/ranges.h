// ranges.h - converting ranges of records on several threads and handing
// them back in order: the reader fills a range, submits it, and takes the
// ranges back oldest first; a window of ranges bounds the memory in flight.
#ifndef QV_TOOLS_RECORDS_RANGES_H
#define QV_TOOLS_RECORDS_RANGES_H

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qv::records {

// One range of records and what its conversion made of it.
struct Range {
    std::vector<uint8_t> records;       // the records' bytes, read by the caller
    std::size_t count = 0;              // whole records in `records`
    uint64_t first = 0;                 // 1-based number of the first record
    std::vector<char> text;             // the lines
    std::size_t length = 0;             // bytes of `text` used
    std::size_t bad = 0;                // bad records met
    bool stopped = false;               // a bad record under stop ended the range
    std::vector<std::string> messages;  // the bad records' messages, in record order
};

// Converts one range: fills text, length, bad, stopped and messages. It
// runs on any thread, for different ranges at once.
using ConvertRange = void (*)(const void *context, Range *range);

// The number of cores this process may run on (at least 1).
unsigned usable_cores();

class RangePool {
public:
    // `jobs` threads (1: every range is converted by submit() on the calling
    // thread) and a window of `window` ranges (at least 1).
    RangePool(unsigned jobs, std::size_t window, ConvertRange convert, const void *context);
    ~RangePool();
    RangePool(const RangePool &) = delete;
    RangePool &operator=(const RangePool &) = delete;

    std::size_t window() const { return slots_.size(); }
    // The slot of range number `sequence` (0-based); it is free to fill when
    // fewer than window() ranges are submitted and not yet taken.
    Range &slot(uint64_t sequence) { return slots_[sequence % slots_.size()]; }
    void submit(uint64_t sequence);
    // Waits until range `sequence`, submitted, is converted.
    Range &take(uint64_t sequence);

private:
    void work();
    ConvertRange convert_;
    const void *context_;
    std::vector<Range> slots_;
    std::vector<uint8_t> done_;  // per slot, under mutex_
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable work_ready_, range_done_;
    uint64_t submitted_ = 0, claimed_ = 0;
    bool closing_ = false;
};

}  // namespace qv::records

#endif
