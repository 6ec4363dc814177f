// lines.h - reading bulk input one line at a time from large blocks.
//
// The reader fills a fixed 256 KiB buffer with fread and hands out views
// of the lines inside it, so that a line costs neither a stream call nor
// an allocation. A line ends at '\n' (a '\r' before it is dropped) or at
// the end of the input; it may hold any bytes, zero bytes included. A line
// longer than kMaxLine is read to its end and reported as kTooLong, so that
// reading can go on after it.
#ifndef QV_TOOLS_QV_LINES_H
#define QV_TOOLS_QV_LINES_H

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace qv::cli {

class LineReader {
public:
    static constexpr std::size_t kMaxLine = 4096;

    explicit LineReader(FILE *stream) : stream_(stream) {}
    LineReader(const LineReader &) = delete;
    LineReader &operator=(const LineReader &) = delete;

    enum class Result { kLine, kEnd, kTooLong, kReadError };
    // The next line; valid until the next call.
    Result next(std::string_view *line);

private:
    bool fill();

    FILE *stream_;
    std::size_t begin_ = 0, end_ = 0;
    bool eof_ = false;
    bool skipping_ = false;  // inside a line that is too long
    char buf_[1 << 18];
};

}  // namespace qv::cli

#endif
