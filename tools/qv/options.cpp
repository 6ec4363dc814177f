// options.cpp - the option parser: one pass over the arguments, names
// compared whole, the value after '=' or in the next argument.
#include "tools/qv/options.h"

#include <cstring>

namespace qv::cli {
namespace {

// Only the second character is looked at, so "-5x" is an operand too, while "--" passes as an
// option and the parser must handle it itself.
bool looks_like_option(std::string_view a) {
    if (a.size() < 2 || a[0] != '-') return false;
    return !((a[1] >= '0' && a[1] <= '9') || a[1] == '.');
}

}  // namespace

// Handlers run during the pass, so the effects of earlier options stand when a later argument
// fails. A null handler is fine with empty defs, since no option then gets as far as the call.
ParseStatus parse_options(Ctx &ctx, Args args, std::span<const OptionDef> defs,
                          Operands *operands, OptionHandler handler, void *state) {
    bool only_operands = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view a = args[i];
        if (only_operands || !looks_like_option(a)) {
            if (operands->count == Operands::kMax) {
                fail(ctx, "too many operands");
                return ParseStatus::kBad;
            }
            operands->items[operands->count++] = a;
            continue;
        }
        if (a == "--") {
            only_operands = true;
            continue;
        }
        if (is_help(a)) return ParseStatus::kHelp;
        // The first '=' splits: "--max=a=b" gives the name "--max" and the value "a=b". Without
        // one, eq is npos and substr keeps the whole argument.
        std::size_t eq = a.find('=');
        std::string_view name = a.substr(0, eq);
        const OptionDef *def = nullptr;
        for (const OptionDef &s : defs)
            if (name == s.name) def = &s;
        if (def == nullptr) {
            fail_unknown_option(ctx, a);
            return ParseStatus::kBad;
        }
        std::string_view value;
        if (def->value == nullptr) {
            if (eq != std::string_view::npos) {
                fail(ctx, "%s takes no value", def->name);
                return ParseStatus::kBad;
            }
        } else if (eq != std::string_view::npos) {
            // "--max=" arrives here as an empty value, not as a missing one.
            value = a.substr(eq + 1);
        } else if (i + 1 == args.size()) {
            fail(ctx, "%s: missing %s", def->name, def->value);
            return ParseStatus::kBad;
        } else {
            // The next argument is taken unchecked, so "--max -5" works and "--max --help" makes
            // "--help" the value.
            value = args[++i];
        }
        if (!handler(ctx, state, static_cast<std::size_t>(def - defs.data()), value))
            return ParseStatus::kBad;
    }
    return ParseStatus::kOk;
}

bool take_keep_going(Ctx &ctx, void *, std::size_t, std::string_view) {
    ctx.keep_going = true;
    return true;
}

}  // namespace qv::cli
