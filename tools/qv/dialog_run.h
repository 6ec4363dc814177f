// dialog_run.h - "qv dialog" with a picture or a window: template 100 of
// the progress bar library made into a dialog, with the custom-control
// module QVCTL loaded for the classes it names.
#ifndef QV_TOOLS_QV_DIALOG_RUN_H
#define QV_TOOLS_QV_DIALOG_RUN_H

#include <string>

#include "tools/qv/ctx.h"

namespace qv::cli {

struct DialogRun {
    std::string png;        // --png FILE ("-": standard output)
    bool show = false;      // --show
    bool window = false;    // --window
    double exit_after = 0;  // --exit-after SECONDS, 0 for none
};

// Draws or runs the dialog as the options say; the exit status.
int run_dialog(Ctx &ctx, const DialogRun &run);

}  // namespace qv::cli

#endif
