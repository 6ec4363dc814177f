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

// One line for run(): the fields split or the whole line; false (with the
// message) for a bad line.
bool run_line(Ctx &ctx, const Conversion &conv, const void *options, std::string_view line,
              Out &out) {
    if (line.size() > LineReader::kMaxLine)
        return fail(ctx, "line longer than %zu bytes", LineReader::kMaxLine);
    if (conv.count == kWholeLine) return conv.run(ctx, options, Args(&line, 1), out);
    constexpr std::size_t kMaxFields = 8;
    std::string_view fields[kMaxFields];
    std::size_t n = split_fields(line, fields, kMaxFields);
    return check_count(ctx, conv, n) && conv.run(ctx, options, Args(fields, n), out);
}

int run_bulk(Ctx &ctx, const Conversion &conv, const void *options, Out &out) {
    if (ctx.in == nullptr) {
        fail(ctx, "no standard input");
        return finish(ctx, out, false);
    }
    auto reader = std::make_unique<LineReader>(ctx.in);
    long line_no = 0, blank = 0, bad = 0;
    std::string_view block;
    for (bool writing = true; writing;) {
        LineReader::Result r = reader->next(&block);
        if (r == LineReader::Result::kEnd) break;
        if (r == LineReader::Result::kReadError) {
            ctx.line = line_no + 1;
            fail(ctx, "cannot read standard input");
            return finish(ctx, out, false);
        }
        bool too_long = r == LineReader::Result::kTooLong;
        const char *p = too_long ? nullptr : block.data();
        const char *end = too_long ? nullptr : p + block.size();
        while (too_long || p < end) {
            bool ok;
            if (too_long) {
                too_long = false;
                ctx.line = ++line_no;
                ok = fail(ctx, "line longer than %zu bytes", LineReader::kMaxLine);
            } else {
                if (conv.fast != nullptr) {
                    char *o = out.room(kFastRoom);
                    long taken = 0;
                    p = conv.fast(p, end, options, &o, out.limit(), &taken);
                    out.advance(o);
                    line_no += taken;
                    if (p == end) break;
                    // Stopped for want of room: flush and go on.
                    if (static_cast<std::size_t>(out.limit() - o) < kFastRoom) continue;
                }
                std::string_view line = take_line(p, end);
                ctx.line = ++line_no;
                if (is_blank(line)) {
                    ++blank;
                    continue;
                }
                ok = run_line(ctx, conv, options, line, out);
            }
            if (!ok) {
                if (!ctx.keep_going) return finish(ctx, out, false);
                ++bad;
                out.nl();
                report(ctx);
            }
            if (!out.ok()) {
                writing = false;
                break;
            }
        }
        if (!out.ok()) writing = false;
    }
    ctx.line = 0;
    int status = finish(ctx, out, true);
    if (status != kExitOk) return status;
    if (blank > 0 || bad > 0) {
        std::fprintf(ctx.err, "qv: %s: %ld lines: %ld blank skipped, %ld bad\n", ctx.command,
                     line_no, blank, bad);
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
