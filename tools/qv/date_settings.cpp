// date_settings.cpp - the library's order and separator, read back from
// what it writes: the text of 1 February 3000 shows which field comes
// first ("01" day, "02" month, "3000" year) and the character after it.
// The source is the profile file when it holds the key, found by asking
// the profile service twice with two different defaults.
#include "tools/qv/date_settings.h"

#include <cstring>
#include <qv/qvdate.h>
#include <qv/qvplatform.h>

namespace qv::cli {

void write_date_settings(Out &out) {
    qv_short_string probe = MAKEDATESTRING(1, 2, 3000);
    std::string_view t(probe.text, probe.len);
    int order = 1;
    char separator = '\0';
    if (t.starts_with("3000")) {
        order = 2;
        if (t.size() > 4) separator = t[4];
    } else {
        order = t.starts_with("02") ? 0 : 1;
        if (t.size() > 2) separator = t[2];
    }
    static const char *const kOrder[] = {"month day year", "day month year", "year month day"};

    char value[202], other[202];
    GetProfileString("intl", "sShortDate", "\x01", value, 200);
    GetProfileString("intl", "sShortDate", "\x02", other, 200);
    bool from_profile = std::strcmp(value, "\x01") != 0 || std::strcmp(other, "\x02") != 0;
    char path[1024];
    int readable = qv_profile_path(path, sizeof path);

    out.str("sShortDate: ");
    if (from_profile) {
        out.put('"');
        out.escaped(value);
        out.put('"');
    } else {
        out.str("\"dd.mm.yyyy\"");
    }
    out.str("\norder: ");
    out.num(order);
    out.str(" (");
    out.str(kOrder[order]);
    out.str(")\nseparator: '");
    out.escaped(std::string_view(&separator, 1));
    out.str("'\nsource: ");
    if (from_profile) {
        out.str(path);
    } else {
        out.str("built-in default (");
        out.str(path);
        out.str(readable ? " has no sShortDate in [intl])" : " not found)");
    }
    out.nl();
}

}  // namespace qv::cli
