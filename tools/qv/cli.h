// cli.h - the qv command as a function that runs in the caller's process.
//
// qv_cli_run takes the command line and three streams and returns the exit
// status: 0 on success, 2 for bad input (one line on `err`). Output goes
// only to `out` and `err`, bulk input is read only from `in`. A runtime
// error inside a qvcalc function ends the process, as the library does.
// `out` and `err` must be open streams; `in` may be NULL (bulk input then
// is refused as bad input).
#ifndef QV_TOOLS_QV_CLI_H
#define QV_TOOLS_QV_CLI_H

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

int qv_cli_run(int argc, char **argv, FILE *in, FILE *out, FILE *err);

// qv_cli_run on stdin, stdout and stderr.
int qv_main(int argc, char **argv);

#ifdef __cplusplus
}
#endif

#endif
