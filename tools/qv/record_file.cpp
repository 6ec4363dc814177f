// record_file.cpp - records read in order through a 256 KiB window: the
// bytes before the next record are skipped (by seeking when the stream
// allows it), the window is refilled when a record runs past its end, and
// a record cut short by the end of the file ends the output.
#include "tools/qv/record_file.h"

#include "tools/qv/out.h"
#include "tools/qv/real_text.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

namespace qv::cli {
namespace {

struct Window {
    FILE *f = nullptr;
    long long base = 0;     // file position of buf[0]
    std::size_t used = 0;   // valid bytes in buf
    bool eof = false;
    bool error = false;
    unsigned char buf[1 << 18];

    // Makes bytes [pos, pos + 6) available; false at the end of the file.
    bool get(long long pos, const unsigned char **rec) {
        for (;;) {
            if (pos >= base && pos + 6 <= base + static_cast<long long>(used)) {
                *rec = buf + (pos - base);
                return true;
            }
            if (eof) return false;
            if (pos >= base + static_cast<long long>(used)) {
                // Nothing of the window is needed any more: skip ahead.
                long long skip = pos - (base + static_cast<long long>(used));
                if (skip > 0 && fseeko(f, static_cast<off_t>(pos), SEEK_SET) != 0) {
                    while (skip > 0 && !eof) {
                        std::size_t want = skip < static_cast<long long>(sizeof buf)
                                               ? static_cast<std::size_t>(skip) : sizeof buf;
                        std::size_t got = std::fread(buf, 1, want, f);
                        if (got == 0) eof = true;
                        skip -= static_cast<long long>(got);
                    }
                    if (eof) return finish();
                }
                base = pos;
                used = 0;
            } else {
                std::size_t keep = used - static_cast<std::size_t>(pos - base);
                std::memmove(buf, buf + (pos - base), keep);
                base = pos;
                used = keep;
            }
            std::size_t got = std::fread(buf + used, 1, sizeof buf - used, f);
            used += got;
            if (got == 0) {
                eof = true;
                if (std::ferror(f)) error = true;
            }
        }
    }

    bool finish() {
        if (std::ferror(f)) error = true;
        return false;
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
    FILE *f = path == "-" ? ctx.in : std::fopen(path.c_str(), "rb");
    if (path == "-" && f == nullptr) {
        fail(ctx, "no standard input");
        return report(ctx);
    }
    if (f == nullptr) {
        fail(ctx, "cannot open %s: %s", shown, std::strerror(errno));
        return report(ctx);
    }
    auto w = std::make_unique<Window>();
    w->f = f;
    auto out = std::make_unique<Out>(ctx.out);
    const unsigned char *rec = nullptr;
    long long pos = o.offset;
    for (long long i = 0; o.count < 0 || i < o.count; ++i, pos += o.stride) {
        if (!w->get(pos, &rec)) break;
        qv_real48 r;
        std::memcpy(r.b, rec, 6);
        put_real_decimal(*out, r);
        out->nl();
        if (!out->ok()) break;
    }
    bool written = out->flush();
    bool read_error = w->error;
    if (f != ctx.in) std::fclose(f);
    if (read_error) {
        fail(ctx, "cannot read %s", shown);
        return report(ctx);
    }
    if (!written) {
        fail(ctx, "cannot write the output");
        return report(ctx);
    }
    return kExitOk;
}

}  // namespace qv::cli
