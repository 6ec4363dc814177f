// out.cpp - block-buffered output: numbers and escapes formed in place.
#include "tools/qv/out.h"

#include "tools/qv/digits.h"

#include <cerrno>
#include <cstring>

namespace qv::cli {

// Copies in pieces, so data may be larger than the buffer. flush() empties the buffer even after a
// failure, so the loop always ends.
void Out::write(const char *data, std::size_t size) {
    while (size > 0) {
        if (used_ == sizeof buf_) flush();
        std::size_t n = sizeof buf_ - used_;
        if (n > size) n = size;
        std::memcpy(buf_ + used_, data, n);
        used_ += n;
        data += n;
        size -= n;
    }
}

// put_signed may store up to 21 bytes, more than the digits it leaves, hence the room of 24.
void Out::num(long long value) {
    char *p = room(24);
    advance(put_signed(p, static_cast<int64_t>(value)));
}

void Out::hex(const uint8_t *bytes, std::size_t count) {
    static const char kDigits[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) put(' ');
        put(kDigits[bytes[i] >> 4]);
        put(kDigits[bytes[i] & 15]);
    }
}

void Out::escaped(std::string_view s) {
    static const char kDigits[] = "0123456789abcdef";
    for (char ch : s) {
        // Unsigned, so that bytes from 0x80 up give a table index within 0..15: 0xE4 becomes
        // "\xe4".
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case 0: str("\\0"); break;
        case '\t': str("\\t"); break;
        case '\n': str("\\n"); break;
        case '\r': str("\\r"); break;
        case '\\': str("\\\\"); break;
        case '\'': str("\\'"); break;
        default:
            if (c >= 0x20 && c < 0x7F) {
                put(ch);
            } else {
                put('\\');
                put('x');
                put(kDigits[c >> 4]);
                put(kDigits[c & 15]);
            }
        }
    }
}

bool Out::flush() {
    // A failure is final: later output is dropped, and error_ keeps the errno of the first one.
    if (!ok_) {
        used_ = 0;
        return false;
    }
    errno = 0;
    if (used_ > 0) {
        // Noted before used_ is reset; an empty flush leaves the earlier answer standing.
        open_line_ = buf_[used_ - 1] != '\n';
        if (std::fwrite(buf_, 1, used_, stream_) != used_) ok_ = false;
        used_ = 0;
    }
    if (ok_ && std::fflush(stream_) != 0) ok_ = false;
    if (!ok_) error_ = errno;
    return ok_;
}

}  // namespace qv::cli
