// command.h - "qv records": fixed-size binary records to CSV or JSON Lines
// and back.
#ifndef QV_TOOLS_RECORDS_COMMAND_H
#define QV_TOOLS_RECORDS_COMMAND_H

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace qv::records {

// The operands after "records"; returns the exit status: 0, 1 when
// --keep-going met bad records, 2 for bad input or the first bad record.
int records_main(const std::string_view *args, std::size_t count, FILE *in, FILE *out, FILE *err);

}  // namespace qv::records

#endif
