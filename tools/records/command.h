// command.h - "qv records": fixed-size binary records to CSV or JSON Lines
// and back.
#ifndef QV_TOOLS_RECORDS_COMMAND_H
#define QV_TOOLS_RECORDS_COMMAND_H

#include "tools/qv/ctx.h"

namespace qv::records {

// The arguments after "records", with ctx.command "records"; returns the
// exit status: 0, 1 when --keep-going met bad records, 2 for bad input or
// the first bad record.
int records_main(cli::Ctx &ctx, cli::Args args);

}  // namespace qv::records

#endif
