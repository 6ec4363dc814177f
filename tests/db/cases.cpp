// cases.cpp - the shared tables of database test cases (cases.h) and the
// libraries' results for them.
#include "tests/db/cases.h"

#include <qv/qvcalc.h>
#include <qv/qvdata.h>
#include <qv/qvguard.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace qv::test::cases {

// Bytes stand in memory order, b[0] first, the order in which real48_of_hex reads them and hex_of
// writes them.
const std::vector<const char *> kReal48Patterns = {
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

// Needs at least 12 hexadecimal digits, which are not checked here. Each pair is copied into a
// string of its own, since strtoul would otherwise run on through the remaining digits:
// "810000000080" gives b[0] = 0x81 and b[5] = 0x80.
qv_real48 real48_of_hex(const char *hex) {
    qv_real48 x;
    for (int i = 0; i < 6; ++i)
        x.b[i] = static_cast<uint8_t>(std::strtoul(std::string(hex + 2 * i, 2).c_str(), nullptr, 16));
    return x;
}

// Lower case with leading zeros, so a pattern from kReal48Patterns comes back as the same text.
std::string hex_of(const qv_real48 &x) {
    char text[16];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x%02x%02x", x.b[0], x.b[1], x.b[2], x.b[3], x.b[4], x.b[5]);
    return text;
}

// The last text is 1 + 2^-40 - 2^-60, just below half way between 1 and the next six-byte real, 1
// + 2^-39. Rounded to a double first, it would become exactly the half-way point, so it tells a
// direct conversion from one that rounds twice.
const std::vector<const char *> kDecimalTexts = {
    "0", "-0", "1", "0.1", "-2.5e3", "1e-39", "1e-999999999999", "1.7e38",
    "1e39", "abc", "", "1.2.3", ".5", "+7", "1.000000000000909493834411190249511491856537759304046630859375"};

const std::vector<const char *> kTypedDates = {"5.3.1995", "05.03.95", "3/5/1995", "1995-03-05",
                                               "31.2.1995", "", "abc", "29.2.2000",
                                               "1.1.1582", "x5y3z1995", "5.3.30", "5.3.29"};
const std::vector<const char *> kDateFormats = {"dd.mm.yyyy", "MM/dd/yyyy", "yyyy-MM-dd", "d.M.yy"};

// 15821015 is the first day of the Gregorian calendar. 19950229 has the right length but names no
// day, as 1995 is not a leap year.
const std::vector<const char *> kDbTexts = {"19950305", "15821015", "15821014", "23991231", "24000101",
                                            "19950229", "00000000", "1995030", "199503055", "abcdefgh"};

// A text that is not 8 characters long, such as "1995030", never reaches the library and gives the
// initial 0.
int32_t dbtext_jd(const char *text) {
    qv_date_settings settings;
    int32_t jd = 0;
    size_t first;
    qv_date_settings_from_format("dd.mm.yyyy", &settings);
    if (std::strlen(text) == 8) qv_dbtext_to_jd_array(text, 8, 1, &settings, &jd, &first);
    return jd;
}

// A format the library refuses aborts the run, because settings could not be relied on afterwards.
// The status of the text conversion is not looked at: jd starts at 0 for texts that give no day.
int32_t makejds_under(const char *text, const char *format) {
    qv_date_settings settings;
    int32_t jd = 0;
    size_t first;
    if (QV_DATA_FAILED(qv_date_settings_from_format(format, &settings))) std::abort();
    qv_makejds_texts(&text, 1, &settings, &jd, &first);
    return jd;
}

// Must stay above kMath, whose initializer copies it: within one file, globals are initialized in
// order of definition.
const double kNanValue = std::numeric_limits<double>::quiet_NaN();
// The pointers set the number of arguments: two for POWER, one for the other functions, both null
// for qv_e. An unused x or y is 0, which expect_math still converts.
const std::vector<MathCase> kMath = {
    {"qv_e", nullptr, nullptr, 0, 0},
    {"qv_log", LOG, nullptr, 100, 0},
    {"qv_log", LOG, nullptr, 0.5, 0},
    {"qv_log", LOG, nullptr, 1e-30, 0},
    {"qv_log", LOG, nullptr, -1, 0},
    {"qv_log", LOG, nullptr, 0, 0},
    {"qv_log", LOG, nullptr, kNanValue, 0},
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

// The checks run in a fixed order: NaN, then conversion to six-byte reals, then the guarded call.
// So 1e300, beyond the six-byte range, ends as kNoReal48 without a call.
MathExpected expect_math(const MathCase &c) {
    qv_real48 a{}, b{}, r{};
    if (std::isnan(c.x) || std::isnan(c.y)) return {MathExpected::kNan, 0, 0};
    if (QV_DATA_FAILED(qv_real48_from_double(c.x, &a)) || QV_DATA_FAILED(qv_real48_from_double(c.y, &b)))
        return {MathExpected::kNoReal48, 0, 0};
    // The error value outlives a call, so it is cleared before, to keep out an earlier case's
    // error, and again once read.
    SETLAUFZEITFEHLER(0);
    int code = c.two ? qv_guard_call2(c.two, &a, &b, &r) : c.one ? qv_guard_call1(c.one, &a, &r)
                                                                 : qv_guard_call0(E, &r);
    bool domain = LAUFZEITFEHLER() != 0;
    SETLAUFZEITFEHLER(0);
    // A runtime code outranks a domain error when both are set.
    if (code != 0) return {MathExpected::kRuntime, 0, code};
    if (domain) return {MathExpected::kDomain, 0, 0};
    double v = 0;
    qv_real48_to_double(r, &v);
    return {MathExpected::kValue, v, 0};
}

// For x = 2, y = 0.5 and float8 this gives qv_power(CAST(2 AS float8), CAST(0.5 AS float8)); qv_e
// gets empty parentheses.
std::string call_sql(const MathCase &c, const char *float_type) {
    // 17 significant digits bring every finite double back unchanged. NaN has no numeric literal
    // in SQL, hence the quoted form.
    auto literal = [float_type](double v) {
        char text[64];
        if (std::isnan(v))
            std::snprintf(text, sizeof text, "'NaN'::%s", float_type);
        else
            std::snprintf(text, sizeof text, "CAST(%.17g AS %s)", v, float_type);
        return std::string(text);
    };
    std::string args = c.two ? literal(c.x) + ", " + literal(c.y) : c.one ? literal(c.x)
                                                                          : "";
    return std::string(c.function) + "(" + args + ")";
}

// A length byte of 10, ten date characters and four text bytes. The literal is split after \x0a
// because the escape would otherwise take in the digits 03 that follow.
const std::string kTypedRecord =
    "\x0a"
    "03/05/1995\x81\x82\x83\x84";
const char *const kTypedLayout = "d:date[10], t:chars[4]";
// One record read four ways: 03/05 is 5 March with the month first and 3 May with the day first,
// although the second format has dots and the text slashes.
const std::vector<TypedCase> kTyped = {
    {"MM/dd/yyyy", "cp437", "1995-03-05 üéâä"},
    {"dd.MM.yyyy", "cp437", "1995-05-03 üéâä"},
    {"MM/dd/yyyy", nullptr, "1995-03-05 \xc2\x81‚ƒ„"},  // windows-1252: 0x81 reads as U+0081
    {"MM/dd/yyyy", "latin-1", "1995-03-05 \xc2\x81\xc2\x82\xc2\x83\xc2\x84"},
};

// A record takes 8 + 6 + 6 + 2 + 10 = 32 bytes.
const std::string kDemoLayout = "opened:dbdate, principal:real48, rate:real48, term:uint16, name:chars[10]";

std::string demo_bytes() {
    std::ifstream in(QV_DEMO_FILE, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The command goes through the shell: the quotes keep the layout's spaces and brackets together,
// so it must hold no single quote, and the unquoted file no space.
std::string qv_records_csv(const std::string &layout, const std::string &file) {
    std::string command = std::string(QV_COMMAND) + " records --layout '" + layout + "' " + file;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "";
    std::string csv;
    char chunk[4096];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        csv.append(chunk, n);
    // Output of a command that failed is dropped, so an empty result means failure.
    return pclose(pipe) == 0 ? csv : "";
}

}  // namespace qv::test::cases
