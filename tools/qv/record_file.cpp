// record_file.cpp - records read in order through a 256 KiB window. A file
// named by its path is read with pread at the window's position, so that
// no file position is kept or moved; a source that cannot be read at a
// position (a pipe, standard input) is read in order, the bytes before
// the next record skipped with a relative seek where the stream allows
// it, else by reading past them. Record positions are computed with
// checked arithmetic: a record beyond the largest position a file can
// have ends the output with an error. A record cut short by the end of
// the file ends the output.
#include "tools/qv/record_file.h"

#include "tools/qv/out.h"
#include "tools/qv/real_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace qv::cli {
namespace {

constexpr std::size_t kWindow = 1 << 18;
constexpr std::size_t kRecord = 6;
// The last position a record may start at: the window that starts there
// still ends inside the 64-bit file offsets.
constexpr long long kLastPosition = INT64_MAX - static_cast<long long>(kWindow);

struct Source {
    int fd = -1;             // a file opened by path
    FILE *stream = nullptr;  // standard input
    bool positional = true;  // fd is read with pread
    long long next = 0;      // position of the next byte read in order
    bool error = false;
    int error_number = 0;  // errno of the failed read

    // Up to n bytes from position pos into buf: the count, 0 at the end of
    // the file or after an error. In-order reading needs pos >= next.
    std::size_t read_at(long long pos, unsigned char *buf, std::size_t n) {
        if (fd >= 0 && positional) {
            for (;;) {
                ssize_t got = ::pread(fd, buf, n, static_cast<off_t>(pos));
                if (got >= 0) return static_cast<std::size_t>(got);
                if (errno == EINTR) continue;
                if (errno == ESPIPE) break;
                fail_read();
                return 0;
            }
            positional = false;
        }
        if (pos > next && stream != nullptr &&
            fseeko(stream, static_cast<off_t>(pos - next), SEEK_CUR) == 0)
            next = pos;
        while (next < pos) {
            long long gap = pos - next;
            std::size_t want = gap < static_cast<long long>(n) ? static_cast<std::size_t>(gap) : n;
            std::size_t got = read_in_order(buf, want);
            if (got == 0) return 0;
        }
        return read_in_order(buf, n);
    }

    void fail_read() {
        error = true;
        error_number = errno;
    }

    std::size_t read_in_order(unsigned char *buf, std::size_t n) {
        std::size_t got;
        if (stream != nullptr) {
            got = std::fread(buf, 1, n, stream);
            if (got == 0 && std::ferror(stream)) fail_read();
        } else {
            ssize_t r;
            do r = ::read(fd, buf, n);
            while (r < 0 && errno == EINTR);
            if (r < 0) fail_read();
            got = r < 0 ? 0 : static_cast<std::size_t>(r);
        }
        next += static_cast<long long>(got);
        return got;
    }
};

struct Window {
    Source src;
    long long base = 0;    // file position of buf[0]
    std::size_t used = 0;  // valid bytes in buf
    bool eof = false;
    unsigned char buf[kWindow];

    // Makes bytes [pos, pos + 6) available; false at the end of the file.
    // pos lies in 0..kLastPosition and never goes back before base.
    bool get(long long pos, const unsigned char **rec) {
        for (;;) {
            if (pos >= base && used >= kRecord &&
                static_cast<unsigned long long>(pos - base) <= used - kRecord) {
                *rec = buf + (pos - base);
                return true;
            }
            if (eof) return false;
            if (pos >= base && static_cast<unsigned long long>(pos - base) < used) {
                std::size_t skip = static_cast<std::size_t>(pos - base);
                std::memmove(buf, buf + skip, used - skip);
                used -= skip;
            } else {
                used = 0;
            }
            base = pos;
            std::size_t got = src.read_at(base + static_cast<long long>(used), buf + used,
                                          sizeof buf - used);
            used += got;
            if (got == 0) eof = true;
        }
    }
};

}  // namespace

int decode_record_file(Ctx &ctx, const RecordFileOptions &o) {
    char shown[200];
    quote(shown, sizeof shown, o.path);
    std::string path(o.path);
    if (path.empty() || path.find('\0') != std::string::npos) {
        fail(ctx, "--file: %s is not a file name", shown);
        return report(ctx);
    }
    auto w = std::make_unique<Window>();
    if (path == "-") {
        if (ctx.in == nullptr) {
            fail(ctx, "no standard input");
            return report(ctx);
        }
        w->src.stream = ctx.in;
    } else {
        w->src.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (w->src.fd < 0) {
            fail(ctx, "cannot open %s: %s", shown, std::strerror(errno));
            return report(ctx);
        }
    }
    auto out = std::make_unique<Out>(ctx.out);
    const unsigned char *rec = nullptr;
    long long pos = o.offset;
    bool in_range = pos <= kLastPosition;
    long long beyond = 0;  // the record whose position is out of range, if any
    for (long long i = 0; o.count < 0 || i < o.count; ++i) {
        if (!in_range) {
            beyond = i + 1;
            break;
        }
        if (!w->get(pos, &rec)) break;
        qv_real48 r;
        std::memcpy(r.b, rec, kRecord);
        put_real_decimal(*out, r);
        out->nl();
        if (!out->ok()) break;
        in_range = !__builtin_add_overflow(pos, o.stride, &pos) && pos <= kLastPosition;
    }
    bool written = out->flush();
    bool read_error = w->src.error;
    int read_errno = w->src.error_number;
    if (w->src.fd >= 0) ::close(w->src.fd);
    if (read_error) {
        if (read_errno != 0) fail(ctx, "cannot read %s: %s", shown, std::strerror(read_errno));
        else fail(ctx, "cannot read %s", shown);
        return report(ctx);
    }
    if (!written) {
        fail_write(ctx, out->error());
        return report(ctx);
    }
    if (beyond > 0) {
        fail(ctx, "record %lld: its position is beyond the largest file offset (%lld)", beyond,
             kLastPosition);
        return report(ctx);
    }
    return kExitOk;
}

}  // namespace qv::cli
