// safe_output.h - the output file of a command that reads an input file:
// never the input itself, and replaced whole or not at all.
//
// open() refuses an output that is the same regular file as the input
// (same device and inode once links are followed; the input is a path or,
// for "-", the descriptor of standard input), and also standard output when
// it is redirected to the input. A path that names nothing yet or a regular
// file (directly or through a symbolic link, which stays) is written to a
// fresh temporary beside it, created exclusively and without following a
// link; commit() gives it the mode of the file it replaces and renames it
// over the target. abandon(), the destructor, and SIGINT, SIGTERM or SIGHUP
// during the run remove the temporary, so the target stays as it was. A
// device, a FIFO or a terminal is written straight into, never created,
// truncated, replaced or removed.
#ifndef QV_TOOLS_QV_SAFE_OUTPUT_H
#define QV_TOOLS_QV_SAFE_OUTPUT_H

#include <cstdio>
#include <string>

namespace qv::cli {

class SafeOutput {
public:
    SafeOutput() = default;
    SafeOutput(const SafeOutput &) = delete;
    SafeOutput &operator=(const SafeOutput &) = delete;
    ~SafeOutput() { abandon(); }

    // Opens `path` ("" or "-": `standard_output`) for a run that reads
    // `input` ("-": `standard_input`). False with *error set to a message
    // ("cannot create 'x.csv': Permission denied") when it cannot be used.
    bool open(const std::string &path, const std::string &input, FILE *standard_input, FILE *standard_output,
              std::string *error);

    // Where the run writes; standard output for "" and "-".
    FILE *file() const { return file_; }

    // The output is complete: flushed, and the temporary (if any) renamed
    // over the target with the target's mode. False with *error when that
    // fails; the target is then left as it was.
    bool commit(std::string *error);

    // The run failed: the temporary is removed, the target left as it was.
    void abandon();

private:
    FILE *file_ = nullptr;
    bool owned_ = false;      // file_ is ours to close (not standard output)
    bool temporary_ = false;  // file_ is a temporary in dir_ named temp_
    int dir_ = -1;            // the target's folder
    int mode_ = -1;           // permission bits of the file replaced; -1 for a new one
    std::string base_;        // the target's name in dir_
    std::string temp_;        // the temporary's name in dir_
    std::string path_;        // as the user gave it, for messages
};

}  // namespace qv::cli

#endif
