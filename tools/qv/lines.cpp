// lines.cpp - the block line reader: memchr for the line end, memmove of
// the unread tail to the front before each refill.
#include "tools/qv/lines.h"

#include <cstring>

namespace qv::cli {

bool LineReader::fill() {
    if (begin_ > 0) {
        std::memmove(buf_, buf_ + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    std::size_t got = std::fread(buf_ + end_, 1, sizeof buf_ - end_, stream_);
    end_ += got;
    if (got == 0) {
        eof_ = true;
        return !std::ferror(stream_);
    }
    return true;
}

LineReader::Result LineReader::next(std::string_view *line) {
    for (;;) {
        const char *start = buf_ + begin_;
        std::size_t avail = end_ - begin_;
        auto *nl = static_cast<const char *>(std::memchr(start, '\n', avail));
        if (skipping_) {
            if (nl != nullptr || eof_) {
                begin_ = nl ? static_cast<std::size_t>(nl + 1 - buf_) : end_;
                skipping_ = false;
                return Result::kTooLong;
            }
            begin_ = end_;
            if (!fill()) return Result::kReadError;
            continue;
        }
        if (nl != nullptr || (eof_ && avail > 0)) {
            std::size_t len = nl ? static_cast<std::size_t>(nl - start) : avail;
            begin_ += nl ? len + 1 : len;
            if (len > 0 && start[len - 1] == '\r') --len;
            if (len > kMaxLine) return Result::kTooLong;
            *line = std::string_view(start, len);
            return Result::kLine;
        }
        if (eof_) return Result::kEnd;
        if (avail > kMaxLine + 1) {
            skipping_ = true;
            continue;
        }
        if (!fill()) return Result::kReadError;
    }
}

}  // namespace qv::cli
