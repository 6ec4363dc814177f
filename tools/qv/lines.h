// lines.h - bulk input read in large blocks of whole lines.
//
// The reader fills a fixed 1 MiB buffer with fread and hands out each run
// of whole lines that it holds, so that a line costs neither a stream call
// nor an allocation and the caller splits the lines itself. Every line in a
// run ends with '\n': the last line of the input gets one if it had none.
// A line may hold any bytes, zero bytes included. A line that does not fit
// the buffer (longer than kMaxLine, at least) is read to its end and
// reported as kTooLong, so that reading can go on after it. At least
// kPadding bytes of the buffer follow every run, so that a scan may read a
// vector's width past the run's last '\n'.
#ifndef QV_TOOLS_QV_LINES_H
#define QV_TOOLS_QV_LINES_H

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qv::cli {

class LineReader {
public:
    static constexpr std::size_t kMaxLine = 4096;
    static constexpr std::size_t kPadding = 64;

    explicit LineReader(FILE *stream) : stream_(stream) {}
    LineReader(const LineReader &) = delete;
    LineReader &operator=(const LineReader &) = delete;

    enum class Result { kLines,
                        kEnd,
                        kTooLong,
                        kReadError };
    // The next run of whole lines; valid until the next call.
    Result next(std::string_view *lines);

private:
    static constexpr std::size_t kSize = 1 << 20;
    bool fill();

    FILE *stream_;
    std::size_t begin_ = 0, end_ = 0;
    bool eof_ = false;
    bool skipping_ = false;           // inside a line that is too long
    char buf_[kSize + 1 + kPadding];  // room for a final '\n' and the padding
};

// The '\n' that ends the line starting at p, 16 bytes at a time: the run
// ends with '\n' and the padding covers the last read.
inline const char *find_newline(const char *p) {
#ifdef __SSE2__
    const __m128i nl = _mm_set1_epi8('\n');
    for (;; p += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, nl)));
        if (hits != 0) return p + __builtin_ctz(hits);
    }
#else
    return static_cast<const char *>(rawmemchr(p, '\n'));
#endif
}

// Where the line that starts at p ends within its first 16 bytes (16 if
// it goes on), and whether a '\r' comes right before that end; reads 16
// bytes at p.
struct LineHead {
    unsigned end;
    unsigned cr;  // 1 when p[end - 1] is '\r'
};

inline LineHead line_head(const char *p) {
    unsigned ends = 0, crs = 0;
#ifdef __SSE2__
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
    crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
#else
    for (unsigned i = 0; i < 16; ++i) {
        ends |= (p[i] == '\n' ? 1u : 0u) << i;
        crs |= (p[i] == '\r' ? 1u : 0u) << i;
    }
#endif
    const auto end = static_cast<unsigned>(__builtin_ctz(ends | 0x10000u));
    return {end, (crs << 1) >> end & 1u};
}

// The line that starts at p, up to the '\n' that ends it (not included),
// and the start of the next line; a '\r' before the '\n' is dropped.
inline std::string_view take_line(const char *&p, const char *end) {
    auto *nl = static_cast<const char *>(__builtin_memchr(p, '\n', static_cast<std::size_t>(end - p)));
    std::size_t len = static_cast<std::size_t>(nl - p);
    std::string_view line(p, len > 0 && p[len - 1] == '\r' ? len - 1 : len);
    p = nl + 1;
    return line;
}

}  // namespace qv::cli

#endif
