// qv_in_process_test.cpp - qv_cli_run inside the test's own process, on
// memory streams, as a fuzz target or another host would call it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/qv/cli.h"

namespace {

// Each check hands run() an argument list and input text; run() makes one qv_cli_run call and
// returns the status and both captured outputs as plain strings. Since no child process separates
// the calls, state left in the process by one is still there for the next.
struct Result {
    int status;
    std::string out, err;
};

Result run(std::vector<std::string> args, const std::string &input) {
    args.insert(args.begin(), "qv");
    // The pointers refer to the strings in args, so args must not change until the call returns.
    // The closing null is not counted in argc.
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string in_copy = input;
    // Empty input becomes a null stream, not an empty one; the "no standard input" case below
    // depends on this.
    FILE *in = in_copy.empty() ? nullptr : fmemopen(in_copy.data(), in_copy.size(), "r");
    char *out_buf = nullptr, *err_buf = nullptr;
    size_t out_len = 0, err_len = 0;
    FILE *out = open_memstream(&out_buf, &out_len);
    FILE *err = open_memstream(&err_buf, &err_len);
    int status = qv_cli_run(static_cast<int>(args.size()), argv.data(), in, out, err);
    // Closing a memory stream brings its buffer and length up to date, so both closes come before
    // the strings are built.
    std::fclose(out);
    std::fclose(err);
    if (in) std::fclose(in);
    Result r{status, std::string(out_buf, out_len), std::string(err_buf, err_len)};
    std::free(out_buf);
    std::free(err_buf);
    return r;
}

TEST(QvInProcess, RunsOnMemoryStreams) {
    Result a = run({"date", "jd", "1", "1", "2000"}, "");
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.out, "2451545\n");
    Result b = run({"date", "fromjd", "-"}, "2451545\n2299161\n");
    EXPECT_EQ(b.status, 0);
    EXPECT_EQ(b.out, "1 1 2000\n15 10 1582\n");
    // The explicit length 7 keeps the embedded zero bytes; offset 1 skips the first, leaving 84 00
    // 00 00 00 20, which is 10.
    Result c = run({"real48", "decode", "--file", "-", "--offset", "1"}, std::string("\x00\x84\0\0\0\0\x20", 7));
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.out, "10\n");
    // Repeated calls leave nothing behind that changes the next one.
    for (int i = 0; i < 3; ++i) {
        Result d = run({"calc", "LOG", "-1"}, "");
        EXPECT_EQ(d.status, 0);
        EXPECT_TRUE(d.out.ends_with("flag 1\n")) << d.out;
    }
    Result e = run({"date", "jd", "-"}, "");
    EXPECT_EQ(e.status, 2);
    EXPECT_EQ(e.err, "qv: date jd: no standard input\n");
    Result f = run({"dialog"}, "");
    EXPECT_EQ(f.status, 0);
    EXPECT_NE(f.out.find("controls: 7\n"), std::string::npos);
}

}  // namespace
