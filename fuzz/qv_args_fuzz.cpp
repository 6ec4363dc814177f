// qv_args_fuzz - qv's argument parsing and bulk input, in-process through
// qv_cli_run: the input is split at zero bytes into up to 16 arguments
// after "qv"; what follows two zero bytes in a row is standard input.
// Every run must end with status 0, 1 (bad lines passed over with
// --keep-going) or 2 (bad input, with one line on standard error) and no sanitizer finding. The calc command reaches
// QVCALC, where an input that drives a 48-bit primitive past its limits
// ends the process with the runtime error status, as the library does: it
// runs in a child process, whose status 200, 205 or 207 is an expected
// outcome (set QV_FUZZ_VERBOSE to see what the child writes to standard
// error). The target works in a temporary directory and turns every '/'
// of an argument into '_', so that files named on the command line are
// made and read only there (so give the corpus directories as absolute
// paths).
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>

#include "fuzz/fuzz_check.h"
#include "tools/qv/cli.h"

namespace {

int run(std::vector<std::string> &args, const std::string &input) {
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string in_copy = input;
    FILE *in = in_copy.empty() ? nullptr : fmemopen(in_copy.data(), in_copy.size(), "r");
    static FILE *out = std::fopen("/dev/null", "w");
    char *err_buf = nullptr;
    size_t err_len = 0;
    FILE *err = open_memstream(&err_buf, &err_len);
    const int status = qv_cli_run(static_cast<int>(args.size()), argv.data(), in, out, err);
    std::fclose(err);
    if (in) std::fclose(in);
    if (status == 2) {
        // One line that names the command.
        QV_FUZZ_CHECK(err_len > 4 && std::strncmp(err_buf, "qv: ", 4) == 0);
        QV_FUZZ_CHECK(err_buf[err_len - 1] == '\n');
        QV_FUZZ_CHECK(std::memchr(err_buf, '\n', err_len - 1) == nullptr);
    }
    std::free(err_buf);
    return status;
}

// Waits for the child. libFuzzer's timeout timer delivers SIGALRM every
// few seconds, which interrupts waitpid; an interrupted wait is retried.
pid_t wait_child(pid_t pid, int *ws) {
    pid_t r;
    do {
        r = waitpid(pid, ws, 0);
    } while (r < 0 && errno == EINTR);
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    char dir[] = "/tmp/qv-args-fuzz-XXXXXX";
    QV_FUZZ_CHECK(mkdtemp(dir) != nullptr);
    QV_FUZZ_CHECK(chdir(dir) == 0);
    setenv("QV_PROFILE", "absent-profile.ini", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<std::string> args{"qv"};
    std::string input;
    size_t i = 0;
    std::string cur;
    while (i < size) {
        const char c = static_cast<char>(data[i++]);
        if (c != '\0') {
            cur += c == '/' ? '_' : c;
            continue;
        }
        if (args.size() < 17) args.push_back(cur);
        cur.clear();
        if (i < size && data[i] == '\0') {
            input.assign(reinterpret_cast<const char *>(data + i + 1), size - i - 1);
            i = size;
            break;
        }
    }
    if (!cur.empty() && args.size() < 17) args.push_back(cur);

    if (args.size() > 1 && args[1] == "calc") {
        std::fflush(nullptr);
        const pid_t pid = fork();
        QV_FUZZ_CHECK(pid >= 0);
        if (pid == 0) {
            // The runtime error's line goes to standard error; keep it (and
            // everything else the child says) quiet unless asked for, as a
            // failing child is caught by its status and rerun by hand.
            if (std::getenv("QV_FUZZ_VERBOSE") == nullptr) {
                const int null = open("/dev/null", O_WRONLY);
                if (null >= 0) dup2(null, 2);
            }
            const int status = run(args, input);
            _exit(status);
        }
        int ws = 0;
        QV_FUZZ_CHECK(wait_child(pid, &ws) == pid);
        QV_FUZZ_CHECK(WIFEXITED(ws));
        const int status = WEXITSTATUS(ws);
        QV_FUZZ_CHECK(status == 0 || status == 1 || status == 2 || status == 200 || status == 205 || status == 207);
        return 0;
    }
    const int status = run(args, input);
    QV_FUZZ_CHECK(status == 0 || status == 1 || status == 2);
    return 0;
}
