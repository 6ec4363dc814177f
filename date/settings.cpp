// settings.cpp - the library's one set of date settings, the plan of its
// date text and the format text they came from: those of the default
// format until the load-time read replaces them.
#include "date/settings.h"

#include "date/text_plan.h"

#include <cstring>

namespace qv::date {

namespace {
constexpr FormatText default_format_text() {
    FormatText t{};
    for (unsigned i = 0; kDefaultFormat[i] != '\0'; ++i)
        t.c[i] = kDefaultFormat[i];
    return t;
}
}  // namespace

date_settings g_library_settings = default_settings;

TextPlan g_library_text_plan = text_plan(default_settings);

FormatText library_format = default_format_text();

void load_settings(const char *format) {
    std::strncpy(library_format.c, format, kProfileBufferSize - 1);
    library_format.c[kProfileBufferSize - 1] = '\0';
    g_library_settings = settings_from_format(format);
    g_library_text_plan = text_plan(g_library_settings);
}

}  // namespace qv::date
