// date_settings.h - the short-date settings that the loaded date library
// uses, as a person reads them.
#ifndef QV_TOOLS_QV_DATE_SETTINGS_H
#define QV_TOOLS_QV_DATE_SETTINGS_H

#include "tools/qv/out.h"

namespace qv::cli {

// Four lines: the profile value, the order, the separator (visible even
// when it is the zero character) and where the value came from.
void write_date_settings(Out &out);

}  // namespace qv::cli

#endif
