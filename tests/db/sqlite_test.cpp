// sqlite_test.cpp - the SQLite extension libqvsqlite loaded into a
// connection (sqlite3_load_extension, as `.load` does): its scalar
// functions against the C libraries over the shared tables of cases, and
// the virtual table qv_records over the demo file against `qv records`,
// with typed columns, NULL for no date, the options and the error
// policies.
#include <qv/qvcalc.h>
#include <qv/qvdata.h>
#include <qv/qvdate.h>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "tests/db/cases.h"

namespace {

namespace cases = qv::test::cases;

// An unset value alone does not tell NULL from a failure; error does.
struct Result {
    std::optional<std::string> value;  // the first column of the first row (nullopt: NULL or none)
    std::string error;                 // the error message, "" on success
};

class Sqlite {
public:
    // Each test gets its own database in memory. Loading extensions is off by default in SQLite
    // and has to be enabled before the load call. Freeing the message is harmless when there is
    // none.
    Sqlite() {
        sqlite3_open(":memory:", &db_);
        sqlite3_enable_load_extension(db_, 1);
        char *error = nullptr;
        if (sqlite3_load_extension(db_, QV_SQLITE_EXTENSION, nullptr, &error) != SQLITE_OK)
            ADD_FAILURE() << "load: " << (error ? error : "?");
        sqlite3_free(error);
    }
    // The close succeeds only when no statement is left open, so run() and rows() finalize theirs
    // before they return.
    ~Sqlite() { sqlite3_close(db_); }

    // Runs one statement and keeps the first column of its first row. Errors from preparing and
    // from stepping end up in the same field, so a caller need not know at which stage a statement
    // failed.
    Result run(const std::string &sql) {
        Result result;
        sqlite3_stmt *stmt = nullptr;
        int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(stmt);
            // The type is asked before the text, because reading the text may convert the value.
            // The text belongs to the statement and is copied before the next step invalidates it.
            if (rc == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL)
                result.value = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
            // Goes on to the end so that an error in a later row is reported too.
            while (rc == SQLITE_ROW)
                rc = sqlite3_step(stmt);
        }
        // Taken before the statement is finalized, while the connection still holds this error's
        // message.
        if (rc != SQLITE_DONE && rc != SQLITE_OK) result.error = sqlite3_errmsg(db_);
        sqlite3_finalize(stmt);
        return result;
    }
    std::optional<std::string> value(const std::string &sql) {
        Result r = run(sql);
        EXPECT_EQ(r.error, "") << sql;
        return r.value;
    }
    // Joins the first column of the rows with line feeds, NULL as the word NULL. The loop ends at
    // the first step that gives no row, so callers compare the whole text.
    std::string rows(const std::string &sql) {
        std::string out;
        sqlite3_stmt *stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
        for (int n = 0; sqlite3_step(stmt) == SQLITE_ROW; ++n) {
            const unsigned char *t = sqlite3_column_text(stmt, 0);
            out += (n ? "\n" : "") + std::string(t ? reinterpret_cast<const char *>(t) : "NULL");
        }
        sqlite3_finalize(stmt);
        return out;
    }

private:
    sqlite3 *db_ = nullptr;
};

// SQLite's BLOB literal: 1.0 is x'810000000000'.
std::string blob(const qv_real48 &x) { return "x'" + cases::hex_of(x) + "'"; }

TEST(SqliteFunctions, Real48MatchTheLibrary) {
    Sqlite db;
    for (const char *hex : cases::kReal48Patterns) {
        qv_real48 x = cases::real48_of_hex(hex);
        double v = 0;
        qv_real48_to_double(x, &v);
        // The comparison happens inside SQL and gives 1 when equal. SQLite's text of a real can be
        // rounded to fewer digits than a double needs, so comparing texts would be weaker; the
        // literal with 17 digits carries the full value.
        EXPECT_EQ(db.value("SELECT qv_real48_to_float8(" + blob(x) + ") = " + [&] {
            char t[40];
            std::snprintf(t, sizeof t, "%.17g", v);
            return std::string(t);
        }()),
                  "1")
            << hex;
        char shortest[QV_REAL48_SHORTEST_SIZE];
        qv_real48_format(x, QV_REAL48_SHORTEST, 0, shortest, sizeof shortest, nullptr);
        EXPECT_EQ(db.value("SELECT qv_real48_format(" + blob(x) + ")"), shortest) << hex;
        // The exact decimal reads back as the same six bytes (a normal value) or as zero.
        qv_real48_kind kind;
        // The kind decides what the round trip can keep: a value that is not normal has a decimal
        // of zero, and its remaining bits cannot come back.
        qv_real48_classify(x, &kind);
        EXPECT_EQ(db.value("SELECT lower(hex(qv_real48_parse(qv_real48_to_numeric(" + blob(x) + "))))"),
                  kind == QV_REAL48_NORMAL ? hex : "000000000000")
            << hex;
    }
    for (const char *t : cases::kDecimalTexts) {
        qv_real48 expected;
        qv_data_status status = qv_real48_parse(t, std::strlen(t), &expected);
        Result got = db.run(std::string("SELECT lower(hex(qv_real48_parse('") + t + "')))");
        // SQLite errors carry no SQLSTATE, so a failure is recognised by the function's name in
        // the message.
        if (QV_DATA_FAILED(status)) {
            EXPECT_NE(got.error.find("qv_real48_parse"), std::string::npos) << t;
        } else {
            EXPECT_EQ(got.value, cases::hex_of(expected)) << t;
        }
    }
    // Lengths of 0, 1 and 7 bytes, none of them 6.
    for (const char *bad : {"x''", "x'81'", "x'81000000000000'"}) {
        Result got = db.run(std::string("SELECT qv_real48_to_float8(") + bad + ")");
        EXPECT_NE(got.error.find("qv_real48_to_float8: a six-byte real is a BLOB of 6 bytes"), std::string::npos)
            << bad << ": " << got.error;
    }
    // This text has six bytes as well, so the length alone is not enough: the argument must be a
    // BLOB.
    EXPECT_NE(db.run("SELECT qv_real48_format('abcdef')").error.find("not a value of another type"),
              std::string::npos);
    EXPECT_EQ(db.value("SELECT qv_real48_to_float8(NULL)"), std::nullopt);
    // The exponent byte 81 stands for 2^0, and the top bit of the last byte is the minus sign.
    EXPECT_EQ(db.value("SELECT lower(hex(qv_real48_from_float8(-1.0)))"), "810000000080");
    // Far above the type's limit of about 1.7e38; it must be an error and not a clipped value.
    EXPECT_NE(db.run("SELECT qv_real48_from_float8(1e300)").error, "");
}

// Every day number of the calendar: the ISO date SQLite's own calendar
// gives it, and back.
TEST(SqliteFunctions, DatesMatchTheLibrary) {
    Sqlite db;
    // Seed and recursion of the query below in one piece. The condition n < last still produces
    // the last day itself, from the row before it.
    std::string range = std::to_string(FIRSTJD()) + " UNION ALL SELECT n + 1 FROM j WHERE n < " +
                        std::to_string(LASTJD());
    // SQLite's date() takes a number as a Julian day, and a whole number is noon, so it falls
    // within the right date. IS NOT treats NULL as a value; <> would let a NULL result pass
    // uncounted.
    EXPECT_EQ(db.value("WITH RECURSIVE j(n) AS (SELECT " + range +
                       ") SELECT count(*) FROM j WHERE qv_jd_date(n) IS NOT date(n) OR qv_date_jd(qv_jd_date(n)) IS "
                       "NOT n"),
              "0");
    for (int32_t jd : {FIRSTJD() - 1, LASTJD() + 1, 0, -5})
        EXPECT_EQ(db.value("SELECT qv_jd_date(" + std::to_string(jd) + ")"), std::nullopt) << jd;
    // Dates are plain text in SQLite, so the function has to check the form itself: days outside
    // the calendar, a 29 February in a common year, missing leading zeros and another order all
    // give NULL and no error.
    for (const char *text : {"1581-12-31", "2400-01-01", "1995-02-29", "1995-3-5", "05.03.1995", ""})
        EXPECT_EQ(db.value(std::string("SELECT qv_date_jd('") + text + "')"), std::nullopt) << text;
    for (const char *format : cases::kDateFormats)
        for (const char *t : cases::kTypedDates)
            EXPECT_EQ(db.value(std::string("SELECT qv_makejds('") + t + "', '" + format + "')"),
                      std::to_string(cases::makejds_under(t, format)))
                << t << " under " << format;
    // Without a format the order is day, month, year, and the year 95 is read as 1995.
    EXPECT_EQ(db.value("SELECT qv_makejds('5.3.95')"), "2449782");
    // The precision of %c repeats the character, here 256 times, one more than a text may have.
    EXPECT_NE(db.run("SELECT qv_makejds(printf('%.256c', '1'))").error.find("at most 255 bytes"), std::string::npos);
    for (const char *t : cases::kDbTexts) {
        int32_t jd = cases::dbtext_jd(t);
        // SQLite's qv_dbdate result is turned back by qv_date_jd; where there is no date, NULL
        // passes through both.
        auto got = db.value(std::string("SELECT qv_date_jd(qv_dbdate('") + t + "'))");
        EXPECT_EQ(got, jd ? std::optional<std::string>(std::to_string(jd)) : std::nullopt) << t;
    }
}

TEST(SqliteFunctions, MathMatchesTheLibrary) {
    Sqlite db;
    for (const cases::MathCase &c : cases::kMath) {
        if (std::strcmp(c.function, "qv_log") == 0 && c.x != c.x) continue;  // SQLite has no NaN literal
        cases::MathExpected e = cases::expect_math(c);
        std::string sql = "SELECT " + cases::call_sql(c, "REAL");
        Result got = db.run(sql);
        if (e.kind == cases::MathExpected::kValue) {
            EXPECT_EQ(got.error, "") << sql;
            // Asks SQL for the equality, as with the six-byte reals, since the printed value may
            // be rounded; the statement therefore runs a second time.
            EXPECT_EQ(db.value(sql + " = " + [&] {
                char t[40];
                std::snprintf(t, sizeof t, "%.17g", e.value);
                return std::string(t);
            }()),
                      "1")
                << sql << " gave " << got.value.value_or("NULL");
        } else {
            // The message starts its explanation after the function's name and a colon. A runtime
            // error must also show its number, which the domain errors are not asked for.
            EXPECT_NE(got.error.find(std::string(c.function) + ": "), std::string::npos) << sql << ": " << got.error;
            if (e.kind == cases::MathExpected::kRuntime) {
                EXPECT_NE(got.error.find("runtime error " + std::to_string(e.runtime)), std::string::npos)
                    << got.error;
            }
            // SQLite prints a real with its decimal point, so the text is 3.0 where PostgreSQL
            // gives 3.
            EXPECT_EQ(db.value("SELECT qv_log(1000)"), "3.0") << "after " << sql;
        }
    }
}

const std::string &kLayout = cases::kDemoLayout;
using cases::demo_bytes;

// mkstemp replaces the X characters in place, so the path has to be a writable array, and it
// creates the file under a new name. A short write aborts, as no test could use the file. The
// caller removes it with unlink.
std::string temp_file(const std::string &bytes) {
    char path[] = "/tmp/qv-sqlite-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    close(fd);
    return path;
}

// The options are appended as they are, so a caller starts them with a comma. Path and layout
// stand in single quotes and must not contain any.
std::string create(const std::string &name, const std::string &path, const std::string &options = "") {
    return "CREATE VIRTUAL TABLE " + name + " USING qv_records(filename='" + path + "', layout='" + kLayout + "'" +
           options + ")";
}

TEST(SqliteRecords, DemoFileMatchesQvRecords) {
    Sqlite db;
    db.value(create("accounts", QV_DEMO_FILE));
    std::string csv = cases::qv_records_csv(kLayout, QV_DEMO_FILE);
    ASSERT_NE(csv, "");
    std::string want;
    // Skips the header line and turns the CSV's CRLF ends into single line feeds between rows, the
    // form rows() returns. From "h\r\nA\r\nB\r\n" it starts at 3, takes A, continues at 6, takes B
    // and stops at 9, giving "A\nB". The last record needs its CRLF too.
    for (size_t at = csv.find('\n') + 1; at < csv.size();) {
        size_t end = csv.find("\r\n", at);
        want += (want.empty() ? "" : "\n") + csv.substr(at, end - at);
        at = end + 2;
    }
    // Rebuilds the CSV line in SQL. A NULL date would make the whole concatenation NULL, hence
    // ifnull; the reals go back through the six-byte type, so that they print in its shortest form
    // and not as long doubles.
    EXPECT_EQ(db.rows("SELECT ifnull(opened, '') || ',' || qv_real48_format(qv_real48_from_float8(principal)) || ','"
                      " || qv_real48_format(qv_real48_from_float8(rate)) || ',' || term || ',' || name FROM accounts"),
              want);
    // DISTINCT leaves a single entry only if the rows agree in their types; one NULL date would
    // add a second entry.
    EXPECT_EQ(db.value("SELECT group_concat(DISTINCT typeof(opened) || typeof(principal) || typeof(rate) ||"
                       " typeof(term) || typeof(name)) FROM accounts"),
              "textrealrealintegertext");
    // Row ids are the record numbers and start at 1.
    EXPECT_EQ(db.value("SELECT max(rowid) FROM accounts"), "12");
}

// A file with an 8-byte header; record 3 has an invalid date, record 5
// blanks (no date); 5 bytes of a partial record at its end.
TEST(SqliteRecords, NoDatePoliciesOffsetCountAndOptions) {
    Sqlite db;
    std::string bytes = demo_bytes();
    // Records are 32 bytes with the date in the first 8, so record 3 starts at byte 64 and record
    // 5 at byte 128. The 31st of February has the right form but is no date.
    bytes.replace(2 * 32, 8, "19820231");
    bytes.replace(4 * 32, 8, "        ");
    std::string path = temp_file("HEADER!!" + bytes + "12345");
    // Skipping drops record 3, leaving 11 rows, of which record 5 has no date: 11 10. Under null
    // record 3 stays as a row without a date: 12 10. With count=2 reading ends before the bad date
    // and the partial record, so neither needs an option.
    const struct {
        const char *options;
        const char *result;  // count(*) count(opened), or the error's text
    } table[] = {
        {", offset=8, on_error=skip, ignore_partial=1", "11 10"},
        {", offset=8, on_error=null, ignore_partial=true", "12 10"},
        {", offset=8, count=2", "2 2"},
        {", offset=8, ignore_partial=1", "record 3: opened: '19820231' is not a valid date"},
        {", offset=8, on_error=skip", "ends in a partial record of 5 bytes (records of 32 bytes)"},
        {", offset=9999", "offset 9999 is beyond the end"},
        {", on_error=maybe", "bad value 'maybe' for option on_error"},
        {", colour=red", "unknown option 'colour'"},
        {", layout='a:int16,\nb:real47'", "layout, line 2 column"},
    };
    // Tables that were created stay in the database, so each case needs a new name.
    int n = 0;
    for (const auto &c : table) {
        std::string name = "t" + std::to_string(n++);
        Result made = db.run(create(name, path, c.options));
        // Bad options fail when the table is created, bad data may fail only when it is read.
        // Passing on the first error lets one column of the table hold both.
        Result got = made.error.empty() ? db.run("SELECT count(*) || ' ' || count(opened) FROM " + name) : made;
        if (got.error.empty())
            EXPECT_EQ(got.value, c.result) << c.options;
        else
            EXPECT_NE(got.error.find(c.result), std::string::npos) << c.options << ": " << got.error;
    }
    db.value(create("nulls", path, ", offset=8, on_error=null, ignore_partial=1"));
    // Row ids keep the position in the file, and the names keep their padding blanks.
    EXPECT_EQ(db.rows("SELECT rowid || ' ' || name FROM nulls WHERE opened IS NULL"), "3 Classen   \n5 Eriksen   ");
    EXPECT_NE(db.run("CREATE VIRTUAL TABLE nofile USING qv_records(layout='a:int8')").error.find("filename and layout"),
              std::string::npos);
    unlink(path.c_str());
}

// Records of 1 MiB: a chunk holds only a few of them, and every record is
// read once, in order.
TEST(SqliteRecords, LargeRecordsInSmallChunks) {
    Sqlite db;
    // Nine such records make a file of 9 MiB.
    const size_t size = 1 << 20;
    std::string bytes;
    for (int32_t i = 1; i <= 9; ++i) {
        std::string record(size, '\0');
        // The number fills the first 4 bytes, and the text starts 8 bytes before the end. The zero
        // bytes after "tail" do not appear in the column's value.
        std::memcpy(&record[0], &i, 4);
        std::memcpy(&record[size - 8], "tail", 4);
        bytes += record;
    }
    std::string path = temp_file(bytes);
    // The fields must add up to the record's size: 4 + 1048564 + 8 = 1048576. A wrong skip would
    // shift every record after the first.
    db.value("CREATE VIRTUAL TABLE large USING qv_records(filename='" + path + "', layout='n:int32, skip[" +
             std::to_string(size - 12) + "], t:chars[8]')");
    // The row id comes from the reader and n from the data, so a record lost, repeated or out of
    // order makes the two differ.
    EXPECT_EQ(db.rows("SELECT rowid || ' ' || n || ' ' || t FROM large"),
              "1 1 tail\n2 2 tail\n3 3 tail\n4 4 tail\n5 5 tail\n6 6 tail\n7 7 tail\n8 8 tail\n9 9 tail");
    unlink(path.c_str());
}

// The record options that the layout takes: the date order of date[N]
// fields and the code page of texts.
TEST(SqliteRecords, DateFormatAndEncoding) {
    Sqlite db;
    // One file serves all the cases; only the options change how its bytes are read.
    std::string path = temp_file(cases::kTypedRecord);
    int n = 0;
    for (const auto &c : cases::kTyped) {
        std::string name = "typed" + std::to_string(n++);
        std::string options = std::string(", date_format='") + c.date_format + "'";
        // A case without an encoding leaves the option out, so it tests the default code page.
        if (c.encoding) options += std::string(", encoding=") + c.encoding;
        db.value("CREATE VIRTUAL TABLE " + name + " USING qv_records(filename='" + path + "', layout='" +
                 cases::kTypedLayout + "'" + options + ")");
        // A date that could not be read would make the concatenation NULL, so the expected row
        // covers both fields at once.
        EXPECT_EQ(db.value("SELECT d || ' ' || t FROM " + name), c.row) << options;
    }
    unlink(path.c_str());
}

}  // namespace
