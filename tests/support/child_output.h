// child_output.h - runs a piece of a test in a child process whose standard
// output and standard error share one pipe (as on a terminal), and returns
// what the child wrote, in order, with its wait status. For tests of what a
// process shows before it ends.
#ifndef QV_TESTS_SUPPORT_CHILD_OUTPUT_H
#define QV_TESTS_SUPPORT_CHILD_OUTPUT_H

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace qv::test {

struct ChildOutput {
    std::string text;  // standard output and standard error, interleaved
    int status = -1;   // as waitpid gives it; -1 if the child could not run
};

// `body` runs in the child, which then ends with status 0.
template <typename Body>
ChildOutput run_in_child(Body body) {
    ChildOutput result;
    int fds[2];
    if (pipe(fds) != 0) return result;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return result;
    }
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        body();
        _exit(0);
    }
    close(fds[1]);
    char buf[256];
    for (ssize_t k; (k = read(fds[0], buf, sizeof buf)) > 0;)
        result.text.append(buf, static_cast<size_t>(k));
    close(fds[0]);
    if (waitpid(pid, &result.status, 0) != pid) result.status = -1;
    return result;
}

}  // namespace qv::test

#endif
