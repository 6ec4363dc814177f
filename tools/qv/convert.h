// convert.h - one conversion of the qv command, run once on its operands
// from the command line or, with the single operand "-", once for every
// line of standard input (one result line each).
#ifndef QV_TOOLS_QV_CONVERT_H
#define QV_TOOLS_QV_CONVERT_H

#include "tools/qv/ctx.h"
#include "tools/qv/out.h"

namespace qv::cli {

// A bulk fast path: converts the lines from p on (each ends with '\n', and
// the buffer goes on for at least 64 bytes after end), writing for each
// the same result line that the conversion's run() would, at *out. It
// stops at end, at the first line it leaves to run(), or when less than
// kFastRoom bytes would be left before out_end; it returns where it
// stopped, with *out advanced and the number of lines taken in *lines.
using FastLines = const char *(*)(const char *p, const char *end, const void *options,
                                  char **out, char *out_end, long *lines);

inline constexpr std::size_t kFastRoom = 512;  // most one line of a fast path writes

// The loop of a fast path around `line`, which converts the line at p
// into o (advancing it) and returns the next line, or nullptr to leave
// the line to run().
template <class Line>
inline const char *fast_lines(const char *p, const char *end, char **out, char *out_end,
                              long *lines, Line line) {
    char *o = *out;
    long n = 0;
    while (p < end && static_cast<std::size_t>(out_end - o) >= kFastRoom) {
        const char *next = line(p, o);
        if (next == nullptr) break;
        p = next;
        ++n;
    }
    *out = o;
    *lines = n;
    return p;
}

struct Conversion {
    const char *name;      // subcommand name
    const char *operands;  // "DAY MONTH YEAR"
    const char *summary;   // one line for the help
    // Number of operands; kWholeLine: one text operand, in bulk mode the
    // whole line.
    int count;
    // Several groups of operands may follow on the command line, one
    // result line each.
    bool repeat;
    bool (*run)(Ctx &ctx, const void *options, Args operands, Out &out);
    // Bulk mode, optional: the usual lines taken without the strict
    // parsers, many in one call (see FastLines).
    FastLines fast;
};

inline constexpr int kWholeLine = -1;

// Runs the conversion on the operands given; returns the exit status.
int run_conversion(Ctx &ctx, const Conversion &conv, const void *options, Args operands);

}  // namespace qv::cli

#endif
