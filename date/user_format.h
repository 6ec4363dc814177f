// user_format.h - the read of the user's short-date format from the
// profile: the one read path of the date library's load-time entry and of
// the data library's settings of the user.
//
// It asks the platform's profile service for the key and section of
// choices.h with the default format, into a zero-filled buffer of
// kProfileBufferSize bytes under the limit kProfileValueLimit, so the
// settings scan never meets stale bytes and the value is zero-terminated.
#ifndef QV_DATE_USER_FORMAT_H
#define QV_DATE_USER_FORMAT_H

#include "date/choices.h"
#include "date/settings.h"
#include "qv/qvplatform.h"

namespace qv::date {

inline FormatText read_user_format() {
    FormatText t{};
    GetProfileString(kProfileSection, kProfileKey, kDefaultFormat, t.c, kProfileValueLimit);
    return t;
}

}  // namespace qv::date

#endif
