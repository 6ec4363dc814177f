// run_qv.h - runs a program of the build as a child process, with its
// standard input from a given text, its outputs captured and QV_PROFILE
// set to a file of the test's own (or to one that does not exist).
#ifndef QV_TESTS_TOOLS_RUN_QV_H
#define QV_TESTS_TOOLS_RUN_QV_H

#include <string>
#include <vector>

namespace qv::test {

struct Run {
    int status = -1;  // exit status; -1 when the child ended by a signal
    int signal = 0;   // the signal that ended it, if one did
    std::string out, err;
};

// Runs `program` with args; profile_text empty: no profile file.
Run run_program(const std::string &program, const std::vector<std::string> &args,
                const std::string &input = "", const std::string &profile_text = "");

// The qv program of this build.
Run run_qv(const std::vector<std::string> &args, const std::string &input = "",
           const std::string &profile_text = "");

// A fresh directory for the test's files.
std::string temp_dir();

}  // namespace qv::test

#endif
