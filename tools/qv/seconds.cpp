// seconds.cpp - reading a number of seconds for the window commands.
#include "tools/qv/seconds.h"

#include <cstdlib>
#include <string>

namespace qv::cli {

bool parse_seconds(Ctx &ctx, std::string_view v, const char *what, double *seconds) {
    std::string text(v);
    char *end = nullptr;
    const double s = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !(s > 0) || s > 3600) {
        char shown[200];
        quote(shown, sizeof shown, v);
        return fail(ctx, "%s: %s is not a number of seconds above 0 and up to 3600", what, shown);
    }
    *seconds = s;
    return true;
}

}  // namespace qv::cli
