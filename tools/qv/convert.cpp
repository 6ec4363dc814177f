// convert.cpp - the command-line and bulk drivers of a conversion.
//
// Bulk mode skips blank lines (nothing but blanks and tabs). A bad line
// stops the run: what was converted before it is written, the line is
// named on standard error and the status is 2. With --keep-going a bad
// line gives an empty result line instead, is named on standard error and
// the run goes on; the status is then 1. A run that skipped or refused
// lines ends with one line of counts on standard error.
#include "tools/qv/convert.h"

#include "tools/qv/lines.h"

#include <memory>

namespace qv::cli {
namespace {

bool check_count(Ctx &ctx, const Conversion &conv, std::size_t got) {
    if (got == static_cast<std::size_t>(conv.count)) return true;
    if (got < static_cast<std::size_t>(conv.count))
        return fail(ctx, "missing operand: expected %s", conv.operands);
    return fail(ctx, "too many operands: expected %s", conv.operands);
}

int finish(Ctx &ctx, Out &out, bool ok) {
    bool written = out.flush();
    if (!ok) return report(ctx);
    if (!written) {
        fail_write(ctx, out.error());
        return report(ctx);
    }
    return kExitOk;
}

bool is_blank(std::string_view line) {
    for (char c : line)
        if (c != ' ' && c != '\t') return false;
    return true;
}

int run_bulk(Ctx &ctx, const Conversion &conv, const void *options, Out &out) {
    if (ctx.in == nullptr) {
        fail(ctx, "no standard input");
        return finish(ctx, out, false);
    }
    auto reader = std::make_unique<LineReader>(ctx.in);
    constexpr std::size_t kMaxFields = 8;
    std::string_view fields[kMaxFields];
    std::string_view line;
    long blank = 0, bad = 0;
    for (;;) {
        LineReader::Result r = reader->next(&line);
        if (r == LineReader::Result::kEnd) break;
        ++ctx.line;
        if (r == LineReader::Result::kReadError) {
            fail(ctx, "cannot read standard input");
            return finish(ctx, out, false);
        }
        bool ok;
        if (r == LineReader::Result::kTooLong) {
            ok = fail(ctx, "line longer than %zu bytes", LineReader::kMaxLine);
        } else if (is_blank(line)) {
            ++blank;
            continue;
        } else if (conv.count == kWholeLine) {
            ok = conv.run(ctx, options, Args(&line, 1), out);
        } else {
            std::size_t n = split_fields(line, fields, kMaxFields);
            ok = check_count(ctx, conv, n) && conv.run(ctx, options, Args(fields, n), out);
        }
        if (!ok) {
            if (!ctx.keep_going) return finish(ctx, out, false);
            ++bad;
            out.nl();
            report(ctx);
        }
        if (!out.ok()) break;
    }
    long lines = ctx.line;
    ctx.line = 0;
    int status = finish(ctx, out, true);
    if (status != kExitOk) return status;
    if (blank > 0 || bad > 0) {
        std::fprintf(ctx.err, "qv: %s: %ld lines: %ld blank skipped, %ld bad\n", ctx.command, lines,
                     blank, bad);
        std::fflush(ctx.err);
    }
    return bad > 0 ? kExitBadLines : kExitOk;
}

}  // namespace

int run_conversion(Ctx &ctx, const Conversion &conv, const void *options, Args operands) {
    auto out = std::make_unique<Out>(ctx.out);
    if (operands.size() == 1 && operands[0] == "-") return run_bulk(ctx, conv, options, *out);
    if (ctx.keep_going) {
        fail(ctx, "--keep-going applies to bulk input ('-') only");
        return finish(ctx, *out, false);
    }
    std::size_t group = conv.count == kWholeLine ? 1 : static_cast<std::size_t>(conv.count);
    if (group == 0) {
        if (!check_count(ctx, conv, operands.size())) return finish(ctx, *out, false);
        return finish(ctx, *out, conv.run(ctx, options, operands, *out));
    }
    if (operands.size() < group) {
        fail(ctx, "missing operand: expected %s", conv.operands);
        return finish(ctx, *out, false);
    }
    if (operands.size() % group != 0 || (!conv.repeat && operands.size() != group)) {
        fail(ctx, conv.repeat ? "operands come in groups of %s" : "too many operands: expected %s",
             conv.operands);
        return finish(ctx, *out, false);
    }
    for (std::size_t i = 0; i < operands.size(); i += group)
        if (!conv.run(ctx, options, operands.subspan(i, group), *out))
            return finish(ctx, *out, false);
    return finish(ctx, *out, true);
}

}  // namespace qv::cli
