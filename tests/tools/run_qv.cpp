// run_qv.cpp - fork and exec with the child's streams on temporary files,
// so that no pipe can fill and block either side.
#include "run_qv.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace qv::test {
namespace {

// run_program writes the input to a file, lets the child run to its end on files of its own, then
// reads the outputs back and deletes them. All runs of a process share one directory, and a serial
// number keeps their file names apart. run_qv is the same path with the program fixed.
std::string slurp(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void spit(const std::string &path, const std::string &text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
}

}  // namespace

std::string temp_dir() {
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char tmpl[] = "/tmp/qv-tools-test-XXXXXX";
    const char *d = mkdtemp(tmpl);
    return d ? d : "/tmp";
}

Run run_program(const std::string &program, const std::vector<std::string> &args,
                const std::string &input, const std::string &profile_text) {
    static const std::string dir = temp_dir();
    static int serial = 0;
    std::string base = dir + "/run" + std::to_string(++serial);
    std::string in = base + ".in", out = base + ".out", err = base + ".err";
    std::string profile = base + ".ini";
    spit(in, input);
    if (!profile_text.empty()) spit(profile, profile_text);

    pid_t pid = fork();
    if (pid == 0) {
        int fi = open(in.c_str(), O_RDONLY);
        int fo = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int fe = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The child leaves through _exit so that it neither runs the test process's exit handlers
        // nor flushes its copied stdio buffers. A caller sees status 127 when a stream cannot be
        // opened or execv fails.
        if (fi < 0 || fo < 0 || fe < 0) _exit(127);
        dup2(fi, 0);
        dup2(fo, 1);
        dup2(fe, 2);
        // Set after the fork, so the test's own environment stays as it was.
        setenv("QV_PROFILE", profile.c_str(), 1);
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(program.c_str()));
        for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    Run r;
    int st = 0;
    waitpid(pid, &st, 0);
    if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
    if (WIFSIGNALED(st)) r.signal = WTERMSIG(st);
    r.out = slurp(out);
    r.err = slurp(err);
    // Without a profile text there is no .ini file; that remove fails harmlessly and its result is
    // ignored.
    for (const std::string &f : {in, out, err, profile}) std::remove(f.c_str());
    return r;
}

Run run_qv(const std::vector<std::string> &args, const std::string &input,
           const std::string &profile_text) {
    return run_program(QV_PROGRAM, args, input, profile_text);
}

}  // namespace qv::test
