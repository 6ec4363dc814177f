// progress.h - the progress line of a long conversion on standard error:
// records done, total, rate and time left, redrawn in place.
#ifndef QV_TOOLS_RECORDS_PROGRESS_H
#define QV_TOOLS_RECORDS_PROGRESS_H

#include <cstddef>
#include <cstdio>

namespace qv::records {

// Files above this size show progress (when standard error is a terminal).
inline constexpr long long kProgressMinBytes = 4ll << 20;

// The line (without the leading carriage return) for `done` of `total`
// records after `seconds`; returns its length.
std::size_t format_progress(char *buf, std::size_t cap, long long done, long long total, double seconds);

class Progress {
public:
    // Shown only when `stream` is a terminal and the input has more than
    // kProgressMinBytes bytes.
    Progress(FILE *stream, long long total_records, long long input_bytes);
    ~Progress() { finish(); }
    // Cheap: looks at the clock every 65536 records, redraws five times a second.
    void tick(long long done) {
        if (on_ && (done & 0xFFFF) == 0) draw(done);
    }
    // Takes the line away, before a message or at the end.
    void clear();
    void finish() {
        clear();
        on_ = false;
    }

private:
    void draw(long long done);
    FILE *stream_;
    long long total_;
    bool on_ = false;
    bool drawn_ = false;
    double start_ = 0, last_ = 0;
};

}  // namespace qv::records

#endif
