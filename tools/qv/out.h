// out.h - block-buffered output for the qv command.
//
// Results are collected in a fixed 256 KiB buffer and handed to the stream
// in whole blocks, so that bulk conversions cost no stream call per line.
// Bulk fast paths write straight into the buffer (room, cursor, advance).
#ifndef QV_TOOLS_QV_OUT_H
#define QV_TOOLS_QV_OUT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace qv::cli {

class Out {
public:
    explicit Out(FILE *stream) : stream_(stream), outer_(active_) { active_ = this; }
    ~Out() {
        flush();
        active_ = outer_;
    }
    Out(const Out &) = delete;
    Out &operator=(const Out &) = delete;

    void put(char c) {
        if (used_ == sizeof buf_) flush();
        buf_[used_++] = c;
    }
    void write(const char *data, std::size_t size);
    void str(std::string_view s) { write(s.data(), s.size()); }
    void nl() { put('\n'); }
    // Ends the line in progress, if any, so that what follows starts on a
    // line of its own.
    void end_line() {
        if (used_ > 0 ? buf_[used_ - 1] != '\n' : open_line_) nl();
    }
    void num(long long value);
    // Bytes as two upper-case hex digits each, separated by blanks.
    void hex(const uint8_t *bytes, std::size_t count);
    // Text with every byte outside printable ASCII, the backslash and the
    // quote shown as a C escape (\0, \t, \n, \r, \\, \', \xNN).
    void escaped(std::string_view s);
    // Writes the buffer to the stream; false once any write has failed.
    bool flush();
    bool ok() const { return ok_; }
    // The errno value of the first failed write (0 if none or unknown).
    int error() const { return error_; }
    // Makes room for n bytes (n <= 64 KiB), flushing if needed, and returns
    // where they go; advance() then takes what was written.
    char *room(std::size_t n) {
        if (sizeof buf_ - used_ < n) flush();
        return buf_ + used_;
    }
    void advance(char *end) { used_ = static_cast<std::size_t>(end - buf_); }
    char *limit() { return buf_ + sizeof buf_; }
    // Drops what is buffered and not yet written.
    void discard() { used_ = 0; }
    // The buffer made last and still alive, so that a path that ends the
    // process can write out what is pending; nullptr if none.
    static Out *active() { return active_; }

private:
    static inline Out *active_ = nullptr;
    FILE *stream_;
    Out *outer_;
    std::size_t used_ = 0;
    bool ok_ = true;
    int error_ = 0;
    bool open_line_ = false;  // the last byte handed to the stream was not '\n'
    char buf_[1 << 18];
};

}  // namespace qv::cli

#endif
