// record_file.h - decoding the six-byte reals of a binary file.
#ifndef QV_TOOLS_QV_RECORD_FILE_H
#define QV_TOOLS_QV_RECORD_FILE_H

#include "tools/qv/ctx.h"

namespace qv::cli {

struct RecordFileOptions {
    std::string_view path;  // "-" for standard input
    long long offset = 0;   // of the first record
    long long stride = 6;   // from one record to the next
    long long count = -1;   // records to read; -1 for all
};

// One decimal line per whole six-byte record; returns the exit status.
int decode_record_file(Ctx &ctx, const RecordFileOptions &options);

}  // namespace qv::cli

#endif
