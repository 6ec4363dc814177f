// progress.cpp - the progress line: monotonic clock, rate over the whole
// run so far, time left from that rate.
#include "tools/records/progress.h"

#include <time.h>
#include <unistd.h>

namespace qv::records {
namespace {

double now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace

std::size_t format_progress(char *buf, std::size_t cap, long long done, long long total, double seconds) {
    // The rate stays zero until time has passed and a record is done; the time left is then -1 and
    // shows as a question mark. With 1000000 of 3000000 records done in 4 seconds the rate is
    // 250000, so the other 2000000 take 8 seconds, printed 0:08.
    double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    long long left = rate > 0 ? static_cast<long long>(static_cast<double>(total - done) / rate + 0.5) : -1;
    char eta[32];
    if (left < 0) std::snprintf(eta, sizeof eta, "?");
    else std::snprintf(eta, sizeof eta, "%lld:%02lld", left / 60, left % 60);
    int n = std::snprintf(buf, cap, "%lld of %lld records, %.1f M records/s, %s left", done, total,
                          rate / 1e6, eta);
    // snprintf returns the length the whole line would have had, so a line cut short by cap is
    // reported as cap - 1, the characters really in buf.
    return n < 0 ? 0 : (static_cast<std::size_t>(n) < cap ? static_cast<std::size_t>(n) : cap - 1);
}

Progress::Progress(FILE *stream, long long total_records, long long input_bytes)
    : stream_(stream), total_(total_records) {
    // The null test must come first, since fileno needs a real stream.
    on_ = stream != nullptr && input_bytes > kProgressMinBytes && isatty(fileno(stream));
    start_ = last_ = on_ ? now() : 0;
}

void Progress::draw(long long done) {
    double t = now();
    if (drawn_ && t - last_ < 0.2) return;  // the first line at once, then five a second
    last_ = t;
    char line[160];
    std::size_t n = format_progress(line, sizeof line, done, total_, t - start_);
    std::fprintf(stream_, "\r%.*s\033[K", static_cast<int>(n), line);
    std::fflush(stream_);
    drawn_ = true;
}

void Progress::clear() {
    if (drawn_) {
        std::fputs("\r\033[K", stream_);
        std::fflush(stream_);
    }
    // With the mark gone, the next draw skips the 0.2 second wait.
    drawn_ = false;
}

}  // namespace qv::records
