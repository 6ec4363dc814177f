// commands.h - the subcommand groups of qv, each with its own help.
#ifndef QV_TOOLS_QV_COMMANDS_H
#define QV_TOOLS_QV_COMMANDS_H

#include "tools/qv/ctx.h"

namespace qv::cli {

// Each takes the operands after the group's name ("jd 1 1 2000" for
// "qv date jd 1 1 2000") and returns the exit status.
int date_main(Ctx &ctx, Args args);
int real48_main(Ctx &ctx, Args args);
int calc_main(Ctx &ctx, Args args);
int bar_main(Ctx &ctx, Args args);
int dialog_main(Ctx &ctx, Args args);

}  // namespace qv::cli

#endif
