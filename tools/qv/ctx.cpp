// ctx.cpp - error messages (recorded, then printed as one line) and strict
// number parsing.
#include "tools/qv/ctx.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

namespace qv::cli {

// Holds the error path and the strict parsers that the subcommands share. A failing function
// formats its text into ctx.message and returns false, and the caller later prints it with report,
// which supplies exit status 2. There is one message slot, so a second failure before report
// replaces the first. The number parsers store a value only on success.
bool fail(Ctx &ctx, const char *format, ...) {
    va_list ap;
    va_start(ap, format);
    vfail(ctx, format, ap);
    va_end(ap);
    return false;
}

// Text beyond the buffer is cut, still with its terminator. The constant false lets callers write
// "return fail(...)" in one step.
bool vfail(Ctx &ctx, const char *format, va_list ap) {
    std::vsnprintf(ctx.message, sizeof ctx.message, format, ap);
    return false;
}

bool fail_unknown_option(Ctx &ctx, std::string_view arg) {
    char shown[200];
    quote(shown, sizeof shown, arg);
    if (ctx.hint != nullptr) return fail(ctx, "unknown option %s %s", shown, ctx.hint);
    return fail(ctx, "unknown option %s", shown);
}

int report(Ctx &ctx) {
    if (ctx.line > 0)
        std::fprintf(ctx.err, "qv: %s: line %ld: ", ctx.command, ctx.line);
    else if (ctx.command[0] != '\0')
        std::fprintf(ctx.err, "qv: %s: ", ctx.command);
    else
        std::fputs("qv: ", ctx.err);
    // Control characters are escaped to keep the message on one line: a newline in a file name
    // appears as \x0A. The unsigned cast keeps bytes from 0x80 up from comparing as negative and
    // being escaped too.
    for (const char *p = ctx.message; *p != '\0'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F) std::fprintf(ctx.err, "\\x%02X", c);
        else std::fputc(c, ctx.err);
    }
    std::fputc('\n', ctx.err);
    std::fflush(ctx.err);
    return kExitBadInput;
}

bool fail_write(Ctx &ctx, int error) {
    // A write error belongs to no input line, so the number is cleared before report can print it.
    ctx.line = 0;
    if (error == 0) return fail(ctx, "cannot write the output");
    return fail(ctx, "cannot write the output: %s", std::strerror(error));
}

int finish_output(Ctx &ctx) {
    // The stream's error flag may stem from an earlier write while this flush succeeds. Clearing
    // errno first avoids giving a stale, unrelated reason.
    errno = 0;
    if (std::fflush(ctx.out) == 0 && !std::ferror(ctx.out)) return kExitOk;
    fail_write(ctx, errno);
    return report(ctx);
}

void quote(char *dst, std::size_t cap, std::string_view s) {
    static const char kDigits[] = "0123456789abcdef";
    // At most 40 input bytes are shown, each as up to 4 characters. With dots, quotes and
    // terminator that is 166, so the 200-byte buffers used by callers hold any result.
    constexpr std::size_t kShown = 40;
    std::size_t n = 0;
    auto put = [&](char c) {
        if (n + 1 < cap) dst[n++] = c;
    };
    put('\'');
    for (std::size_t i = 0; i < s.size() && i < kShown; ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        // Backslash and quote are escaped as well, so the end of the quoted text stays clear: it's
        // becomes 'it\x27s'.
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '\'') {
            put(static_cast<char>(c));
        } else {
            put('\\');
            put('x');
            put(kDigits[c >> 4]);
            put(kDigits[c & 15]);
        }
    }
    if (s.size() > kShown) {
        put('.');
        put('.');
        put('.');
    }
    put('\'');
    if (cap > 0) dst[n] = '\0';
}

bool parse_int(Ctx &ctx, std::string_view s, const char *what, long long lo, long long hi,
               long long *value) {
    char shown[200];
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    if (i == s.size()) {
        quote(shown, sizeof shown, s);
        return s.empty() ? fail(ctx, "%s: missing number", what)
                         : fail(ctx, "%s: %s is not a number", what, shown);
    }
    // The magnitude is accumulated with checked arithmetic; anything past
    // 2^63 is out of every range.
    unsigned long long v = 0;
    bool huge = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c < '0' || c > '9') {
            quote(shown, sizeof shown, s);
            return fail(ctx, "%s: %s is not a number", what, shown);
        }
        // After an overflow the arithmetic stops but the scan goes on, so 99999999999999999999x is
        // still reported as not a number rather than out of range.
        if (!huge && (__builtin_mul_overflow(v, 10ull, &v) ||
                      __builtin_add_overflow(v, static_cast<unsigned>(c - '0'), &v)))
            huge = true;
    }
    constexpr unsigned long long kMaxMagnitude = 1ull << 63;  // of a negative long long
    // A negative number may reach 2^63, a positive one only 2^63 - 1.
    if (v > kMaxMagnitude - (negative ? 0 : 1)) huge = true;
    // Negating in unsigned arithmetic lets -9223372036854775808 through without signed overflow.
    long long signed_v = huge       ? 0
                         : negative ? static_cast<long long>(0ull - v)
                                    : static_cast<long long>(v);
    if (huge || signed_v < lo || signed_v > hi) {
        quote(shown, sizeof shown, s);
        return fail(ctx, "%s: %s is out of range (%lld..%lld)", what, shown, lo, hi);
    }
    *value = signed_v;
    return true;
}

bool parse_i16(Ctx &ctx, std::string_view s, const char *what, int16_t *value) {
    long long v = 0;
    // The range check makes the narrowing cast lossless: 32767 passes, 32768 is reported as out of
    // range.
    if (!parse_int(ctx, s, what, INT16_MIN, INT16_MAX, &v)) return false;
    *value = static_cast<int16_t>(v);
    return true;
}

bool parse_u16(Ctx &ctx, std::string_view s, const char *what, uint16_t *value) {
    long long v = 0;
    if (!parse_int(ctx, s, what, 0, UINT16_MAX, &v)) return false;
    *value = static_cast<uint16_t>(v);
    return true;
}

bool parse_i32(Ctx &ctx, std::string_view s, const char *what, int32_t *value) {
    long long v = 0;
    if (!parse_int(ctx, s, what, INT32_MIN, INT32_MAX, &v)) return false;
    *value = static_cast<int32_t>(v);
    return true;
}

// The fields are views into line and live only as long as its text. Runs of separators count as
// one, so " 1\t2 " gives 2 fields.
std::size_t split_fields(std::string_view line, std::string_view *fields, std::size_t cap) {
    std::size_t n = 0, i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i == line.size()) break;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // Tested only once another field has begun, so trailing blanks after the last allowed
        // field do no harm.
        if (n == cap) return cap + 1;
        fields[n++] = line.substr(start, i - start);
    }
    return n;
}

bool is_help(std::string_view arg) { return arg == "--help" || arg == "-h"; }

}  // namespace qv::cli
