// sql.h - records as a PostgreSQL load script: a CREATE TABLE with the
// columns' types, then COPY ... FROM stdin in COPY's text format, in one
// transaction, so that psql loads it as it stands and a run that stopped
// loads nothing.
#ifndef QV_TOOLS_RECORDS_SQL_H
#define QV_TOOLS_RECORDS_SQL_H

#include <cstddef>
#include <string>
#include <string_view>

#include <qv/qvdata.h>

#include "tools/records/ranges.h"

namespace qv::records {

// `name` as an SQL identifier: as it is when it is a plain one (lower-case
// ASCII letters, digits and '_', not starting with a digit, no key word),
// else in double quotes with each '"' doubled. False, with the reason in
// *error, for a name that no identifier can be: empty, longer than 63
// bytes (the server would cut it), holding a zero byte or not UTF-8.
bool sql_identifier(std::string_view name, std::string *out, std::string *error);

// The SQL type of a column: double precision, smallint, integer, bigint,
// numeric(20), date, boolean or text.
const char *sql_type(const qv_field_info &info);

// What comes before the rows: the CREATE TABLE and the COPY line; false
// with the reason for a table or column name that cannot be one.
bool sql_preamble(const qv_layout *layout, std::string_view table, std::string *out, std::string *error);
// What comes after them.
inline constexpr std::string_view kSqlTrailer = "\\.\nCOMMIT;\n";

// Bytes that one record's row can take at most.
std::size_t sql_line_bound(const qv_layout *layout);

// The context of sql_range.
struct SqlJob {
    const qv_layout *layout;
    qv_on_error on_error;
};

// A ConvertRange: the range's records as COPY rows (tab between fields,
// \N for null and for no date, backslash escapes in texts), the bad
// records under the policy with the messages of the CSV and JSON forms.
void sql_range(const void *context, Range *range);

}  // namespace qv::records

#endif
