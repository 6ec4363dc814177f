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

#include "tests/db/cases.h"
#include "tests/db/pg_session.h"

namespace {

using qv::test::Outcome;
namespace cases = qv::test::cases;

// Writes the six bytes in memory order, b[0] first, as two hex digits each; 1.0 becomes
// '\x810000000000'::bytea. The text is 23 characters and its terminator, so it fits the 32-byte
// buffer. The cast makes the argument a bytea and not a literal of unknown type.
std::string bytea_literal(const qv_real48 &x) {
    char text[32];
    std::snprintf(text, sizeof text, "'\\x%02x%02x%02x%02x%02x%02x'::bytea", x.b[0], x.b[1], x.b[2], x.b[3],
                  x.b[4], x.b[5]);
    return text;
}

// The text form in which the server prints a bytea under its default hex output, so results
// compare as strings.
std::string hex_of(const qv_real48 &x) { return "\\x" + cases::hex_of(x); }

// The value travels as quoted text. An unquoted -0 would be the integer 0 negated and lose its
// sign, and NaN and the infinities have no unquoted form. Seventeen significant digits bring any
// finite double back unchanged: 0.1 is sent as '0.10000000000000001'::float8.
std::string float8_literal(double v) {
    if (std::isnan(v)) return "'NaN'::float8";
    if (std::isinf(v)) return v > 0 ? "'Infinity'::float8" : "'-Infinity'::float8";
    // The longest number takes 24 characters (sign, 17 digits, point, e-308); with quotes and cast
    // that is 34, below 40.
    char text[40];
    std::snprintf(text, sizeof text, "'%.17g'::float8", v);
    return text;
}

// Reads the server's text back to the same double, which the session's extra_float_digits setting
// makes possible, so the tests compare with == and no tolerance. Empty text gives 0; a caller must
// check for a value first or expect something other than 0.
double double_of(const std::string &text) { return std::strtod(text.c_str(), nullptr); }

TEST(PgReal48, ToFloat8MatchesTheLibrary) {
    QV_PG_SESSION(db);
    for (const char *compact : cases::kReal48Patterns) {
        qv_real48 x = cases::real48_of_hex(compact);
        double expected = 0;
        qv_real48_to_double(x, &expected);
        auto got = db.value("SELECT qv_real48_to_float8(" + bytea_literal(x) + ")");
        // Stops before the dereference below when the server gave NULL or an error.
        ASSERT_TRUE(got) << compact;
        EXPECT_EQ(double_of(*got), expected) << compact;
    }
}

// The numeric is the exact value: times 2^(168 - exponent) it is the
// integer significand (2^39 + fraction), with the sign; numeric arithmetic
// is exact, so this checks every digit.
TEST(PgReal48, ToNumericIsExact) {
    QV_PG_SESSION(db);
    // The exponent bytes run from 01 to ff, so scale runs from 167 down to -87. Only ffffffffff7f
    // takes the form with the power on the right-hand side.
    const char *const patterns[] = {"810000000000", "810000000080", "01ffffffff7f", "ffffffffff7f",
                                    "7dcdcccccc4c", "8221a2da0f49", "28f5c28f5c8f", "a70000001234"};
    for (const char *hex : patterns) {
        qv_real48 x = cases::real48_of_hex(hex);
        uint64_t fraction = 0;
        // Byte 5 is the most significant, so going down from it builds a 40-bit number: bit 39 is
        // the sign, the low 39 bits the fraction. For 7dcdcccccc4c this gives 4ccccccccd with sign
        // 0; the implied top bit makes the significand cccccccccd, and scale is 168 - 125 = 43.
        for (int i = 5; i >= 1; --i)
            fraction = fraction << 8 | x.b[i];
        bool negative = (fraction >> 39) & 1;
        fraction &= (uint64_t{1} << 39) - 1;
        long long significand = static_cast<long long>((uint64_t{1} << 39) | fraction);
        int scale = 168 - x.b[0];  // value = significand * 2^(exponent - 129 - 39)
        std::string value = "qv_real48_to_numeric(" + bytea_literal(x) + ")";
        std::string m = (negative ? "-" : "") + std::to_string(significand);
        // The power goes to whichever side keeps its exponent at zero or above. A negative power
        // of two in numeric would be a rounded fraction, and the equality would no longer test
        // exactness.
        std::string sql = scale >= 0 ? "SELECT " + value + " * power(2::numeric, " + std::to_string(scale) + ") = " + m
                                     : "SELECT " + value + " = " + m + " * power(2::numeric, " +
                                           std::to_string(-scale) + ")";
        EXPECT_EQ(db.value(sql), "t") << hex;
    }
    // These compare the printed text too, so surplus zeros would fail. The second has 43 decimals,
    // as a fraction over 2^43 needs.
    EXPECT_EQ(db.value("SELECT qv_real48_to_numeric('\\x810000000000')::text"), "1");
    EXPECT_EQ(db.value("SELECT qv_real48_to_numeric('\\x7dcdcccccc4c')::text"),
              "0.1000000000000227373675443232059478759765625");
    // An exponent byte of 0 means zero even with the sign bit set, and numeric has no negative
    // zero.
    EXPECT_EQ(db.value("SELECT qv_real48_to_numeric('\\x000000000080')::text"), "0");
}

TEST(PgReal48, FromFloat8MatchesTheLibrary) {
    QV_PG_SESSION(db);
    // The range ends lie close by: the smallest nonzero six-byte real is 2^-128, about 2.94e-39,
    // so 2.9e-39 is just under it, and the largest lies just below 2^127, about 1.7014e38. The
    // array's name hides the namespace alias in this test, so only the file's own helpers can be
    // called here.
    const double cases[] = {0.0, -0.0, 1.0, -1.0, 0.1, -2.5, 123456.789, 3.141592653589793, 1e-38, 1e-39,
                            2.9e-39, 1.7014118346e38, -1.7e38, 1e300, -1e300, std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::denorm_min()};
    for (double v : cases) {
        qv_real48 expected;
        qv_data_status status = qv_real48_from_double(v, &expected);
        Outcome got = db.run("SELECT qv_real48_from_float8(" + float8_literal(v) + ")");
        // The library's own status decides which outcome is expected; the table holds no expected
        // results. NaN is an invalid parameter, and the other failures count as out of range.
        if (QV_DATA_FAILED(status)) {
            EXPECT_EQ(got.sqlstate, status == QV_DATA_NAN ? "22023" : "22003") << v;
            EXPECT_NE(got.message.find("qv_real48_from_float8"), std::string::npos) << got.message;
        } else {
            EXPECT_EQ(got.sqlstate, "") << v << ": " << got.message;
            // Compares the bytes and not the number, so a different rounding or a changed sign
            // shows even where the values would be equal.
            EXPECT_EQ(got.value, hex_of(expected)) << v;
        }
    }
}

TEST(PgReal48, ParseAndFormatMatchTheLibrary) {
    QV_PG_SESSION(db);
    for (const char *t : cases::kDecimalTexts) {
        qv_real48 expected;
        qv_data_status status = qv_real48_parse(t, std::strlen(t), &expected);
        // The text is put between the quotes as it is, so an entry of the table must not contain a
        // single quote.
        Outcome got = db.run(std::string("SELECT qv_real48_parse('") + t + "')");
        // A syntax error has its own SQLSTATE and is tested before the general failure check,
        // which stands for a number that was read but does not fit.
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
    // The functions here take a six-byte real as their argument. The lengths sit at the extremes
    // and on both sides of 6, and the message must name the called function as well as the length
    // it got.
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
    // Counts the days that disagree, so one statement covers the calendar. Day 2451545 is
    // 2000-01-01, hence 2451546 must give 2000-01-02. IS DISTINCT FROM counts a NULL result as a
    // mismatch; with <> the comparison would be NULL and the row would drop out unnoticed.
    EXPECT_EQ(db.value("SELECT count(*) FROM generate_series(" + range +
                       ") AS j WHERE qv_jd_date(j) IS DISTINCT FROM date '2000-01-01' + (j - 2451545)"
                       " OR qv_date_jd(qv_jd_date(j)) IS DISTINCT FROM j"),
              "0");
}

TEST(PgDates, EdgesMatchTheLibrary) {
    QV_PG_SESSION(db);
    // PostgreSQL extends the Gregorian calendar backwards without a gap, so it accepts 1582-10-14
    // and dates BC. Whether such a day has a number is decided by CHECK_DATE below.
    const char *const dates[] = {"1582-10-15", "1582-10-14", "1582-01-01", "1581-12-31", "1600-02-29",
                                 "1900-02-28", "2000-02-29", "2399-12-31", "2400-01-01", "9999-12-31",
                                 "0044-03-15 BC"};
    for (const char *d : dates) {
        int year = 0, month = 0, day = 0;
        bool bc = std::strstr(d, "BC") != nullptr;
        std::sscanf(d, "%d-%d-%d", &year, &month, &day);
        // Year 1 BC counts as 0, so 44 BC becomes 1 - 44 = -43. The scan stops before the BC
        // suffix, which is why it is looked for separately.
        if (bc) year = 1 - year;
        bool valid = CHECK_DATE(static_cast<int16_t>(day), static_cast<int16_t>(month), static_cast<int16_t>(year));
        auto got = db.value(std::string("SELECT qv_date_jd(date '") + d + "')");
        // A date outside the library's calendar must give NULL and not an error; value() fails the
        // test on an error even where NULL is expected.
        if (valid)
            EXPECT_EQ(got, std::to_string(DATE_JD(static_cast<int16_t>(day), static_cast<int16_t>(month),
                                                  static_cast<int16_t>(year))))
                << d;
        else
            EXPECT_EQ(got, std::nullopt) << d;
    }
    EXPECT_EQ(db.value("SELECT qv_date_jd('infinity')"), std::nullopt);
    // Both ends with their outer neighbours, one day in between (5 March 1995), and numbers far
    // outside, up to the largest 32-bit integer.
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
        // Builds the ISO form with a four-digit year; the comparison relies on the server printing
        // dates in ISO style.
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
        EXPECT_EQ(got, text) << jd;
    }
}

TEST(PgDates, MakejdsUnderAFormatMatchesTheLibrary) {
    QV_PG_SESSION(db);
    for (const char *format : cases::kDateFormats) {
        for (const char *t : cases::kTypedDates) {
            // A text that does not fit the format is no special case: the SQL function must return
            // the same integer as the library, never NULL.
            int32_t expected = cases::makejds_under(t, format);
            EXPECT_EQ(db.value(std::string("SELECT qv_makejds('") + t + "', '" + format + "')"),
                      std::to_string(expected))
                << t << " under " << format;
        }
    }
    // The default format, against MAKEJDS itself (the tests' profile is absent: dd.mm.yyyy).
    for (const char *t : cases::kTypedDates) {
        // MAKEJDS takes a string with its length in one byte before the text and no terminator
        // needed, so a text of the table may have at most 255 bytes.
        qv_short_string s{};
        s.len = static_cast<uint8_t>(std::strlen(t));
        std::memcpy(s.text, t, s.len);
        EXPECT_EQ(db.value(std::string("SELECT qv_makejds('") + t + "')"), std::to_string(MAKEJDS(&s))) << t;
    }
    // One byte more than the length byte can count is refused and not cut off. The next line is
    // the longest text that fits, 247 blanks and 8 characters, and its leading blanks do not
    // disturb the reading.
    EXPECT_EQ(db.run("SELECT qv_makejds(repeat('1', 256))").sqlstate, "22001");
    EXPECT_EQ(db.value("SELECT qv_makejds(repeat(' ', 247) || '5.3.1995')"), "2449782");
}

TEST(PgDates, DbdateMatchesTheLibrary) {
    QV_PG_SESSION(db);
    for (const char *t : cases::kDbTexts) {
        int32_t jd = cases::dbtext_jd(t);
        // Subtracting two dates gives whole days, so the result returns to a day number without
        // qv_date_jd. For 2000-01-02 this is 1 + 2451545. A NULL date stays NULL through the
        // arithmetic.
        auto got = db.value(std::string("SELECT qv_dbdate('") + t + "') - date '2000-01-01' + 2451545");
        // Day number 0 stands for no date in the library's result; in SQL that is NULL.
        if (jd == 0)
            EXPECT_EQ(got, std::nullopt) << t;
        else
            EXPECT_EQ(got, std::to_string(jd)) << t;
    }
}

// The SQLSTATE of what the libraries give for a case, "" for a value.
std::string expected_sqlstate(const cases::MathCase &c) {
    cases::MathExpected e = cases::expect_math(c);
    switch (e.kind) {
    case cases::MathExpected::kValue: return "";
    case cases::MathExpected::kNan: return "22023";
    case cases::MathExpected::kNoReal48: return "22003";
    // A logarithm outside its domain has an SQLSTATE of its own in PostgreSQL; the other functions
    // report an invalid parameter.
    case cases::MathExpected::kDomain: return std::strcmp(c.function, "qv_log") == 0 ? "2201E" : "22023";
    // Runtime error 200 is reported as division by zero, 205 as a value out of range, and other
    // numbers as an invalid parameter.
    case cases::MathExpected::kRuntime: return e.runtime == 200 ? "22012" : e.runtime == 205 ? "22003"
                                                                                             : "22023";
    }
    // No SQLSTATE equals this text, so a kind the switch does not know fails the comparison and
    // cannot pass as a success.
    return "?";
}

// Fills in PostgreSQL's type name for the shared builder of calls.
std::string call_sql(const cases::MathCase &c) { return "SELECT " + cases::call_sql(c, "float8"); }

// Each case as the library gives it; after every error the same session
// runs the next statement, and the error flag is left clear.
TEST(PgMath, MatchesTheLibraryAndErrorsLeaveTheSessionUsable) {
    QV_PG_SESSION(db);
    int errors = 0;
    for (const cases::MathCase &c : cases::kMath) {
        std::string expected = expected_sqlstate(c);
        Outcome got = db.run(call_sql(c));
        EXPECT_EQ(got.sqlstate, expected) << call_sql(c) << ": " << got.message;
        if (expected.empty()) {
            ASSERT_TRUE(got.value) << call_sql(c);
            EXPECT_EQ(double_of(*got.value), cases::expect_math(c).value) << call_sql(c);
            continue;
        }
        ++errors;
        EXPECT_NE(got.message.find(c.function), std::string::npos) << got.message;
        // The decimal logarithm of 1000 is exactly 3. An error flag left over from the failed call
        // would surface here as an error of this one.
        EXPECT_EQ(db.value("SELECT qv_log(1000)"), "3") << "after " << call_sql(c);
    }
    // Without a failing case in the table, the checks after an error would never have run.
    EXPECT_GT(errors, 0);
}

// A runtime error inside a transaction: the transaction fails, the server
// process stays, and the session goes on after ROLLBACK.
TEST(PgMath, RuntimeErrorInATransaction) {
    QV_PG_SESSION(db);
    std::string pid = db.value("SELECT pg_backend_pid()").value_or("");
    // The block is needed: outside it each statement is its own transaction and nothing would
    // remain aborted after the error.
    db.exec("BEGIN");
    // cosh(1000) is about 10^434, far above the largest double, about 1.8 * 10^308.
    Outcome got = db.run("SELECT qv_cosh(1000)");
    EXPECT_EQ(got.sqlstate, "22003");
    EXPECT_NE(got.message.find("runtime error 205"), std::string::npos) << got.message;
    EXPECT_EQ(db.run("SELECT 1").sqlstate, "25P02");  // the transaction is aborted, not the process
    db.exec("ROLLBACK");
    EXPECT_EQ(db.value("SELECT pg_backend_pid()"), pid);
    cases::MathCase power{"qv_power", nullptr, POWER, 2, 3};
    // A missing result reads as 0, which differs from the expected power of 2 and 3, so it fails
    // here too.
    EXPECT_EQ(double_of(db.value(call_sql(power)).value_or("")), cases::expect_math(power).value);
}

// The functions in a parallel plan's workers give what a serial plan gives.
TEST(PgParallel, FunctionsInWorkers) {
    QV_PG_SESSION(db);
    // The 300001 rows give the workers something to share. The table is kept when it already
    // exists, so a second run on the same server works; ANALYZE then gives the planner its size.
    db.exec("CREATE TABLE IF NOT EXISTS parallel_days AS SELECT j FROM generate_series(2299161, 2599161) AS j");
    db.exec("ANALYZE parallel_days");
    // Aggregates let each worker compute partial results that the leader adds up, so the functions
    // run inside the workers. The to_char pattern is the default order of qv_makejds, which is
    // called without a format.
    const std::string query =
        "SELECT sum(qv_date_jd(qv_jd_date(j))::bigint) + sum(qv_makejds(to_char(qv_jd_date(j), 'DD.MM.YYYY')))"
        " + count(qv_real48_to_float8(qv_real48_from_float8(j)) = j) FROM parallel_days";
    db.expect_same_in_parallel(query);
}

}  // namespace
