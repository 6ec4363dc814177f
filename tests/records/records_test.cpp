// records_test.cpp - the command's own part of qv records: the progress
// line of a long conversion.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tools/records/progress.h"

namespace qr = qv::records;

TEST(Progress, LineAndQuietWhenNotATerminal) {
    char buf[160];
    std::size_t n = qr::format_progress(buf, sizeof buf, 5000000, 20000000, 0.5);
    EXPECT_EQ(std::string(buf, n), "5000000 of 20000000 records, 10.0 M records/s, 0:02 left");
    FILE *f = std::tmpfile();
    {
        qr::Progress p(f, 1 << 30, 1ll << 40);
        for (long long i = 0; i < (1 << 20); ++i) p.tick(i);
    }
    EXPECT_EQ(std::ftell(f), 0) << "a file is no terminal: no progress line";
    std::fclose(f);
}
