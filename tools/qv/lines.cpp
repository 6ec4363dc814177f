// lines.cpp - the block line reader: memrchr for the end of the last whole
// line, memmove of the unread tail to the front before each refill.
#include "tools/qv/lines.h"

#include <cstring>

namespace qv::cli {

// Moves the unread tail to the front so that a line cut by the block's end continues in one piece.
// next() leaves at most kMaxLine + 1 unread bytes here, so fread has room; with none it would
// return 0, which counts as the end of input.
bool LineReader::fill() {
    if (begin_ > 0) {
        std::memmove(buf_, buf_ + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    std::size_t got = std::fread(buf_ + end_, 1, kSize - end_, stream_);
    end_ += got;
    // A short read is not the end; only zero bytes set eof_, and ferror then tells a failure from
    // a real end.
    if (got == 0) {
        eof_ = true;
        return !std::ferror(stream_);
    }
    return true;
}

LineReader::Result LineReader::next(std::string_view *lines) {
    for (;;) {
        char *start = buf_ + begin_;
        std::size_t avail = end_ - begin_;
        if (skipping_) {
            auto *nl = static_cast<const char *>(std::memchr(start, '\n', avail));
            if (nl != nullptr || eof_) {
                begin_ = nl ? static_cast<std::size_t>(nl + 1 - buf_) : end_;
                skipping_ = false;
                return Result::kTooLong;
            }
            // Dropping the whole block empties the buffer for the next fill().
            begin_ = end_;
        } else if (avail > 0) {
            auto *last = static_cast<const char *>(memrchr(start, '\n', avail));
            if (last != nullptr || eof_) {
                std::size_t len = last ? static_cast<std::size_t>(last + 1 - start) : avail;
                if (last == nullptr) buf_[end_++] = '\n';  // the input's last line
                begin_ += last ? len : len + 1;
                *lines = std::string_view(start, last ? len : len + 1);
                return Result::kLines;
            }
            // 4097 unread bytes without '\n' still wait for more input; 4098 start the skipping.
            if (avail > kMaxLine + 1) {
                skipping_ = true;
                continue;
            }
        } else if (eof_) {
            return Result::kEnd;
        }
        if (!fill()) return Result::kReadError;
    }
}

}  // namespace qv::cli
