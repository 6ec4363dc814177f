// fork_test.cpp - a child forked while other threads raise runtime errors
// gets its own errors as numbers: nothing the child inherits from the
// raising routine (a flag, a lock, a half-written message) can hold it up.
// Each child ends itself with an alarm if it ever waits, so a fault shows as
// a failed child rather than a hung test. And threads that raise outside a
// guarded call at once still end the process once, with one message.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <qv/qvcalc.h>
#include <qv/qvguard.h>

#include "tests/support/child_output.h"

namespace {

qv_real48 real(uint8_t e, uint8_t hi) { return qv_real48{{e, 0, 0, 0, 0, hi}}; }

// In the child: one guarded POWER(10, 39), which must come back as 205 with
// its message; the exit status says what went wrong.
[[noreturn]] void child_raises_once() {
    alarm(5);  // a child that waits for ever is ended by SIGALRM
    const qv_real48 ten = real(0x84, 0x20), big = real(0x86, 0x1C);
    qv_real48 out;
    const int code = qv_guard_call2(POWER, &ten, &big, &out);
    if (code != 205) _exit(1);
    if (std::strncmp(qv_guard_last_message(), "Runtime error 205 at ", 21) != 0) _exit(2);
    _exit(0);
}

}  // namespace

TEST(GuardFork, ChildOfRaisingThreadsRaisesToo) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> raisers;
    for (int t = 0; t < 4; ++t)
        raisers.emplace_back([&stop] {
            const qv_real48 ten = real(0x84, 0x20), big = real(0x86, 0x1C);
            qv_real48 out;
            while (!stop.load(std::memory_order_relaxed)) qv_guard_call2(POWER, &ten, &big, &out);
        });
    std::vector<std::string> failures;
    for (int i = 0; i < 300 && failures.size() < 3; ++i) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) child_raises_once();
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (WIFSIGNALED(status))
            failures.push_back("fork " + std::to_string(i) + ": child ended by signal " +
                               std::to_string(WTERMSIG(status)));
        else if (WEXITSTATUS(status) != 0)
            failures.push_back("fork " + std::to_string(i) + ": child exit " + std::to_string(WEXITSTATUS(status)));
    }
    stop = true;
    for (auto &t : raisers) t.join();
    for (const auto &f : failures) ADD_FAILURE() << f;
}

// Outside guarded calls, threads that raise at once end the process once:
// one message, the error's number as the exit status.
TEST(GuardFork, ThreadsRaisingUnguardedEndTheProcessOnce) {
    const qv::test::ChildOutput child = qv::test::run_in_child([] {
        alarm(5);
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&go] {
                while (!go.load()) {
                }
                POWER(real(0x84, 0x20), real(0x86, 0x1C));
            });
        go = true;
        for (auto &t : threads) t.join();
    });
    ASSERT_TRUE(WIFEXITED(child.status)) << child.text;
    EXPECT_EQ(WEXITSTATUS(child.status), 205) << child.text;
    const std::size_t first = child.text.find("Runtime error 205 at ");
    ASSERT_NE(first, std::string::npos) << child.text;
    EXPECT_EQ(child.text.find("Runtime error", first + 1), std::string::npos) << child.text;
}
