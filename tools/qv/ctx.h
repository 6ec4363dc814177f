// ctx.h - what every qv subcommand works with: the streams, the error text
// of the input that was wrong, and strict parsing of numeric operands.
//
// A subcommand that meets bad input records one message with fail() and
// returns false; the caller prints it as "qv: <command>: <message>" (with
// the line number in bulk mode) and the command exits with status 2.
#ifndef QV_TOOLS_QV_CTX_H
#define QV_TOOLS_QV_CTX_H

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

namespace qv::cli {

using Args = std::span<const std::string_view>;

inline constexpr int kExitOk = 0;
inline constexpr int kExitBadInput = 2;
// A bulk run with --keep-going that met bad lines.
inline constexpr int kExitBadLines = 1;

struct Ctx {
    FILE *in = nullptr;
    FILE *out = nullptr;
    FILE *err = nullptr;
    const char *command = "";    // "date jd", for messages
    long line = 0;               // line number of bulk input, 0 outside it
    bool keep_going = false;     // bulk input: go on past bad lines
    const char *hint = nullptr;  // after "unknown option ...": "(try 'qv records --help')"
    char command_buf[48] = {};   // room for a command name built at run time
    char message[1024] = {};
};

// Records the message (printf format); always returns false.
bool fail(Ctx &ctx, const char *format, ...) __attribute__((format(printf, 2, 3)));
bool vfail(Ctx &ctx, const char *format, va_list ap) __attribute__((format(printf, 2, 0)));

// Records "unknown option '<arg>'" (quoted as quote() does, followed by
// ctx.hint when there is one); returns false.
bool fail_unknown_option(Ctx &ctx, std::string_view arg);

// Prints the recorded message as one line on ctx.err, control characters
// shown as \xNN (a message may hold a file name or a layout text); returns 2.
int report(Ctx &ctx);

// Ends what was written straight to ctx.out (a help text, the version):
// flushes it and returns 0, or reports the write error with its reason
// ("cannot write the output: No space left on device") and returns 2.
int finish_output(Ctx &ctx);

// The message of a failed write: "cannot write the output: <reason>" for
// the errno value `error` (no reason when it is 0).
bool fail_write(Ctx &ctx, int error);

// Writes s into dst (capacity cap) in single quotes, with unprintable bytes
// escaped and long texts cut, for use inside a message.
void quote(char *dst, std::size_t cap, std::string_view s);

// Strict decimal integer: optional sign, digits, nothing else. `what`
// names the operand in the message.
bool parse_int(Ctx &ctx, std::string_view s, const char *what, long long lo, long long hi,
               long long *value);
bool parse_i16(Ctx &ctx, std::string_view s, const char *what, int16_t *value);
bool parse_u16(Ctx &ctx, std::string_view s, const char *what, uint16_t *value);
bool parse_i32(Ctx &ctx, std::string_view s, const char *what, int32_t *value);

// Splits a line at blanks and tabs into at most `cap` fields; the count,
// or cap + 1 when there are more.
std::size_t split_fields(std::string_view line, std::string_view *fields, std::size_t cap);

bool is_help(std::string_view arg);

}  // namespace qv::cli

#endif
