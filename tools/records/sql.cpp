// sql.cpp - the PostgreSQL load script. The rows come from the record
// engine's typed columns (qv_records_decode): reals as the shortest
// decimal of their exact double, so that a double precision column holds
// the six-byte value exactly; integers in full; day numbers as yyyy-mm-dd;
// texts with COPY's backslash escapes. When a range has bad records, the
// engine's text writer is run over it once more to collect their messages,
// the same ones the CSV and JSON forms give, in the same order.
#include "tools/records/sql.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace qv::records {
namespace {

// Words that PostgreSQL reserves in some position; a name among them is
// quoted (quoting a word that needs none changes nothing).
constexpr std::string_view kKeywords[] = {
    "all", "analyse", "analyze", "and", "any", "array", "as", "asc", "asymmetric", "authorization", "between",
    "bigint", "binary", "bit", "boolean", "both", "case", "cast", "char", "character", "check", "coalesce",
    "collate", "collation", "column", "concurrently", "constraint", "create", "cross", "current_catalog",
    "current_date", "current_role", "current_schema", "current_time", "current_timestamp", "current_user", "dec",
    "decimal", "default", "deferrable", "desc", "distinct", "do", "else", "end", "except", "exists", "extract",
    "false", "fetch", "float", "for", "foreign", "freeze", "from", "full", "grant", "greatest", "group",
    "grouping", "having", "ilike", "in", "initially", "inner", "inout", "int", "integer", "intersect",
    "interval", "into", "is", "isnull", "join", "json", "lateral", "leading", "least", "left", "like", "limit",
    "localtime", "localtimestamp", "national", "natural", "nchar", "none", "normalize", "not", "notnull", "null",
    "nullif", "numeric", "offset", "on", "only", "or", "order", "out", "outer", "overlaps", "overlay", "placing",
    "position", "precision", "primary", "real", "references", "returning", "right", "row", "select",
    "session_user", "setof", "similar", "smallint", "some", "substring", "symmetric", "system_user", "table",
    "tablesample", "then", "time", "timestamp", "to", "trailing", "treat", "trim", "true", "union", "unique",
    "user", "using", "values", "varchar", "variadic", "verbose", "when", "where", "window", "with", "xmlattributes",
    "xmlconcat", "xmlelement", "xmlexists", "xmlforest", "xmlnamespaces", "xmlparse", "xmlpi", "xmlroot",
    "xmlserialize", "xmltable"};

// PostgreSQL cuts longer names to 63 bytes, so two long names with the same beginning would become
// one. The limit counts bytes, not characters.
constexpr std::size_t kIdentifierMax = 63;

// Tells whether a name can stand unquoted. PostgreSQL folds unquoted names to lower case, so a
// capital letter sends the name to the quoted form, just as a space or a leading digit does. The
// keyword search can compare exactly because the loop has already turned away capitals.
bool plain(std::string_view name) {
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return std::find(std::begin(kKeywords), std::end(kKeywords), name) == std::end(kKeywords);
}

// Well-formed UTF-8: no stray continuation byte, no overlong form, no
// surrogate, nothing above U+10FFFF.
bool utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n;
        uint32_t v;
        // n is the number of continuation bytes to come and v the code point so far. C0 and C1
        // could start nothing but overlong forms, and F5 and up lie beyond U+10FFFF, so they are
        // refused along with stray continuation bytes.
        if (c < 0x80) n = 0, v = c;
        else if (c >= 0xC2 && c < 0xE0) n = 1, v = c & 0x1F;
        else if (c >= 0xE0 && c < 0xF0) n = 2, v = c & 0x0F;
        else if (c >= 0xF0 && c < 0xF5) n = 3, v = c & 0x07;
        else return false;
        // The lead byte and its n followers must all be present: a text ending in a lone C3 has 1
        // byte left and n = 1, and is refused before s[i + k] reads past the end.
        if (s.size() - i <= n) return false;
        for (std::size_t k = 1; k <= n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            // Six bits come from each follower: C3 A9 starts with v = 3 and becomes 3 * 64 + 41 =
            // 233, which is U+00E9.
            v = v << 6 | (d & 0x3F);
        }
        // What the lead byte cannot settle is judged from the value: E0 80 80 gives 0, overlong in
        // three bytes, and ED A0 80 gives D800, a surrogate.
        if ((n == 2 && (v < 0x800 || (v >= 0xD800 && v < 0xE000))) || (n == 3 && (v < 0x10000 || v > 0x10FFFF)))
            return false;
        i += n + 1;
    }
    return true;
}

// Copies s without a terminator and returns the place just after it, so that calls chain. It does
// not check for room: sql_range sizes the buffer beforehand from sql_line_bound.
char *put(char *p, std::string_view s) {
    std::memcpy(p, s.data(), s.size());
    return p + s.size();
}

char *put_double(char *p, double d) {
    // These come first because to_chars would write nan and inf, not PostgreSQL's own spellings.
    // For other values to_chars without a format gives the shortest text that reads back as the
    // same double.
    if (std::isnan(d)) return put(p, "NaN");
    if (std::isinf(d)) return put(p, d < 0 ? "-Infinity" : "Infinity");
    return std::to_chars(p, p + 32, d).ptr;
}

char *put_date(char *p, int32_t jd) {
    int16_t day = 0, month = 0, year = 0;
    std::size_t first = 0;
    qv_jd_to_date_array(&jd, 1, &day, &month, &year, &first);
    // The digits are placed by hand to keep the leading zeros: year 987, month 3, day 5 becomes
    // 0987-03-05.
    const int y = year, m = month, d = day;
    *p++ = static_cast<char>('0' + y / 1000 % 10);
    *p++ = static_cast<char>('0' + y / 100 % 10);
    *p++ = static_cast<char>('0' + y / 10 % 10);
    *p++ = static_cast<char>('0' + y % 10);
    *p++ = '-';
    *p++ = static_cast<char>('0' + m / 10);
    *p++ = static_cast<char>('0' + m % 10);
    *p++ = '-';
    *p++ = static_cast<char>('0' + d / 10);
    *p++ = static_cast<char>('0' + d % 10);
    return p;
}

// A text in COPY's text format: backslash, tab, line feed and carriage
// return (and the other control characters COPY names) escaped.
char *put_text(char *p, const char *s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const char c = s[i];
        // An escape turns one byte into two, which is why sql_line_bound counts text bytes double.
        // Doubling the backslash also keeps a text that reads \N apart from the null marker. Bytes
        // of multi-byte UTF-8 characters are all 80 or above, so they match no case and pass
        // unchanged.
        switch (c) {
        case '\\': p = put(p, "\\\\"); break;
        case '\t': p = put(p, "\\t"); break;
        case '\n': p = put(p, "\\n"); break;
        case '\r': p = put(p, "\\r"); break;
        case '\b': p = put(p, "\\b"); break;
        case '\f': p = put(p, "\\f"); break;
        case '\v': p = put(p, "\\v"); break;
        default: *p++ = c;
        }
    }
    return p;
}

// The columns of one thread's ranges, kept between ranges.
struct Columns {
    std::vector<qv_field_info> info;
    std::vector<qv_column> columns;
    std::vector<std::vector<uint64_t>> values;  // 8 bytes a value whatever the kind
    std::vector<std::vector<uint8_t>> valid;
    std::vector<std::vector<uint64_t>> offsets;
    std::vector<std::vector<char>> bytes;
    std::vector<char> scratch;  // the text writer's lines when messages are collected

    // Makes room for count records and points the column descriptors at it; it must run before
    // each decode. Buffers grow but do not shrink, so later ranges of the same size allocate
    // nothing here. The pointers are set anew each time because a resize may move a buffer.
    void prepare(const qv_layout *l, std::size_t count) {
        const std::size_t n = qv_layout_column_count(l);
        if (info.size() != n) {
            info.resize(n);
            for (std::size_t c = 0; c < n; ++c) qv_layout_column(l, c, &info[c]);
            columns.resize(n);
            values.resize(n);
            valid.resize(n);
            offsets.resize(n);
            bytes.resize(n);
        }
        for (std::size_t c = 0; c < n; ++c) {
            qv_column &col = columns[c];
            col = qv_column{};
            valid[c].resize(std::max(valid[c].size(), count));
            col.valid = valid[c].data();
            if (info[c].column == QV_COLUMN_TEXT) {
                // A row's text runs from offsets[row] to offsets[row + 1], so count rows need
                // count + 1 offsets. The extra byte below keeps the buffer from being empty when
                // the texts can hold nothing.
                offsets[c].resize(std::max(offsets[c].size(), count + 1));
                bytes[c].resize(std::max(bytes[c].size(), count * info[c].text_bound + 1));
                col.offsets = offsets[c].data();
                col.bytes = bytes[c].data();
                col.bytes_capacity = bytes[c].size();
            } else {
                // The uint64_t elements are large enough and aligned for each kind that sql_range
                // reads through this pointer, from double down to uint8_t.
                values[c].resize(std::max(values[c].size(), count));
                col.values = values[c].data();
            }
        }
    }
};

// A bad record's message with its place, for putting messages in order.
struct Placed {
    uint64_t record;
    std::size_t column;
    std::string text;
};

// Callback for qv_records_format; context is the vector of Placed to append to. The message is
// copied into a string of its own.
void collect(void *context, const qv_record_error *e) {
    static_cast<std::vector<Placed> *>(context)->push_back({e->record, e->column, e->message});
}

// Whether a text of row `row` holds a zero character, which a PostgreSQL
// text cannot; its column in *column.
bool zero_in_text(const Columns &cols, std::size_t row, std::size_t *column) {
    for (std::size_t c = 0; c < cols.info.size(); ++c) {
        const qv_column &col = cols.columns[c];
        // A null text is passed over, so its bytes cannot make the row bad. The search ends at the
        // first column that holds a zero, and that is the column the message names.
        if (cols.info[c].column != QV_COLUMN_TEXT || !col.valid[row]) continue;
        const uint64_t from = col.offsets[row], to = col.offsets[row + 1];
        if (std::memchr(col.bytes + from, 0, to - from) != nullptr) {
            *column = c;
            return true;
        }
    }
    return false;
}

}  // namespace

// Turns a name into the form written in the script, quoted where plain() says it must be: rate
// stays rate, while Rate and order become "Rate" and "order". On success only *out is written, on
// failure only *error.
bool sql_identifier(std::string_view name, std::string *out, std::string *error) {
    if (name.empty()) return *error = "an empty name", false;
    if (name.size() > kIdentifierMax) return *error = "longer than 63 bytes", false;
    if (name.find('\0') != std::string_view::npos) return *error = "holds a zero byte", false;
    if (!utf8(name)) return *error = "not UTF-8", false;
    if (plain(name)) {
        *out = std::string(name);
        return true;
    }
    out->assign(1, '"');
    for (char c : name) {
        // A quote inside a quoted name is written twice, so a"b becomes "a""b".
        if (c == '"') out->push_back('"');
        out->push_back(c);
    }
    out->push_back('"');
    return true;
}

// PostgreSQL has no unsigned integers, so an unsigned field takes the next type that holds its
// whole range: 65535 is too large for smallint and goes to integer, 4294967295 goes to bigint, and
// 18446744073709551615, with its 20 digits, to numeric(20).
const char *sql_type(const qv_field_info &info) {
    switch (info.type) {
    case QV_FIELD_INT8:
    case QV_FIELD_UINT8:
    case QV_FIELD_INT16: return "smallint";
    case QV_FIELD_UINT16:
    case QV_FIELD_INT32: return "integer";
    case QV_FIELD_UINT32:
    case QV_FIELD_INT64: return "bigint";
    case QV_FIELD_UINT64: return "numeric(20)";
    case QV_FIELD_REAL48:
    case QV_FIELD_FLOAT32:
    case QV_FIELD_FLOAT64: return "double precision";
    case QV_FIELD_BOOL: return "boolean";
    case QV_FIELD_JD:
    case QV_FIELD_DBDATE:
    case QV_FIELD_DATE: return "date";
    case QV_FIELD_STRING:
    case QV_FIELD_CHARS:
    case QV_FIELD_TEXT:
    case QV_FIELD_SKIP: break;
    }
    return "text";
}

// Builds the script's text up to the first row. It ends inside an open transaction with COPY
// waiting for data, so the rows, the end-of-data mark and the COMMIT have to follow it. *out is
// written only when the table and column names have all been accepted.
bool sql_preamble(const qv_layout *l, std::string_view table, std::string *out, std::string *error) {
    std::string name;
    if (!sql_identifier(table, &name, error)) {
        *error = "--table: '" + std::string(table) + "' cannot name a table: " + *error;
        return false;
    }
    // Both statements grow in the same loop, so the COPY list names the columns in the order of
    // the table, which is also the order in which sql_range writes the fields.
    std::string create = "CREATE TABLE " + name + " (\n", copy = "COPY " + name + " (";
    const std::size_t n = qv_layout_column_count(l);
    for (std::size_t c = 0; c < n; ++c) {
        qv_field_info info{};
        qv_layout_column(l, c, &info);
        std::string column;
        if (!sql_identifier(info.name, &column, error)) {
            *error = "column '" + std::string(info.name) + "' cannot name a column: " + *error;
            return false;
        }
        create += "    " + column + " " + sql_type(info) + (c + 1 < n ? ",\n" : "\n");
        copy += column + (c + 1 < n ? ", " : "");
    }
    *out = "SET client_encoding = 'UTF8';\nBEGIN;\n" + create + ");\n" + copy + ") FROM stdin;\n";
    return true;
}

// The most bytes one row can take: 1 for the line feed, then for each column 1 for the tab and
// room for its value. A text may double in size, and its 2 extra bytes leave room for \N; 32
// covers any number, date or boolean. One double and one text of at most 10 bytes give 1 + 33 + 23
// = 57.
std::size_t sql_line_bound(const qv_layout *l) {
    std::size_t bound = 1;
    const std::size_t n = qv_layout_column_count(l);
    for (std::size_t c = 0; c < n; ++c) {
        qv_field_info info{};
        qv_layout_column(l, c, &info);
        bound += 1 + (info.column == QV_COLUMN_TEXT ? 2 * info.text_bound + 2 : 32);
    }
    return bound;
}

// Converts one range in three steps: decode the records into columns, collect the messages of bad
// records, then write the rows while looking for zero characters in texts. It can run on several
// threads at once, so the working columns are kept per thread and the job is only read.
void sql_range(const void *context, Range *r) {
    static thread_local Columns cols;
    const auto *job = static_cast<const SqlJob *>(context);
    const qv_layout *l = job->layout;
    // The results are reset because a pool slot is used again for later ranges. The text buffer
    // keeps its size, and length tells how much of it counts.
    r->messages.clear();
    r->bad = 0;
    r->length = 0;
    cols.prepare(l, r->count);
    const std::size_t bound = sql_line_bound(l);
    if (r->text.size() < r->count * bound + 64) r->text.resize(r->count * bound + 64);
    std::size_t rows = 0, bad = 0;
    qv_data_status s = qv_records_decode(l, r->records.data(), r->count, job->on_error, r->first,
                                         cols.columns.data(), &rows, &bad, nullptr);
    r->stopped = s != QV_DATA_OK;
    std::vector<Placed> placed;
    if (bad != 0 || r->stopped) {
        // The messages of the bad records, as the text writer gives them.
        qv_text_options t{};
        t.on_error = job->on_error;
        t.on_bad = collect;
        t.context = &placed;
        cols.scratch.resize(std::max(cols.scratch.size(), r->count * qv_records_line_bound(l, &t) + 64));
        std::size_t length = 0, counted = 0;
        qv_records_format(l, &t, r->records.data(), r->count, r->first, cols.scratch.data(), cols.scratch.size(),
                          &length, &counted, nullptr);
    }
    // The record of each row: rows follow the records but for those left out.
    std::vector<uint64_t> left_out;
    // A record with several bad fields has several messages but is left out once. Messages arrive
    // in record order, so comparing with the last entry is enough. The list is made before
    // zero-character messages are added, since those records do have a decoded row.
    if (job->on_error == QV_ON_ERROR_SKIP)
        for (const Placed &m : placed)
            if (left_out.empty() || left_out.back() != m.record) left_out.push_back(m.record);
    std::size_t skipped = 0;
    uint64_t record = r->first - 1;
    bool more_messages = false;
    char *p = r->text.data();
    const std::size_t n = cols.info.size();
    for (std::size_t row = 0; row < rows; ++row) {
        // Steps to the next record, then past those with no row. With first = 101 and records 102
        // and 103 left out, row 0 is record 101 and row 1 is record 104.
        ++record;
        while (skipped < left_out.size() && left_out[skipped] == record) ++record, ++skipped;
        std::size_t zero_column = 0;
        bool null_text = false;
        if (zero_in_text(cols, row, &zero_column)) {
            // A bad field under the run's policy, like those the engine finds.
            placed.push_back({record, zero_column,
                              "record " + std::to_string(record) + ": " + cols.info[zero_column].name +
                                  ": a zero character, which a PostgreSQL text cannot hold"});
            more_messages = true;
            // The message just added is kept out of the search, or it would always find itself. A
            // record the engine already counted as bad is not counted twice.
            const bool already_bad = std::any_of(placed.begin(), placed.end() - 1,
                                                 [&](const Placed &m) { return m.record == record; });
            if (!already_bad) ++bad;
            if (job->on_error == QV_ON_ERROR_STOP) {
                // This record ends the range; the engine's stop, if any, came later.
                placed.erase(std::remove_if(placed.begin(), placed.end() - 1,
                                            [&](const Placed &m) { return m.record > record; }),
                             placed.end() - 1);
                // The test for zeros comes before any output for the row, so leaving here, or
                // moving on under skip below, leaves no half-written line.
                r->stopped = true;
                break;
            }
            if (job->on_error == QV_ON_ERROR_SKIP) continue;
            null_text = true;
        }
        for (std::size_t c = 0; c < n; ++c) {
            if (c > 0) *p++ = '\t';
            const qv_column &col = cols.columns[c];
            // The marker goes out unescaped, as COPY expects for a null. In a row with null_text
            // set, each text is searched again, so the texts without a zero keep their values.
            if (!col.valid[row] || (null_text && cols.info[c].column == QV_COLUMN_TEXT &&
                                    std::memchr(col.bytes + col.offsets[row], 0,
                                                col.offsets[row + 1] - col.offsets[row]) != nullptr)) {
                p = put(p, "\\N");
                continue;
            }
            switch (cols.info[c].column) {
            case QV_COLUMN_DOUBLE: p = put_double(p, static_cast<const double *>(col.values)[row]); break;
            case QV_COLUMN_INT64: p = std::to_chars(p, p + 24, static_cast<const int64_t *>(col.values)[row]).ptr; break;
            case QV_COLUMN_UINT64:
                p = std::to_chars(p, p + 24, static_cast<const uint64_t *>(col.values)[row]).ptr;
                break;
            case QV_COLUMN_DAY: p = put_date(p, static_cast<const int32_t *>(col.values)[row]); break;
            case QV_COLUMN_BOOL: *p++ = static_cast<const uint8_t *>(col.values)[row] ? 't' : 'f'; break;
            case QV_COLUMN_TEXT:
                p = put_text(p, col.bytes + col.offsets[row], col.offsets[row + 1] - col.offsets[row]);
                break;
            }
        }
        *p++ = '\n';
    }
    r->length = static_cast<std::size_t>(p - r->text.data());
    r->bad = bad;
    // Zero-character messages were added behind all of the engine's, so they must be sorted into
    // place. The sort is stable, so messages for the same record and column keep their order.
    if (more_messages)
        std::stable_sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) {
            return a.record != b.record ? a.record < b.record : a.column < b.column;
        });
    for (Placed &m : placed) r->messages.push_back(std::move(m.text));
}

}  // namespace qv::records
