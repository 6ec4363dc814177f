// pg_session.cpp - the tests' libpq session: reads the fixture's settings
// (KEY=VALUE lines), connects over its Unix socket, and turns results into
// values and errors into SQLSTATE and message.
#include "tests/db/pg_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

namespace qv::test {

// Ends in one of two states: skip_ holds a reason and conn_ stays null, or a connection was tried.
// A server that is announced but refuses the connection is a test failure and not a skip.
PgSession::PgSession() {
    const char *state = std::getenv("QV_PG_STATE");
    if (state == nullptr) state = QV_PG_STATE_FILE;
    std::ifstream in(state);
    if (!in) {
        skip_ = std::string("no server: ") + state + " is absent (the fixture db.postgres.start writes it)";
        return;
    }
    std::map<std::string, std::string> settings;
    for (std::string line; std::getline(in, line);) {
        // Splits at the first equals sign, so a value may contain more of them. Lines without one
        // are ignored, and a repeated key keeps its last value.
        auto eq = line.find('=');
        if (eq != std::string::npos) settings[line.substr(0, eq)] = line.substr(eq + 1);
    }
    // Looked at before the connection settings: the fixture's own reason for having no server
    // takes precedence.
    if (settings.count("skip")) {
        skip_ = "PostgreSQL server absent: " + settings["skip"];
        return;
    }
    if (!settings.count("PGHOST")) {
        skip_ = std::string("no server settings in ") + state;
        return;
    }
    files_ = settings["QV_PG_FILES"];
    // The values are joined without quoting, so none of them may contain a blank.
    std::string conninfo = "host=" + settings["PGHOST"] + " port=" + settings["PGPORT"] +
                           " user=" + settings["PGUSER"] + " dbname=" + settings["PGDATABASE"];
    conn_ = PQconnectdb(conninfo.c_str());
    if (PQstatus(conn_) != CONNECTION_OK) ADD_FAILURE() << "connection failed: " << PQerrorMessage(conn_);
    // Floats in their shortest exact form.
    exec("SET extra_float_digits = 1");
}

PgSession::~PgSession() {
    // libpq wants PQfinish even after a failed connection; only a skipped session has nothing to
    // release.
    if (conn_ != nullptr) PQfinish(conn_);
}

Outcome PgSession::run(const std::string &sql) {
    Outcome outcome;
    PGresult *result = PQexec(conn_, sql.c_str());
    ExecStatusType status = PQresultStatus(result);
    if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
        if (status == PGRES_TUPLES_OK && PQntuples(result) > 0 && !PQgetisnull(result, 0, 0))
            outcome.value = PQgetvalue(result, 0, 0);
    } else {
        const char *state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        const char *message = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
        outcome.sqlstate = state ? state : "?????";
        outcome.message = message ? message : PQerrorMessage(conn_);
    }
    // Value and messages point into the result until here; the outcome already holds its own
    // copies.
    PQclear(result);
    return outcome;
}

std::optional<std::string> PgSession::value(const std::string &sql) {
    Outcome outcome = run(sql);
    EXPECT_EQ(outcome.sqlstate, "") << sql << ": " << outcome.message;
    return outcome.value;
}

void PgSession::exec(const std::string &sql) { value(sql); }

std::string PgSession::rows(const std::string &sql, const char *separator) {
    std::string out;
    PGresult *result = PQexec(conn_, sql.c_str());
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        ADD_FAILURE() << sql << ": " << PQresultErrorMessage(result);
    } else {
        for (int i = 0; i < PQntuples(result); ++i) {
            if (i > 0) out += separator;
            out += PQgetisnull(result, i, 0) ? "NULL" : PQgetvalue(result, i, 0);
        }
    }
    PQclear(result);
    return out;
}

// The serial value must be taken first, while workers are forbidden; zero costs then make a
// parallel plan attractive even for a small table.
void PgSession::expect_same_in_parallel(const std::string &query) {
    exec("SET max_parallel_workers_per_gather = 0");
    auto serial = value(query);
    exec("SET max_parallel_workers_per_gather = 2");
    exec("SET parallel_setup_cost = 0");
    exec("SET parallel_tuple_cost = 0");
    exec("SET min_parallel_table_scan_size = 0");
    // ANALYZE really executes the query; a plain EXPLAIN shows only planned workers, not launched
    // ones.
    std::string plan = rows("EXPLAIN (ANALYZE, COSTS OFF, TIMING OFF) " + query);
    auto launched = plan.find("Workers Launched: ");
    ASSERT_NE(launched, std::string::npos) << plan;
    // The label is 18 characters long, so the number starts right behind it.
    EXPECT_GT(std::atoi(plan.c_str() + launched + 18), 0) << plan;
    EXPECT_EQ(value(query), serial) << query;
    exec("RESET max_parallel_workers_per_gather");
}

}  // namespace qv::test
