// settings.cpp - the library's one set of date settings, those of the
// default format until the load-time read replaces them.
#include "date/settings.h"

namespace qv::date {

date_settings library_settings = default_settings;

}  // namespace qv::date
