// pg_functions_test.cpp - the scalar functions of the PostgreSQL extension
// qv against the C libraries, case by case over tables, through a real
// server (the fixture's): six-byte reals, day numbers and date texts, the
// math functions with their errors, the session after each error, and the
// functions in the workers of a parallel query.
#include <qv/qvcalc.h>
#include <qv/qvdata.h>
#include <qv/qvdate.h>
#include <qv/qvguard.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "tests/db/pg_session.h"

namespace {

using qv::test::Outcome;

std::string bytea_literal(const qv_real48 &x) {
    char text[32];
    std::snprintf(text, sizeof text, "'\\x%02x%02x%02x%02x%02x%02x'::bytea", x.b[0], x.b[1], x.b[2], x.b[3],
                  x.b[4], x.b[5]);
    return text;
}

std::string hex_of(const qv_real48 &x) { return bytea_literal(x).substr(1, 14); }

std::string float8_literal(double v) {
    if (std::isnan(v)) return "'NaN'::float8";
    if (std::isinf(v)) return v > 0 ? "'Infinity'::float8" : "'-Infinity'::float8";
    char text[40];
    std::snprintf(text, sizeof text, "'%.17g'::float8", v);
    return text;
}

double double_of(const std::string &text) { return std::strtod(text.c_str(), nullptr); }

qv_real48 real48_of(const char *hex) {
    qv_real48 x;
    for (int i = 0; i < 6; ++i)
        x.b[i] = static_cast<uint8_t>(std::strtoul(std::string(hex + 2 * i, 2).c_str(), nullptr, 16));
    return x;
}

// Byte patterns: zeros of every form, the smallest and largest values,
// both signs, values with every fraction bit set.
const char *const kPatterns[] = {
    "000000000000",
    "000000000080",
    "00ff00000000",
    "810000000000",
    "810000000080",
    "7dcdcccccc4c",
    "010000000000",
    "ffffffffff7f",
    "ffffffffffff",
    "8221a2da0f49",
    "9c0000406b3a",
    "28f5c28f5c0f",
};

TEST(PgReal48, ToFloat8MatchesTheLibrary) {
    QV_PG_SESSION(db);
    for (const char *compact : kPatterns) {
        qv_real48 x = real48_of(compact);
        double expected = 0;
        qv_real48_to_double(x, &expected);
        auto got = db.value("SELECT qv_real48_to_float8(" + bytea_literal(x) + ")");
        ASSERT_TRUE(got) << compact;
        EXPECT_EQ(double_of(*got), expected) << compact;
    }
}

// The numeric is the exact value: times 2^(168 - exponent) it is the
// integer significand (2^39 + fraction), with the sign; numeric arithmetic
// is exact, so this checks every digit.
TEST(PgReal48, ToNumericIsExact) {
    QV_PG_SESSION(db);
    const char *const patterns[] = {"810000000000", "810000000080", "01ffffffff7f", "ffffffffff7f",
                                    "7dcdcccccc4c", "8221a2da0f49", "28f5c28f5c8f", "a70000001234"};
    for (const char *hex : patterns) {
        qv_real48 x = real48_of(hex);
        uint64_t fraction = 0;
        for (int i = 5; i >= 1; --i)
            fraction = fraction << 8 | x.b[i];
        bool negative = (fraction >> 39) & 1;
        fraction &= (uint64_t{1} << 39) - 1;
        long long significand = static_cast<long long>((uint64_t{1} << 39) | fraction);
        int scale = 168 - x.b[0];  // value = significand * 2^(exponent - 129 - 39)
        std::string value = "qv_real48_to_numeric(" + bytea_literal(x) + ")";
        std::string m = (negative ? "-" : "") + std::to_string(significand);
        std::string sql = scale >= 0 ? "SELECT " + value + " * power(2::numeric, " + std::to_string(scale) + ") = " + m
                                     : "SELECT " + value + " = " + m + " * power(2::numeric, " +
                                           std::to_string(-scale) + ")";
        EXPECT_EQ(db.value(sql), "t") << hex;
    }
    EXPECT_EQ(db.value("SELECT qv_real48_to_numeric('\\x810000000000')::text"), "1");
    EXPECT_EQ(db.value("SELECT qv_real48_to_numeric('\\x7dcdcccccc4c')::text"),
              "0.1000000000000227373675443232059478759765625");
    EXPECT_EQ(db.value("SELECT qv_real48_to_numeric('\\x000000000080')::text"), "0");
}

TEST(PgReal48, FromFloat8MatchesTheLibrary) {
    QV_PG_SESSION(db);
    const double cases[] = {0.0, -0.0, 1.0, -1.0, 0.1, -2.5, 123456.789, 3.141592653589793, 1e-38, 1e-39,
                            2.9e-39, 1.7014118346e38, -1.7e38, 1e300, -1e300, std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::denorm_min()};
    for (double v : cases) {
        qv_real48 expected;
        qv_data_status status = qv_real48_from_double(v, &expected);
        Outcome got = db.run("SELECT qv_real48_from_float8(" + float8_literal(v) + ")");
        if (QV_DATA_FAILED(status)) {
            EXPECT_EQ(got.sqlstate, status == QV_DATA_NAN ? "22023" : "22003") << v;
            EXPECT_NE(got.message.find("qv_real48_from_float8"), std::string::npos) << got.message;
        } else {
            EXPECT_EQ(got.sqlstate, "") << v << ": " << got.message;
            EXPECT_EQ(got.value, hex_of(expected)) << v;
        }
    }
}

TEST(PgReal48, ParseAndFormatMatchTheLibrary) {
    QV_PG_SESSION(db);
    const char *const texts[] = {"0", "-0", "1", "0.1", "-2.5e3", "1e-39", "1e-999999999999",
                                 "1.7e38", "1e39", "abc", "", "1.2.3", ".5", "+7",
                                 "1.000000000000909493834411190249511491856537759304046630859375"};
    for (const char *t : texts) {
        qv_real48 expected;
        qv_data_status status = qv_real48_parse(t, std::strlen(t), &expected);
        Outcome got = db.run(std::string("SELECT qv_real48_parse('") + t + "')");
        if (status == QV_DATA_SYNTAX) {
            EXPECT_EQ(got.sqlstate, "22P02") << t;
        } else if (QV_DATA_FAILED(status)) {
            EXPECT_EQ(got.sqlstate, "22003") << t;
        } else {
            ASSERT_EQ(got.sqlstate, "") << t << ": " << got.message;
            EXPECT_EQ(got.value, hex_of(expected)) << t;
            char shortest[QV_REAL48_SHORTEST_SIZE];
            qv_real48_format(expected, QV_REAL48_SHORTEST, 0, shortest, sizeof shortest, nullptr);
            EXPECT_EQ(db.value("SELECT qv_real48_format(" + bytea_literal(expected) + ")"), shortest) << t;
        }
    }
}

TEST(PgReal48, WrongLengthIs22P03NamingTheLength) {
    QV_PG_SESSION(db);
    const char *const functions[] = {"qv_real48_to_float8", "qv_real48_to_numeric", "qv_real48_format"};
    const struct {
        const char *literal;
        const char *length;
    } values[] = {{"''::bytea", "0"}, {"'\\x81'::bytea", "1"}, {"'\\x8100000000'::bytea", "5"}, {"'\\x81000000000000'::bytea", "7"}};
    for (const char *f : functions) {
        for (const auto &v : values) {
            Outcome got = db.run(std::string("SELECT ") + f + "(" + v.literal + ")");
            EXPECT_EQ(got.sqlstate, "22P03") << f << " " << v.literal;
            EXPECT_NE(got.message.find(f), std::string::npos) << got.message;
            EXPECT_NE(got.message.find(std::string("has ") + v.length), std::string::npos) << got.message;
        }
    }
    EXPECT_EQ(db.value("SELECT qv_real48_to_float8(NULL)"), std::nullopt);  // STRICT
}

// Every day number of the calendar goes to the date PostgreSQL's own
// calendar gives it and back; the ends and the days beyond them.
TEST(PgDates, WholeCalendarRoundTrips) {
    QV_PG_SESSION(db);
    std::string range = std::to_string(FIRSTJD()) + ", " + std::to_string(LASTJD());
    EXPECT_EQ(db.value("SELECT count(*) FROM generate_series(" + range +
                       ") AS j WHERE qv_jd_date(j) IS DISTINCT FROM date '2000-01-01' + (j - 2451545)"
                       " OR qv_date_jd(qv_jd_date(j)) IS DISTINCT FROM j"),
              "0");
}

TEST(PgDates, EdgesMatchTheLibrary) {
    QV_PG_SESSION(db);
    const char *const dates[] = {"1582-10-15", "1582-10-14", "1582-01-01", "1581-12-31", "1600-02-29",
                                 "1900-02-28", "2000-02-29", "2399-12-31", "2400-01-01", "9999-12-31",
                                 "0044-03-15 BC"};
    for (const char *d : dates) {
        int year = 0, month = 0, day = 0;
        bool bc = std::strstr(d, "BC") != nullptr;
        std::sscanf(d, "%d-%d-%d", &year, &month, &day);
        if (bc) year = 1 - year;
        bool valid = CHECK_DATE(static_cast<int16_t>(day), static_cast<int16_t>(month), static_cast<int16_t>(year));
        auto got = db.value(std::string("SELECT qv_date_jd(date '") + d + "')");
        if (valid)
            EXPECT_EQ(got, std::to_string(DATE_JD(static_cast<int16_t>(day), static_cast<int16_t>(month),
                                                  static_cast<int16_t>(year))))
                << d;
        else
            EXPECT_EQ(got, std::nullopt) << d;
    }
    EXPECT_EQ(db.value("SELECT qv_date_jd('infinity')"), std::nullopt);
    const int32_t jds[] = {FIRSTJD() - 1, FIRSTJD(), 2449782, LASTJD(), LASTJD() + 1, 0, -1, 2147483647};
    for (int32_t jd : jds) {
        auto got = db.value("SELECT qv_jd_date(" + std::to_string(jd) + ")::text");
        if (!CHECK_JD(jd)) {
            EXPECT_EQ(got, std::nullopt) << jd;
            continue;
        }
        int16_t day, month, year;
        JD_DATE(jd, &day, &month, &year);
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
        EXPECT_EQ(got, text) << jd;
    }
}

TEST(PgDates, MakejdsUnderAFormatMatchesTheLibrary) {
    QV_PG_SESSION(db);
    const char *const texts[] = {"5.3.1995", "05.03.95", "3/5/1995", "1995-03-05", "31.2.1995", "",
                                 "abc", "29.2.2000", "1.1.1582", "x5y3z1995", "5.3.30", "5.3.29"};
    const char *const formats[] = {"dd.mm.yyyy", "MM/dd/yyyy", "yyyy-MM-dd", "d.M.yy"};
    for (const char *format : formats) {
        qv_date_settings settings;
        ASSERT_FALSE(QV_DATA_FAILED(qv_date_settings_from_format(format, &settings)));
        for (const char *t : texts) {
            int32_t expected = 0;
            size_t first;
            qv_makejds_texts(&t, 1, &settings, &expected, &first);
            EXPECT_EQ(db.value(std::string("SELECT qv_makejds('") + t + "', '" + format + "')"),
                      std::to_string(expected))
                << t << " under " << format;
        }
    }
    // The default format, against MAKEJDS itself (the tests' profile is absent: dd.mm.yyyy).
    for (const char *t : texts) {
        qv_short_string s{};
        s.len = static_cast<uint8_t>(std::strlen(t));
        std::memcpy(s.text, t, s.len);
        EXPECT_EQ(db.value(std::string("SELECT qv_makejds('") + t + "')"), std::to_string(MAKEJDS(&s))) << t;
    }
    EXPECT_EQ(db.run("SELECT qv_makejds(repeat('1', 256))").sqlstate, "22001");
    EXPECT_EQ(db.value("SELECT qv_makejds(repeat(' ', 247) || '5.3.1995')"), "2449782");
}

TEST(PgDates, DbdateMatchesTheLibrary) {
    QV_PG_SESSION(db);
    const char *const texts[] = {"19950305", "15821015", "15821014", "23991231", "24000101",
                                 "19950229", "00000000", "1995030", "199503055", "abcdefgh"};
    qv_date_settings settings;
    qv_date_settings_from_format("dd.mm.yyyy", &settings);
    for (const char *t : texts) {
        int32_t jd = 0;
        size_t first;
        if (std::strlen(t) == 8) qv_dbtext_to_jd_array(t, 8, 1, &settings, &jd, &first);
        auto got = db.value(std::string("SELECT qv_dbdate('") + t + "') - date '2000-01-01' + 2451545");
        if (jd == 0)
            EXPECT_EQ(got, std::nullopt) << t;
        else
            EXPECT_EQ(got, std::to_string(jd)) << t;
    }
}

struct MathCase {
    const char *function;  // SQL name
    qv_real48 (*one)(qv_real48);
    qv_real48 (*two)(qv_real48, qv_real48);
    double x, y;
};

// The outcome the C library gives for a case: the value or the SQLSTATE.
Outcome expected_outcome(const MathCase &c) {
    Outcome out;
    qv_real48 a{}, b{}, r{};
    if (QV_DATA_FAILED(qv_real48_from_double(c.x, &a)) || QV_DATA_FAILED(qv_real48_from_double(c.y, &b))) {
        out.sqlstate = std::isnan(c.x) || std::isnan(c.y) ? "22023" : "22003";
        return out;
    }
    SETLAUFZEITFEHLER(0);
    int code = c.two ? qv_guard_call2(c.two, &a, &b, &r) : c.one ? qv_guard_call1(c.one, &a, &r)
                                                                 : qv_guard_call0(E, &r);
    if (code != 0) {
        out.sqlstate = code == 200 ? "22012" : code == 205 ? "22003"
                                                           : "22023";
    } else if (LAUFZEITFEHLER() != 0) {
        out.sqlstate = std::strcmp(c.function, "qv_log") == 0 ? "2201E" : "22023";
    } else {
        double v = 0;
        qv_real48_to_double(r, &v);
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", v);
        out.value = text;
    }
    SETLAUFZEITFEHLER(0);
    return out;
}

const double kNan = std::numeric_limits<double>::quiet_NaN();
const MathCase kMathCases[] = {
    {"qv_e", nullptr, nullptr, 0, 0},
    {"qv_log", LOG, nullptr, 100, 0},
    {"qv_log", LOG, nullptr, 0.5, 0},
    {"qv_log", LOG, nullptr, 1e-30, 0},
    {"qv_log", LOG, nullptr, -1, 0},
    {"qv_log", LOG, nullptr, 0, 0},
    {"qv_log", LOG, nullptr, kNan, 0},
    {"qv_log", LOG, nullptr, 1e300, 0},
    {"qv_power", nullptr, POWER, 2, 10},
    {"qv_power", nullptr, POWER, 2, 0.5},
    {"qv_power", nullptr, POWER, -2, 3},
    {"qv_power", nullptr, POWER, -2, 0.5},
    {"qv_power", nullptr, POWER, 0, 0},
    {"qv_power", nullptr, POWER, 0, -1},
    {"qv_power", nullptr, POWER, 10, 40},
    {"qv_power", nullptr, POWER, 10, -40},
    {"qv_sinh", SINH, nullptr, 1, 0},
    {"qv_sinh", SINH, nullptr, -0.001, 0},
    {"qv_sinh", SINH, nullptr, 100, 0},
    {"qv_sinh", SINH, nullptr, 1000, 0},
    {"qv_cosh", COSH, nullptr, 1, 0},
    {"qv_cosh", COSH, nullptr, 1000, 0},
    {"qv_tanh", TANH, nullptr, 0.5, 0},
    {"qv_tanh", TANH, nullptr, -50, 0},
    {"qv_arctanh", ARCTANH, nullptr, 0.5, 0},
    {"qv_arctanh", ARCTANH, nullptr, 1, 0},
    {"qv_arctanh", ARCTANH, nullptr, -1, 0},
    {"qv_arctanh", ARCTANH, nullptr, 2, 0},
    {"qv_tan", TAN, nullptr, 1, 0},
    {"qv_tan", TAN, nullptr, 1.5707963267948966, 0},
    {"qv_tan", TAN, nullptr, 1e30, 0},
    {"qv_cot", COT, nullptr, 1, 0},
    {"qv_cot", COT, nullptr, 0, 0},
    {"qv_arcsin", ARCSIN, nullptr, 0.5, 0},
    {"qv_arcsin", ARCSIN, nullptr, -1, 0},
    {"qv_arcsin", ARCSIN, nullptr, 2, 0},
    {"qv_arccos", ARCCOS, nullptr, -1, 0},
    {"qv_arccos", ARCCOS, nullptr, 0.25, 0},
    {"qv_arccos", ARCCOS, nullptr, 1.5, 0},
    {"qv_arccot", ARCCOT, nullptr, 0, 0},
    {"qv_arccot", ARCCOT, nullptr, -3, 0},
};

std::string call_sql(const MathCase &c) {
    std::string args = c.two ? float8_literal(c.x) + ", " + float8_literal(c.y) : c.one ? float8_literal(c.x)
                                                                                        : "";
    return std::string("SELECT ") + c.function + "(" + args + ")";
}

// Each case as the library gives it; after every error the same session
// runs the next statement, and the error flag is left clear.
TEST(PgMath, MatchesTheLibraryAndErrorsLeaveTheSessionUsable) {
    QV_PG_SESSION(db);
    int errors = 0;
    for (const MathCase &c : kMathCases) {
        Outcome expected = expected_outcome(c);
        Outcome got = db.run(call_sql(c));
        EXPECT_EQ(got.sqlstate, expected.sqlstate) << call_sql(c) << ": " << got.message;
        if (expected.sqlstate.empty()) {
            ASSERT_TRUE(got.value) << call_sql(c);
            EXPECT_EQ(double_of(*got.value), double_of(*expected.value)) << call_sql(c);
            continue;
        }
        ++errors;
        EXPECT_NE(got.message.find(c.function), std::string::npos) << got.message;
        EXPECT_EQ(db.value("SELECT qv_log(1000)"), "3") << "after " << call_sql(c);
    }
    EXPECT_GT(errors, 0);
}

// A runtime error inside a transaction: the transaction fails, the server
// process stays, and the session goes on after ROLLBACK.
TEST(PgMath, RuntimeErrorInATransaction) {
    QV_PG_SESSION(db);
    std::string pid = db.value("SELECT pg_backend_pid()").value_or("");
    db.exec("BEGIN");
    Outcome got = db.run("SELECT qv_cosh(1000)");
    EXPECT_EQ(got.sqlstate, "22003");
    EXPECT_NE(got.message.find("runtime error 205"), std::string::npos) << got.message;
    EXPECT_EQ(db.run("SELECT 1").sqlstate, "25P02");  // the transaction is aborted, not the process
    db.exec("ROLLBACK");
    EXPECT_EQ(db.value("SELECT pg_backend_pid()"), pid);
    MathCase power{"qv_power", nullptr, POWER, 2, 3};
    EXPECT_EQ(double_of(db.value(call_sql(power)).value_or("")), double_of(*expected_outcome(power).value));
}

// The functions in a parallel plan's workers give what a serial plan gives.
TEST(PgParallel, FunctionsInWorkers) {
    QV_PG_SESSION(db);
    db.exec("CREATE TABLE IF NOT EXISTS parallel_days AS SELECT j FROM generate_series(2299161, 2599161) AS j");
    db.exec("ANALYZE parallel_days");
    const std::string query =
        "SELECT sum(qv_date_jd(qv_jd_date(j))::bigint) + sum(qv_makejds(to_char(qv_jd_date(j), 'DD.MM.YYYY')))"
        " + count(qv_real48_to_float8(qv_real48_from_float8(j)) = j) FROM parallel_days";
    db.expect_same_in_parallel(query);
}

}  // namespace
