// cases.h - the tables of cases that the tests of both database extensions
// run through SQL, and what the C libraries give for each, so that each
// extension is compared with the libraries over the same cases.
#ifndef QV_TESTS_DB_CASES_H
#define QV_TESTS_DB_CASES_H

#include <qv/qvtypes.h>

#include <string>
#include <vector>

namespace qv::test::cases {

// Six-byte reals as 12 hexadecimal digits: zeros of every form, the
// smallest and largest values, both signs, all fraction bits set.
extern const std::vector<const char *> kReal48Patterns;
qv_real48 real48_of_hex(const char *hex);
std::string hex_of(const qv_real48 &x);

// Decimal texts for qv_real48_parse: plain, signed, tiny, huge, bad.
extern const std::vector<const char *> kDecimalTexts;

// Typed dates and the short-date formats they are read under.
extern const std::vector<const char *> kTypedDates;
extern const std::vector<const char *> kDateFormats;

// Database texts yyyymmdd (and other lengths).
extern const std::vector<const char *> kDbTexts;
// The day number the libraries give a database text, 0 for none.
int32_t dbtext_jd(const char *text);
// MAKEJDS of a text under a format, through the data library.
int32_t makejds_under(const char *text, const char *format);

struct MathCase {
    const char *function;  // SQL name
    qv_real48 (*one)(qv_real48);
    qv_real48 (*two)(qv_real48, qv_real48);
    double x, y;
};
extern const std::vector<MathCase> kMath;

// What the libraries give for a case.
struct MathExpected {
    enum Kind { kValue,
                kNoReal48,
                kNan,
                kDomain,
                kRuntime } kind;
    double value;  // kValue
    int runtime;   // kRuntime: 200, 205 or 207
};
MathExpected expect_math(const MathCase &c);

// "qv_power(2, 10)" as SQL arguments: the function and its literal doubles.
std::string call_sql(const MathCase &c, const char *float_type);

// One record of a date[10] and a chars[4] field, read under the record
// options date_format and encoding (NULL: not given): the row as
// "yyyy-mm-dd text".
extern const std::string kTypedRecord;
extern const char *const kTypedLayout;
struct TypedCase {
    const char *date_format;
    const char *encoding;
    const char *row;
};
extern const std::vector<TypedCase> kTyped;

// The demo file's layout, its bytes, and what `qv records` writes for a
// file with a layout (CSV).
extern const std::string kDemoLayout;
std::string demo_bytes();
std::string qv_records_csv(const std::string &layout, const std::string &file);

}  // namespace qv::test::cases

#endif
