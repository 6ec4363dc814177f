// text_out.h - a large output buffer written to a stream in whole blocks,
// with the small writers the converter needs per field.
#ifndef QV_TOOLS_RECORDS_TEXT_OUT_H
#define QV_TOOLS_RECORDS_TEXT_OUT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "data/digit_pairs.h"

namespace qv::records {

// "00" to "99", two characters each, for writing numbers two digits at a
// time: the project's one table.
using ::qv::kDigitPairs;

class TextOut {
public:
    static constexpr std::size_t kSize = 1 << 20;

    // `slack`: the most that one record may write after a room() check.
    TextOut(FILE *stream, std::size_t slack) : stream_(stream), buf_(new char[kSize + slack]) {}
    ~TextOut() {
        flush();
        delete[] buf_;
    }
    TextOut(const TextOut &) = delete;
    TextOut &operator=(const TextOut &) = delete;

    // Writes the buffer out once it is full; call it before each record.
    void room() {
        if (used_ > kSize) flush();
    }
    char *end() { return buf_ + used_; }
    void advance(std::size_t n) { used_ += n; }
    void put(char c) { buf_[used_++] = c; }
    void write(const void *p, std::size_t n) {
        std::memcpy(buf_ + used_, p, n);
        used_ += n;
    }
    // A record that turned out bad is taken back.
    std::size_t mark() const { return used_; }
    void rewind(std::size_t mark) { used_ = mark; }
    bool flush() {
        if (used_ > 0 && std::fwrite(buf_, 1, used_, stream_) != used_) ok_ = false;
        used_ = 0;
        return ok_;
    }
    bool ok() const { return ok_; }

private:
    FILE *stream_;
    char *buf_;
    std::size_t used_ = 0;
    bool ok_ = true;
};

}  // namespace qv::records

#endif
