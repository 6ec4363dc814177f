// pg_session.h - a libpq session with the database tests' server (the
// fixture pg_server.sh writes its settings into a file, QV_PG_STATE_FILE
// or the one the environment's QV_PG_STATE names): one value or one error per statement, as text.
#ifndef QV_TESTS_DB_PG_SESSION_H
#define QV_TESTS_DB_PG_SESSION_H

#include <libpq-fe.h>

#include <optional>
#include <string>

namespace qv::test {

// What a statement gave: its first value (nullopt for NULL or no row), or
// its error's SQLSTATE and message.
struct Outcome {
    std::optional<std::string> value;
    std::string sqlstate;  // empty when it succeeded
    std::string message;
};

class PgSession {
public:
    PgSession();
    ~PgSession();
    PgSession(const PgSession &) = delete;
    PgSession &operator=(const PgSession &) = delete;

    // Empty when connected, else why not (the server is absent: a skip).
    const std::string &skip_reason() const { return skip_; }
    // The folder the fixture copied the data files into.
    const std::string &files() const { return files_; }

    Outcome run(const std::string &sql);
    // The first value; fails the test on an error.
    std::optional<std::string> value(const std::string &sql);
    // Runs a statement that must succeed.
    void exec(const std::string &sql);
    // The query's value from a serial plan and from a parallel one (plans
    // made as cheap as possible), which must launch workers and agree.
    void expect_same_in_parallel(const std::string &query);
    // Every row's first value.
    std::string rows(const std::string &sql, const char *separator = "\n");

private:
    PGconn *conn_ = nullptr;
    std::string skip_;
    std::string files_;
};

}  // namespace qv::test

// Connects, or skips the test with the reason when the server is absent.
#define QV_PG_SESSION(name)   \
    qv::test::PgSession name; \
    if (!name.skip_reason().empty()) GTEST_SKIP() << name.skip_reason()

#endif
