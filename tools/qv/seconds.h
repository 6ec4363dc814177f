// seconds.h - the time options of the window commands (--animate,
// --exit-after): a number of seconds above 0 and up to an hour.
#ifndef QV_TOOLS_QV_SECONDS_H
#define QV_TOOLS_QV_SECONDS_H

#include <string_view>

#include "tools/qv/ctx.h"

namespace qv::cli {

// False after fail() naming the option `what` when v is no such number.
bool parse_seconds(Ctx &ctx, std::string_view v, const char *what, double *seconds);

}  // namespace qv::cli

#endif
