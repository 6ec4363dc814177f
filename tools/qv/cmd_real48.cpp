// cmd_real48.cpp - "qv real48": decimal numbers to the six bytes and back,
// and the six-byte records of a binary file to decimal.
#include "tools/qv/commands.h"
#include "tools/qv/convert.h"
#include "tools/qv/real_text.h"
#include "tools/qv/record_file.h"

#include <cstring>

namespace qv::cli {
namespace {

bool run_encode(Ctx &ctx, const void *, Args a, Out &out) {
    qv_real48 r;
    if (!parse_decimal_real(ctx, a[0], "number", &r)) return false;
    put_real_hex(out, r);
    out.nl();
    return true;
}

bool run_decode(Ctx &ctx, const void *, Args a, Out &out) {
    qv_real48 r;
    if (!parse_hex_real(ctx, a[0], "bytes", &r)) return false;
    put_real_decimal(out, r);
    out.nl();
    return true;
}

const Conversion kEncode = {"encode", "NUMBER", "a decimal number as the six bytes of the nearest 48-bit real, in hex",
                            kWholeLine, true, run_encode};
const Conversion kDecode = {"decode", "HEX", "six bytes (12 hex digits, blanks or colons allowed) as the shortest decimal that reads back to them",
                            kWholeLine, true, run_decode};

void real48_help(FILE *f) {
    std::fputs(
        "usage: qv real48 encode NUMBER...    decimal to six bytes in hex\n"
        "       qv real48 decode HEX...       six bytes in hex to decimal\n"
        "       qv real48 decode --file FILE [--offset N] [--stride N] [--count N]\n"
        "                                     six-byte records of a binary file to decimal\n"
        "       qv real48 encode -  |  qv real48 decode -   one input per line on standard input\n"
        "\n"
        "A 48-bit real is six bytes: byte 0 the exponent (bias 129, 0 means zero),\n"
        "bytes 1..5 the 39-bit fraction from least significant up, bit 7 of byte 5\n"
        "the sign. Decoded values carry the fewest digits that encode back to the\n"
        "same bytes. Records start at --offset (default 0) and follow each other\n"
        "every --stride bytes (default 6); --count limits how many are read.\n",
        f);
}

bool parse_size(Ctx &ctx, Args args, std::size_t *i, const char *name, long long lo,
                long long *value) {
    std::string_view a = args[*i];
    std::string_view v;
    std::size_t n = std::strlen(name);
    if (a.size() > n && a[n] == '=') {
        v = a.substr(n + 1);
    } else {
        if (*i + 1 == args.size()) return fail(ctx, "%s: missing number", name);
        v = args[++*i];
    }
    return parse_int(ctx, v, name, lo, INT64_MAX / 2, value);
}

int decode_main(Ctx &ctx, Args args) {
    std::string_view operands[64];
    std::size_t n = 0;
    RecordFileOptions file;
    bool have_file = false, only_operands = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view a = args[i];
        if (!only_operands && a.size() > 1 && a.starts_with("--")) {
            if (a == "--") {
                only_operands = true;
            } else if (a == "--help") {
                real48_help(ctx.out);
                return kExitOk;
            } else if (a == "--file" || a.starts_with("--file=")) {
                if (a == "--file") {
                    if (i + 1 == args.size()) {
                        fail(ctx, "--file: missing file name");
                        return report(ctx);
                    }
                    file.path = args[++i];
                } else {
                    file.path = a.substr(7);
                }
                have_file = true;
            } else if (a.starts_with("--offset")) {
                if (!parse_size(ctx, args, &i, "--offset", 0, &file.offset)) return report(ctx);
            } else if (a.starts_with("--stride")) {
                if (!parse_size(ctx, args, &i, "--stride", 1, &file.stride)) return report(ctx);
            } else if (a.starts_with("--count")) {
                if (!parse_size(ctx, args, &i, "--count", 0, &file.count)) return report(ctx);
            } else {
                fail_unknown_option(ctx, a);
                return report(ctx);
            }
            continue;
        }
        if (n == sizeof operands / sizeof operands[0]) {
            fail(ctx, "too many operands");
            return report(ctx);
        }
        operands[n++] = a;
    }
    if (have_file) {
        if (n > 0) {
            fail(ctx, "--file takes no other operands");
            return report(ctx);
        }
        return decode_record_file(ctx, file);
    }
    if (file.offset != 0 || file.stride != 6 || file.count >= 0) {
        fail(ctx, "--offset, --stride and --count need --file");
        return report(ctx);
    }
    return run_conversion(ctx, kDecode, nullptr, Args(operands, n));
}

}  // namespace

int real48_main(Ctx &ctx, Args args) {
    if (args.empty()) {
        fail(ctx, "missing subcommand (try 'qv real48 --help')");
        return report(ctx);
    }
    if (is_help(args[0])) {
        real48_help(ctx.out);
        return kExitOk;
    }
    if (args[0] == "encode") {
        ctx.command = "real48 encode";
        Args rest = args.subspan(1);
        for (std::string_view a : rest)
            if (is_help(a)) {
                real48_help(ctx.out);
                return kExitOk;
            }
        // A leading "--" lets a negative number follow; other operands
        // that start with '-' are numbers too.
        if (!rest.empty() && rest[0] == "--") rest = rest.subspan(1);
        return run_conversion(ctx, kEncode, nullptr, rest);
    }
    if (args[0] == "decode") {
        ctx.command = "real48 decode";
        return decode_main(ctx, args.subspan(1));
    }
    char shown[200];
    quote(shown, sizeof shown, args[0]);
    fail(ctx, "unknown subcommand %s (try 'qv real48 --help')", shown);
    return report(ctx);
}

}  // namespace qv::cli
