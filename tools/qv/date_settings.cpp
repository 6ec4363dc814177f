// date_settings.cpp - the settings that the loaded date library uses, as
// the library itself reports them (qv_date_settings_query): the format
// text its load-time read found, the order and the separator derived from
// it. The source line names the profile file when it holds the key. That
// is the one thing the library's read cannot tell (the profile's value
// may equal the default), so the file is asked once whether it has the
// key, with a line break as the default: no profile value can be one,
// since a value ends at the end of its line.
#include "tools/qv/date_settings.h"

#include <cstring>
#include <qv/qvplatform.h>

#include "date/choices.h"
#include "date/settings_query.h"

namespace qv::cli {

void write_date_settings(Out &out) {
    qv_date_settings_in_force in_force;
    qv_date_settings_query(&in_force);
    const int order = in_force.order <= 2 ? in_force.order : 0;  // any other value reads as 0
    static const char *const kOrder[] = {"month day year", "day month year", "year month day"};

    char probe[2];
    GetProfileString(qv::date::kProfileSection, qv::date::kProfileKey, "\n", probe, sizeof probe);
    const bool from_profile = probe[0] != '\n';
    char path[1024], reason[256];
    qv_profile_source(path, sizeof path, reason, sizeof reason);

    out.str("sShortDate: \"");
    out.escaped(in_force.format);
    out.str("\"\norder: ");
    out.num(order);
    out.str(" (");
    out.str(kOrder[order]);
    out.str(")\nseparator: '");
    out.escaped(std::string_view(&in_force.separator, 1));
    out.str("'\nsource: ");
    if (from_profile) {
        out.str(path);
    } else {
        out.str("built-in default (");
        out.str(path);
        if (*path != '\0') out.put(' ');
        out.str(*reason != '\0' ? reason : "has no sShortDate in [intl]");
        out.put(')');
    }
    out.nl();
}

}  // namespace qv::cli
