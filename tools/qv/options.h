// options.h - the one option parser of the qv commands.
//
// An argument is an option when it starts with '-' and is neither "-" (the
// operand for standard input) nor a number ('-' followed by a digit or a
// point, as in "-5" or "-.5"). Options match their names exactly, never by
// prefix: an option with a value is given as "--max 5" or "--max=5", a
// flag as "--escape". "--help" and "-h" ask for the help wherever they
// stand; "--" ends the options, everything after it is an operand.
// Operands are collected in order.
#ifndef QV_TOOLS_QV_OPTIONS_H
#define QV_TOOLS_QV_OPTIONS_H

#include "tools/qv/ctx.h"

namespace qv::cli {

struct OptionDef {
    const char *name;   // "--max"
    const char *value;  // what the value is ("number"), for messages; nullptr for a flag
};

struct Operands {
    static constexpr std::size_t kMax = 256;
    std::string_view items[kMax];
    std::size_t count = 0;
    Args args() const { return Args(items, count); }
};

enum class ParseStatus { kOk,
                         kHelp,
                         kBad };

// Called for each option in the order given, with its index in the table of definitions
// and its value (empty for a flag); returns false after fail() to stop.
using OptionHandler = bool (*)(Ctx &ctx, void *state, std::size_t option, std::string_view value);

// kBad has recorded the message with fail().
ParseStatus parse_options(Ctx &ctx, Args args, std::span<const OptionDef> defs,
                          Operands *operands, OptionHandler handler, void *state);

// The option of a command whose only option is --keep-going (bulk input:
// go on past bad lines), with its handler.
inline constexpr OptionDef kKeepGoing[] = {{"--keep-going", nullptr}};
bool take_keep_going(Ctx &ctx, void *state, std::size_t option, std::string_view value);

// For a command whose only options are the help: kBad for any other.
inline ParseStatus parse_operands(Ctx &ctx, Args args, Operands *operands) {
    return parse_options(ctx, args, {}, operands, nullptr, nullptr);
}

}  // namespace qv::cli

#endif
