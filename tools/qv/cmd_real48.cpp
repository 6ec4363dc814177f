// cmd_real48.cpp - "qv real48": decimal numbers to the six bytes and back,
// and the six-byte records of a binary file to decimal.
#include "tools/qv/commands.h"
#include "tools/qv/convert.h"
#include "tools/qv/options.h"
#include "tools/qv/real_text.h"
#include "tools/qv/record_file.h"

#include <cstring>

namespace qv::cli {
namespace {

// Converts between decimal text and 48-bit reals in both directions. real48_main picks the
// subcommand, and encode_main or decode_main reads its options and passes a Conversion to
// run_conversion, which calls run_encode or run_decode once for each input. Decoding with --file
// leaves that path and goes to decode_record_file instead. The run functions write a result line
// only after their input has parsed; on failure they return false with the message already
// recorded in ctx.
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

// kWholeLine makes each command-line operand a conversion of its own, and repeat allows several,
// so "encode 1 -1.5" gives two lines. By the layout in the help, -1.5 has exponent byte 81, the
// top fraction bit and the sign: 81 00 00 00 00 C0. With no fast path, bulk lines go through run
// one at a time.
const Conversion kEncode = {"encode", "NUMBER", "a decimal number as the six bytes of the nearest 48-bit real, in hex",
                            kWholeLine, true, run_encode, nullptr};
// In bulk mode the whole line is one operand, which is what lets the hex digits of one real be
// separated by blanks.
const Conversion kDecode = {"decode", "HEX", "six bytes (12 hex digits, blanks or colons allowed) as the shortest decimal that reads back to them",
                            kWholeLine, true, run_decode, nullptr};

void real48_help(FILE *f) {
    std::fputs(
        "usage: qv real48 encode NUMBER...    decimal to six bytes in hex\n"
        "       qv real48 decode HEX...       six bytes in hex to decimal\n"
        "       qv real48 decode --file FILE [--offset N] [--stride N] [--count N]\n"
        "                                     six-byte records of a binary file to decimal\n"
        "       qv real48 encode [--keep-going] -  |  qv real48 decode [--keep-going] -\n"
        "                                     one input per line on standard input\n"
        "\n"
        "A 48-bit real is six bytes: byte 0 the exponent (bias 129, 0 means zero),\n"
        "bytes 1..5 the 39-bit fraction from least significant up, bit 7 of byte 5\n"
        "the sign. Numbers are rounded to the nearest 48-bit real from all their\n"
        "digits (halves away from zero); any number of digits and any exponent are\n"
        "read, and magnitudes that round below the smallest 48-bit real\n"
        "(2.9387358771e-39) give six zero bytes. Decoded values\n"
        "carry the fewest digits that encode back to the same bytes; a zero other\n"
        "than six zero bytes is shown as \"0 (negative zero)\" or \"0 (zero with\n"
        "fraction bits)\". Records start at --offset (default 0) and follow each other\n"
        "every --stride bytes (default 6); --count limits how many are read.\n"
        "A negative number to encode may follow \"--\" or stand as it is (-1.5).\n",
        f);
}

// The position of an entry is the case number in take_option, so the two have to be changed
// together.
const OptionDef kDecodeOptions[] = {{"--keep-going", nullptr},
                                    {"--file", "file name"},
                                    {"--offset", "number"},
                                    {"--stride", "number"},
                                    {"--count", "number"}};

// have_file records that --file was given, so decode_main need not judge that from the path's
// contents.
struct DecodeState {
    RecordFileOptions file;
    bool have_file = false;
};

bool take_option(Ctx &ctx, void *state, std::size_t option, std::string_view value) {
    auto &st = *static_cast<DecodeState *>(state);
    // Positions and counts are kept below 2^62, so that a sum of two stays
    // far from the limit of a 64-bit file position.
    constexpr long long kMax = INT64_MAX / 2;
    switch (option) {
    // This flag goes into ctx and not into the decode state, because run_conversion looks for it
    // there.
    case 0: ctx.keep_going = true; return true;
    case 1:
        st.file.path = value;
        st.have_file = true;
        return true;
    case 2: return parse_int(ctx, value, "--offset", 0, kMax, &st.file.offset);
    // The lower bound is 1, since a stride of 0 would never move past the first record.
    case 3: return parse_int(ctx, value, "--stride", 1, kMax, &st.file.stride);
    // Negative counts are refused, which leaves a negative value free to mean that no limit was
    // given.
    default: return parse_int(ctx, value, "--count", 0, kMax, &st.file.count);
    }
}

int decode_main(Ctx &ctx, Args args) {
    DecodeState st;
    Operands operands;
    switch (parse_options(ctx, args, kDecodeOptions, &operands, take_option, &st)) {
    case ParseStatus::kHelp:
        real48_help(ctx.out);
        return finish_output(ctx);
    case ParseStatus::kBad: return report(ctx);
    case ParseStatus::kOk: break;
    }
    const RecordFileOptions &file = st.file;
    if (st.have_file) {
        if (operands.count > 0) {
            fail(ctx, "--file takes no other operands");
            return report(ctx);
        }
        // A record file has no input lines to skip, so the flag is refused here rather than
        // silently ignored.
        if (ctx.keep_going) {
            fail(ctx, "--keep-going applies to bulk input ('-') only");
            return report(ctx);
        }
        return decode_record_file(ctx, file);
    }
    // Without --file, a value that differs from its default shows that the option was used. Even
    // --count 0 is caught, because the unset count is negative.
    if (file.offset != 0 || file.stride != 6 || file.count >= 0) {
        fail(ctx, "--offset, --stride and --count need --file");
        return report(ctx);
    }
    return run_conversion(ctx, kDecode, nullptr, operands.args());
}

int encode_main(Ctx &ctx, Args args) {
    Operands operands;
    switch (parse_options(ctx, args, kKeepGoing, &operands, take_keep_going, nullptr)) {
    case ParseStatus::kHelp:
        real48_help(ctx.out);
        return finish_output(ctx);
    case ParseStatus::kBad: return report(ctx);
    case ParseStatus::kOk: break;
    }
    return run_conversion(ctx, kEncode, nullptr, operands.args());
}

}  // namespace

int real48_main(Ctx &ctx, Args args) {
    // This test has to come first, as the code below reads args[0].
    if (args.empty()) {
        fail(ctx, "missing subcommand (try 'qv real48 --help')");
        return report(ctx);
    }
    if (is_help(args[0])) {
        real48_help(ctx.out);
        return finish_output(ctx);
    }
    if (args[0] == "encode") {
        // The command name is set before any option is read, so that errors in the options already
        // carry the subcommand in their prefix.
        ctx.command = "real48 encode";
        return encode_main(ctx, args.subspan(1));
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
