// convert.h - one conversion of the qv command, run once on its operands
// from the command line or, with the single operand "-", once for every
// line of standard input (one result line each).
#ifndef QV_TOOLS_QV_CONVERT_H
#define QV_TOOLS_QV_CONVERT_H

#include "tools/qv/ctx.h"
#include "tools/qv/out.h"

namespace qv::cli {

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
};

inline constexpr int kWholeLine = -1;

// Runs the conversion on the operands given; returns the exit status.
int run_conversion(Ctx &ctx, const Conversion &conv, const void *options, Args operands);

}  // namespace qv::cli

#endif
