// pg_fdw_test.cpp - the foreign-data wrapper qv_fdw through a real server:
// the demo file as a foreign table, value for value as `qv records` writes
// it; tables made by IMPORT FOREIGN SCHEMA; column lists and options that
// do not match refused with the field or option named; the error policies,
// file headers, counts and partial records; the privilege the file option
// needs; EXPLAIN; and a parallel scan that reads every record once.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/db/cases.h"
#include "tests/db/pg_session.h"

namespace {

namespace cases = qv::test::cases;

const std::string &kLayout = cases::kDemoLayout;
using cases::demo_bytes;

// Writes a data file into the server's files folder, readable by the server.
std::string write_file(const qv::test::PgSession &db, const std::string &name, const std::string &bytes) {
    std::string path = db.files() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    chmod(path.c_str(), 0644);
    return path;
}

std::string table_sql(const std::string &name, const std::string &columns, const std::string &path,
                      const std::string &options = "") {
    return "CREATE FOREIGN TABLE " + name + " (" + columns + ") SERVER files OPTIONS (filename '" + path +
           "', layout '" + kLayout + "'" + options + ")";
}

const char *kColumns = "opened date, principal float8, rate numeric, term int4, name text";

void make_server(qv::test::PgSession &db) {
    db.run("CREATE SERVER files FOREIGN DATA WRAPPER qv_fdw");  // once for all tests; may exist
}

std::vector<std::vector<std::string>> csv_rows(const std::string &text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> fields;
        std::string field;
        std::istringstream cells(line);
        while (std::getline(cells, field, ','))
            fields.push_back(field);
        if (!line.empty() && line.back() == ',') fields.push_back("");
        rows.push_back(fields);
    }
    return rows;
}

TEST(PgFdw, DemoFileMatchesQvRecordsValueForValue) {
    QV_PG_SESSION(db);
    make_server(db);
    std::string path = write_file(db, "demo_values.dat", demo_bytes());
    db.exec("DROP FOREIGN TABLE IF EXISTS demo_values");
    db.exec(table_sql("demo_values", kColumns, path));

    std::string csv = cases::qv_records_csv(kLayout, QV_DEMO_FILE);
    ASSERT_NE(csv, "");
    ASSERT_EQ(csv.find('"'), std::string::npos) << "the comparison splits plain CSV only";
    auto expected = csv_rows(csv);
    ASSERT_EQ(expected.size(), 13u);
    EXPECT_EQ(expected[0], (std::vector<std::string>{"opened", "principal", "rate", "term", "name"}));

    // Reals as the six-byte real's shortest text; rate as numeric is the exact value.
    std::string got = db.rows(
        "SELECT concat_ws(',', coalesce(opened::text, ''), qv_real48_format(qv_real48_from_float8(principal)),"
        " qv_real48_format(qv_real48_from_float8(rate::float8)), term, name) FROM demo_values");
    std::string want;
    for (size_t r = 1; r < expected.size(); ++r) {
        std::string line;
        for (size_t c = 0; c < expected[r].size(); ++c)
            line += (c ? "," : "") + expected[r][c];
        want += (r > 1 ? "\n" : "") + line;
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(db.value("SELECT count(*) FROM demo_values WHERE rate <> qv_real48_to_numeric(qv_real48_from_float8("
                       "rate::float8))"),
              "0");
    EXPECT_EQ(db.value("SELECT rate FROM demo_values WHERE name = 'Lund      '"),
              "9.990000000005238689482212066650390625");
}

TEST(PgFdw, ImportForeignSchemaMakesTheTable) {
    QV_PG_SESSION(db);
    make_server(db);
    std::string path = write_file(db, "imported.dat", demo_bytes());
    db.exec("DROP SCHEMA IF EXISTS imported CASCADE");
    db.exec("CREATE SCHEMA imported");
    db.exec("IMPORT FOREIGN SCHEMA accounts FROM SERVER files INTO imported OPTIONS (filename '" + path +
            "', layout '" + kLayout + "')");
    EXPECT_EQ(db.rows("SELECT column_name || ' ' || data_type FROM information_schema.columns"
                      " WHERE table_schema = 'imported' AND table_name = 'accounts' ORDER BY ordinal_position",
                      "; "),
              "opened date; principal double precision; rate double precision; term integer; name text");
    EXPECT_EQ(db.value("SELECT count(*) FROM imported.accounts WHERE opened IS NOT NULL"), "12");
    // LIMIT TO another name makes nothing.
    db.exec("IMPORT FOREIGN SCHEMA other LIMIT TO (elsewhere) FROM SERVER files INTO imported OPTIONS (filename '" +
            path + "', layout '" + kLayout + "')");
    EXPECT_EQ(db.value("SELECT count(*) FROM information_schema.tables WHERE table_schema = 'imported'"), "1");
}

// Column lists that do not match the layout: refused at the first scan (or
// EXPLAIN), the message naming the field; the session goes on.
TEST(PgFdw, MismatchingColumnsRefusedNamingTheField) {
    QV_PG_SESSION(db);
    make_server(db);
    std::string path = write_file(db, "mismatch.dat", demo_bytes());
    const struct {
        const char *columns;
        const char *message;
    } cases[] = {
        {"opened date, principal int4, rate float8, term int4, name text",
         "column \"principal\" of \"mismatch\" is integer, field \"principal\" (real48) needs double precision or "
         "numeric"},
        {"opened date, principal float8, rate float8, term int4",
         "field \"name\" (chars[10]) of the layout has no column"},
        {"opened date, principal float8, rate float8, term int4, name text, extra int4",
         "column \"extra\" of \"mismatch\" has no field"},
        {"opened date, principal float8, interest float8, term int4, name text",
         "column 3 of \"mismatch\" is \"interest\", the layout's field 3 is \"rate\" (real48)"},
        {"opened text, principal float8, rate float8, term int4, name text", "field \"opened\" (dbdate) needs date"},
        {"opened date, principal float8, rate float8, term int2, name text",
         "field \"term\" (uint16) needs integer, bigint or numeric"},
        {"opened date, principal float8, rate float8, term int4, name bytea", "field \"name\" (chars[10]) needs text"},
    };
    for (const auto &c : cases) {
        db.exec("DROP FOREIGN TABLE IF EXISTS mismatch");
        db.exec(table_sql("mismatch", c.columns, path));
        for (const char *query : {"SELECT * FROM mismatch", "EXPLAIN SELECT count(*) FROM mismatch"}) {
            qv::test::Outcome got = db.run(query);
            EXPECT_NE(got.sqlstate, "") << c.columns;
            EXPECT_NE(got.message.find(c.message), std::string::npos) << c.columns << ": " << got.message;
        }
        EXPECT_EQ(db.value("SELECT 1"), "1");
    }
}

TEST(PgFdw, OptionsCheckedWhenSet) {
    QV_PG_SESSION(db);
    make_server(db);
    std::string path = write_file(db, "options.dat", demo_bytes());
    const struct {
        std::string sql;
        const char *sqlstate;
        const char *message;
    } cases[] = {
        {table_sql("bad_option", "opened date", path, ", colour 'red'"), "HV00D", "unknown option \"colour\""},
        {table_sql("bad_policy", "opened date", path, ", on_error 'maybe'"), "22023",
         "on_error is stop, skip or null, not \"maybe\""},
        {table_sql("bad_offset", "opened date", path, ", offset '-8'"), "22023", "offset must be a whole number"},
        {table_sql("bad_count", "opened date", path, ", count 'many'"), "22023", "count must be a whole number"},
        {"CREATE FOREIGN TABLE bad_layout (a int4) SERVER files OPTIONS (filename '" + path +
             "', layout 'a:int16,\nb:real47')",
         "22023", "layout, line 2 column"},
        {"CREATE FOREIGN TABLE no_layout (a int4) SERVER files OPTIONS (filename '" + path + "')", "HV00J",
         "needs the options filename and layout"},
        {table_sql("bad_encoding", "opened date", path, ", encoding 'klingon'"), "22023", "does not compile"},
        {"CREATE SERVER bad_server FOREIGN DATA WRAPPER qv_fdw OPTIONS (filename '/etc/passwd')", "HV00D",
         "options belong to the foreign table"},
    };
    for (const auto &c : cases) {
        qv::test::Outcome got = db.run(c.sql);
        EXPECT_EQ(got.sqlstate, c.sqlstate) << c.sql << ": " << got.message;
        EXPECT_NE(got.message.find(c.message), std::string::npos) << c.sql << ": " << got.message;
    }
}

// A file with an 8-byte header, a bad date in record 3, and 5 bytes of a
// partial record at its end.
std::string awkward_file() {
    std::string bytes = demo_bytes();
    bytes.replace(2 * 32, 8, "19820231");
    return std::string("HEADER!!") + bytes + "12345";
}

TEST(PgFdw, ErrorPoliciesOffsetCountAndPartialRecords) {
    QV_PG_SESSION(db);
    make_server(db);
    std::string path = write_file(db, "awkward.dat", awkward_file());
    const struct {
        const char *options;
        const char *rows;  // count(*) and count(opened), or nullptr for an error
        const char *message;
    } cases[] = {
        {", offset '8', on_error 'skip', ignore_partial 'true'", "11 11", nullptr},
        {", offset '8', on_error 'null', ignore_partial 'true'", "12 11", nullptr},
        {", offset '8', count '2'", "2 2", nullptr},
        {", offset '8', count '12', on_error 'null'", "12 11", nullptr},
        {", offset '8', ignore_partial 'true'", nullptr, "record 3: opened: '19820231' is not a valid date"},
        {", offset '8', on_error 'skip'", nullptr, "ends in a partial record of 5 bytes (records of 32 bytes)"},
        {", offset '9999'", nullptr, "offset 9999 is beyond the end"},
    };
    for (const auto &c : cases) {
        db.exec("DROP FOREIGN TABLE IF EXISTS awkward");
        db.exec(table_sql("awkward", kColumns, path, c.options));
        qv::test::Outcome got = db.run("SELECT count(*) || ' ' || count(opened) FROM awkward");
        if (c.rows) {
            EXPECT_EQ(got.sqlstate, "") << c.options << ": " << got.message;
            EXPECT_EQ(got.value, c.rows) << c.options;
        } else {
            EXPECT_NE(got.sqlstate, "") << c.options;
            EXPECT_NE(got.message.find(c.message), std::string::npos) << c.options << ": " << got.message;
        }
        EXPECT_EQ(db.value("SELECT 1"), "1") << c.options;
    }
    // EXPLAIN ANALYZE counts the records a policy left out or filled with NULL.
    db.exec("DROP FOREIGN TABLE IF EXISTS awkward");
    db.exec(table_sql("awkward", kColumns, path, ", offset '8', on_error 'skip', ignore_partial 'true'"));
    std::string plan = db.rows("EXPLAIN (ANALYZE, COSTS OFF, TIMING OFF) SELECT * FROM awkward");
    EXPECT_NE(plan.find("Bad Records: 1"), std::string::npos) << plan;
    // Under null the bad record keeps its other fields.
    db.exec("DROP FOREIGN TABLE IF EXISTS awkward");
    db.exec(table_sql("awkward", kColumns, path, ", offset '8', on_error 'null', ignore_partial 'true'"));
    EXPECT_EQ(db.value("SELECT name FROM awkward WHERE opened IS NULL"), "Classen   ");
}

// The record options that the layout takes: the date order of date[N]
// fields and the code page of texts.
TEST(PgFdw, DateFormatAndEncoding) {
    QV_PG_SESSION(db);
    make_server(db);
    std::string path = write_file(db, "typed.dat", cases::kTypedRecord);
    for (const auto &c : cases::kTyped) {
        std::string options = std::string(", date_format '") + c.date_format + "'";
        if (c.encoding) options += std::string(", encoding '") + c.encoding + "'";
        db.exec("DROP FOREIGN TABLE IF EXISTS typed");
        db.exec("CREATE FOREIGN TABLE typed (d date, t text) SERVER files OPTIONS (filename '" + path +
                "', layout '" + cases::kTypedLayout + "'" + options + ")");
        EXPECT_EQ(db.value("SELECT d || ' ' || t FROM typed"), c.row) << options;
    }
}

// The file option makes the server read a file with its own rights: only
// roles with the privileges of pg_read_server_files may set it.
TEST(PgFdw, FileOptionNeedsPgReadServerFiles) {
    QV_PG_SESSION(db);
    make_server(db);
    std::string path = write_file(db, "privileged.dat", demo_bytes());
    db.run("CREATE ROLE qv_reader");
    db.exec("GRANT USAGE ON FOREIGN SERVER files TO qv_reader");
    db.run("CREATE SCHEMA qv_reader_schema AUTHORIZATION qv_reader");
    db.exec("REVOKE pg_read_server_files FROM qv_reader");
    db.exec("SET ROLE qv_reader");
    qv::test::Outcome refused = db.run(table_sql("qv_reader_schema.attempt", "opened date", path));
    EXPECT_EQ(refused.sqlstate, "42501") << refused.message;
    EXPECT_NE(refused.message.find("pg_read_server_files"), std::string::npos) << refused.message;
    db.exec("RESET ROLE");
    db.exec("GRANT pg_read_server_files TO qv_reader");
    db.exec("SET ROLE qv_reader");
    db.exec("DROP FOREIGN TABLE IF EXISTS qv_reader_schema.granted");
    db.exec(table_sql("qv_reader_schema.granted", kColumns, path));
    EXPECT_EQ(db.value("SELECT count(*) FROM qv_reader_schema.granted"), "12");
    db.exec("RESET ROLE");
    db.exec("REVOKE pg_read_server_files FROM qv_reader");
    db.exec("SET ROLE qv_reader");
    EXPECT_EQ(db.run("ALTER FOREIGN TABLE qv_reader_schema.granted OPTIONS (SET filename '/etc/passwd')").sqlstate,
              "42501");
    db.exec("RESET ROLE");
}

TEST(PgFdw, ExplainShowsTheFileAndItsSize) {
    QV_PG_SESSION(db);
    make_server(db);
    std::string path = write_file(db, "explained.dat", demo_bytes());
    db.exec("DROP FOREIGN TABLE IF EXISTS explained");
    db.exec(table_sql("explained", kColumns, path));
    std::string plan = db.rows("EXPLAIN SELECT * FROM explained");
    EXPECT_NE(plan.find("Foreign File: " + path), std::string::npos) << plan;
    EXPECT_NE(plan.find("Foreign File Size: 384 b"), std::string::npos) << plan;
    EXPECT_NE(plan.find("rows=12 "), std::string::npos) << plan;
}

// 120000 records (the demo's twelve, 10000 times): the workers of a
// parallel scan and the leader read every record once, as a serial scan.
TEST(PgFdw, ParallelScanReadsEveryRecordOnce) {
    QV_PG_SESSION(db);
    make_server(db);
    std::string one = demo_bytes(), bytes;
    for (int i = 0; i < 10000; ++i)
        bytes += one;
    std::string path = write_file(db, "parallel.dat", bytes);
    db.exec("DROP FOREIGN TABLE IF EXISTS parallel_accounts");
    db.exec(table_sql("parallel_accounts", kColumns, path));
    const std::string query =
        "SELECT count(*) || ' ' || sum(principal) || ' ' || sum(qv_date_jd(opened)::bigint) ||"
        " ' ' || sum(length(name)) FROM parallel_accounts";
    EXPECT_EQ(db.value(query).value_or("").substr(0, 7), "120000 ");
    db.expect_same_in_parallel(query);
}

// Records of 64 KiB: chunks of a few records, shared between the workers
// of a parallel scan, still give every record once.
TEST(PgFdw, LargeRecordsInParallelChunks) {
    QV_PG_SESSION(db);
    make_server(db);
    const size_t size = 64 << 10;
    std::string bytes;
    for (int32_t i = 1; i <= 400; ++i) {
        std::string record(size, '\0');
        std::memcpy(&record[0], &i, 4);
        bytes += record;
    }
    std::string path = write_file(db, "large.dat", bytes);
    db.exec("DROP FOREIGN TABLE IF EXISTS large_records");
    db.exec("CREATE FOREIGN TABLE large_records (n int4) SERVER files OPTIONS (filename '" + path +
            "', layout 'n:int32, skip[" + std::to_string(size - 4) + "]')");
    // The count, the sum and the sum of squares of 1..400 together show each record once.
    const std::string query = "SELECT count(*) || ' ' || sum(n) || ' ' || sum(n::int8 * n) FROM large_records";
    EXPECT_EQ(db.value(query), "400 80200 21413400");
    // Reading 400 records is cheap beside reading their 25 MiB: made free,
    // so that the planner takes the parallel plan.
    db.exec("SET seq_page_cost = 0");
    db.expect_same_in_parallel(query);
    db.exec("RESET seq_page_cost");
}

}  // namespace
