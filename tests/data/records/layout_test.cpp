// layout_test.cpp - compiling layouts: offsets, sizes, types and column
// names of every type and of repeated fields, the errors with their line
// and column, and a layout of a million fields.
#include <gtest/gtest.h>

#include <string>

#include "data/records/engine.h"

namespace qr = qv::records;

namespace {

// Runs layout texts through qr::compile and checks the compiled columns, the record size and the
// error report. The local compile helper builds the options, calls the engine and hands back
// layout, error and status together, so one call serves both the tests that expect success and
// those that expect a refusal. Most tests walk a table of cases, and a row's text goes into the
// failure message to tell which one broke. The tests share no state, since each call fills a fresh
// Compiled. Where a layout is needed, its status is asserted before the columns are read.
struct Compiled {
    qv_layout l;
    qr::LayoutError error;
    qv_data_status status;
};

// Asserts nothing itself, because several tests expect a failure. The options are
// value-initialized, so what is not set here stays zero. A null encoding leaves the choice to the
// engine, which takes windows-1252, as the describe test shows.
Compiled compile(const std::string &text, const char *encoding = nullptr, const char *date_format = "dd.MM.yyyy") {
    Compiled c;
    qv_layout_options o{};
    o.encoding = encoding;
    o.date_format = date_format;
    c.status = qr::compile(text, &o, &c.l, &c.error);
    return c;
}

}  // namespace

TEST(Layout, EveryTypeItsSizeColumnKindAndText) {
    // The type column is what the layout says, and text is the form the engine gives back: a bare
    // date becomes date[10], and the blanks in chars[ 7 ] go. The date and string types take one
    // byte more than their count, for the length, so date[8] is 9 bytes and string[5] is 6, while
    // chars[7] and text[3] take just their count. The uint64 rows have a column kind of their own,
    // as the upper half of that range does not fit an int64.
    struct Case {
        const char *type;
        std::size_t size;
        qv_field_type ft;
        int be;
        qv_column_kind kind;
        const char *text;
    } cases[] = {
        {"int8", 1, QV_FIELD_INT8, 0, QV_COLUMN_INT64, "int8"},
        {"int16", 2, QV_FIELD_INT16, 0, QV_COLUMN_INT64, "int16"},
        {"int32", 4, QV_FIELD_INT32, 0, QV_COLUMN_INT64, "int32"},
        {"int64", 8, QV_FIELD_INT64, 0, QV_COLUMN_INT64, "int64"},
        {"uint8", 1, QV_FIELD_UINT8, 0, QV_COLUMN_INT64, "uint8"},
        {"uint16", 2, QV_FIELD_UINT16, 0, QV_COLUMN_INT64, "uint16"},
        {"uint32", 4, QV_FIELD_UINT32, 0, QV_COLUMN_INT64, "uint32"},
        {"uint64", 8, QV_FIELD_UINT64, 0, QV_COLUMN_UINT64, "uint64"},
        {"int16be", 2, QV_FIELD_INT16, 1, QV_COLUMN_INT64, "int16be"},
        {"int32be", 4, QV_FIELD_INT32, 1, QV_COLUMN_INT64, "int32be"},
        {"int64be", 8, QV_FIELD_INT64, 1, QV_COLUMN_INT64, "int64be"},
        {"uint16be", 2, QV_FIELD_UINT16, 1, QV_COLUMN_INT64, "uint16be"},
        {"uint32be", 4, QV_FIELD_UINT32, 1, QV_COLUMN_INT64, "uint32be"},
        {"uint64be", 8, QV_FIELD_UINT64, 1, QV_COLUMN_UINT64, "uint64be"},
        {"real48", 6, QV_FIELD_REAL48, 0, QV_COLUMN_DOUBLE, "real48"},
        {"float32", 4, QV_FIELD_FLOAT32, 0, QV_COLUMN_DOUBLE, "float32"},
        {"float64", 8, QV_FIELD_FLOAT64, 0, QV_COLUMN_DOUBLE, "float64"},
        {"float32be", 4, QV_FIELD_FLOAT32, 1, QV_COLUMN_DOUBLE, "float32be"},
        {"float64be", 8, QV_FIELD_FLOAT64, 1, QV_COLUMN_DOUBLE, "float64be"},
        {"bool", 1, QV_FIELD_BOOL, 0, QV_COLUMN_BOOL, "bool"},
        {"jd", 4, QV_FIELD_JD, 0, QV_COLUMN_DAY, "jd"},
        {"dbdate", 8, QV_FIELD_DBDATE, 0, QV_COLUMN_DAY, "dbdate"},
        {"date", 11, QV_FIELD_DATE, 0, QV_COLUMN_DAY, "date[10]"},
        {"date[8]", 9, QV_FIELD_DATE, 0, QV_COLUMN_DAY, "date[8]"},
        {"string[5]", 6, QV_FIELD_STRING, 0, QV_COLUMN_TEXT, "string[5]"},
        {"chars[ 7 ]", 7, QV_FIELD_CHARS, 0, QV_COLUMN_TEXT, "chars[7]"},
        {"text[3]", 3, QV_FIELD_TEXT, 0, QV_COLUMN_TEXT, "text[3]"},
    };
    for (const Case &c : cases) {
        // The int8 in front puts v at offset 1, an odd place for the wider types, so padding for
        // alignment would show up in the offset or the record size. For real48 the record is 1 + 6
        // = 7 bytes.
        Compiled r = compile(std::string("x:int8, v:") + c.type);
        // An assertion rather than an expectation, as columns[1] below may be read only when the
        // layout compiled into two columns.
        ASSERT_EQ(r.status, QV_DATA_OK) << c.type << ": " << r.error.message;
        ASSERT_EQ(r.l.columns.size(), 2u);
        const qv_field_info &f = r.l.columns[1];
        EXPECT_EQ(f.offset, 1u) << c.type;
        EXPECT_EQ(f.size, c.size) << c.type;
        EXPECT_EQ(f.type, c.ft) << c.type;
        EXPECT_EQ(f.big_endian, c.be) << c.type;
        EXPECT_EQ(f.column, c.kind) << c.type;
        EXPECT_STREQ(f.type_text, c.text) << c.type;
        EXPECT_STREQ(f.name, "v");
        // A field without a repeat count is a group of one under its own name.
        EXPECT_STREQ(f.group, "v");
        EXPECT_EQ(f.group_size, 1u);
        EXPECT_EQ(r.l.layout.record_size, 1 + c.size) << c.type;
    }
}

TEST(Layout, RepeatedFieldsSkipsCommentsAndLines) {
    Compiled r = compile(
        "# accounts\n"
        "opened:dbdate, rate:real48[3]   # one a month, with a comma\n"
        "skip[2]\n"
        "names:chars[4][2], flag:bool, pad:skip[1]\r\n"
        "  last : uint16be  ");
    ASSERT_EQ(r.status, QV_DATA_OK) << r.error.message;
    const char *names[] = {"opened", "rate_1", "rate_2", "rate_3", "names_1", "names_2", "flag", "last"};
    // The gaps are the two skips, which take bytes but give no column. The third rate ends at 20 +
    // 6 = 26 and skip[2] moves names_1 to 28; flag is at 36, pad takes byte 37, and last starts at
    // 38 and ends the record at 40.
    const std::size_t offsets[] = {0, 8, 14, 20, 28, 32, 36, 38};
    ASSERT_EQ(r.l.columns.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_STREQ(r.l.columns[i].name, names[i]);
        EXPECT_EQ(r.l.columns[i].offset, offsets[i]) << names[i];
    }
    EXPECT_STREQ(r.l.columns[2].group, "rate");
    // The index in a group counts from 0 while the suffix of the name counts from 1, so rate_2 has
    // index 1.
    EXPECT_EQ(r.l.columns[2].group_index, 1u);
    EXPECT_EQ(r.l.columns[2].group_size, 3u);
    // The type text describes one element: the second count of chars[4][2] is the repeat and is
    // left out.
    EXPECT_STREQ(r.l.columns[5].type_text, "chars[4]");
    EXPECT_EQ(r.l.columns[5].group_size, 2u);
    EXPECT_EQ(r.l.layout.record_size, 40u);
    EXPECT_EQ(r.l.layout.fields.size(), 10u);  // with the two skips
}

TEST(Layout, ErrorsNameTheirLineAndColumn) {
    // Lines and columns count from 1. The column is that of the part at fault: the name when it is
    // used twice, the type when it takes no such count, the count itself when its value is wrong.
    // In 'x:chars[0]' the 0 is the ninth character. A repeated field also holds its bare name, so
    // b clashes with b:int8[3] in either order.
    struct Case {
        const char *text;
        unsigned line, column;
        const char *error;
    } cases[] = {
        {"x:int65", 1, 3, "unknown type 'int65'"},
        {"a:int8,\n  x:string", 2, 5, "needs a count"},
        {"x:string[256]", 1, 3, "at most 255"},
        {"x:int16[2][2]", 1, 3, "one count at most"},
        {"x:chars[0]", 1, 9, "count of 1 or more"},
        {"x:chars[3", 1, 8, "closing"},
        {"x:chars[3]z", 1, 11, "unexpected 'z'"},
        {"x:chars[3][2][2]", 1, 14, "more than two counts"},
        {"x:skip[3][2]", 1, 3, "one count"},
        {"# c\n\n 1x:int8", 3, 2, "not a name"},
        {"x:int8, x:int16", 1, 9, "used twice"},
        {"r:int8[2], r_2:int8", 1, 12, "'r_2' is used twice"},
        {"b:uint64, b:int8[3]", 1, 11, "'b' is used twice"},
        {"b:int8[3], b:uint64", 1, 12, "'b' is used twice"},
        {"int8", 1, 1, "needs a name, as in name:int8"},
        {"skip[4]", 1, 1, "names no field"},
        {"", 1, 1, "names no field"},
        {"x:chars[\xd9\xa5]", 1, 9, "count of 1 or more"},  // a non-ASCII digit
        {"x:chars[1048576], y:int8", 1, 21, "larger than 1 MiB"},
        {"x:int8[1048577]", 1, 3, "larger than 1 MiB"},
        {"x:chars[99999999999999999999999]", 1, 9, "count of 1 or more"},
    };
    for (const Case &c : cases) {
        Compiled r = compile(c.text);
        EXPECT_EQ(r.status, QV_DATA_LAYOUT) << c.text;
        // The table holds a part of each message, so the wording around it may change without
        // breaking the test.
        EXPECT_NE(r.error.message.find(c.error), std::string::npos) << c.text << ": " << r.error.message;
        EXPECT_EQ(r.error.line, c.line) << c.text << ": " << r.error.message;
        EXPECT_EQ(r.error.column, c.column) << c.text << ": " << r.error.message;
    }
}

TEST(Layout, AMillionFieldsCompile) {
    // One pass with a hash set of names: this would take hours if quadratic.
    std::string text;
    // 1048576 fields of one byte fill a record of exactly 1 MiB, the largest size accepted.
    const std::size_t n = 1u << 20;
    text.reserve(n * 12);
    for (std::size_t i = 0; i < n; ++i) text += "f" + std::to_string(i) + ":uint8,";
    Compiled r = compile(text);
    ASSERT_EQ(r.status, QV_DATA_OK) << r.error.message;
    EXPECT_EQ(r.l.columns.size(), n);
    EXPECT_EQ(r.l.layout.record_size, n);
    // The text already ends in a comma, which the compile above accepted, so this adds one more
    // field. Its single byte takes the record to 1048577 and over the limit.
    text += "g:uint8";
    EXPECT_EQ(compile(text).status, QV_DATA_LAYOUT);
}

TEST(Layout, EncodingsAndDateFormats) {
    struct Case {
        const char *encoding, *date_format;
        qv_data_status status;
        const char *error;
    } cases[] = {
        {"windows-1252", "dd.MM.yyyy", QV_DATA_OK, ""},
        {"CP437", "yyyy-MM-dd", QV_DATA_OK, ""},
        {"cp850", "MM/dd/yyyy", QV_DATA_OK, ""},
        {"cp852", nullptr, QV_DATA_OK, ""},
        {"cp1250", "dd.MM.yyyy", QV_DATA_OK, ""},
        {"cp1251", "dd.MM.yyyy", QV_DATA_OK, ""},
        {"latin-1", "dd.MM.yyyy", QV_DATA_OK, ""},
        {"UTF-8", "dd.MM.yyyy", QV_DATA_OK, ""},
        {"koi9", "dd.MM.yyyy", QV_DATA_ARGUMENT, "unknown code page 'koi9'"},
        {"utf-16", "dd.MM.yyyy", QV_DATA_ARGUMENT, ""},
        {"shift_jis", "dd.MM.yyyy", QV_DATA_ARGUMENT, "shift_jis"},
        {"../../x", "dd.MM.yyyy", QV_DATA_ARGUMENT, "unknown code page"},
        {"cp1252", "dd1MM1yyyy", QV_DATA_ARGUMENT, "separator '1'"},
        {"cp1252", "ddMMyyyy", QV_DATA_OK, ""},  // the zero character between the fields
    };
    for (const Case &c : cases) {
        Compiled r = compile("d:date, s:string[3]", c.encoding, c.date_format);
        // One row has a null date format, and streaming a null char pointer is undefined, so an
        // empty text stands in for it in the message.
        EXPECT_EQ(r.status, c.status) << c.encoding << " " << (c.date_format ? c.date_format : "");
        EXPECT_NE(r.error.message.find(c.error), std::string::npos) << c.encoding << ": " << r.error.message;
    }
    // Without a date[N] field the date format does not matter.
    EXPECT_EQ(compile("s:string[3]", nullptr, "dd1MM1yyyy").status, QV_DATA_OK);
}

TEST(Layout, DescribeGivesEveryFieldAndTheDateOrder) {
    Compiled r = compile("opened:dbdate, skip[2], rate:real48[2], when:date[8]", nullptr, "yyyy-MM-dd");
    ASSERT_EQ(r.status, QV_DATA_OK);
    // The whole text is compared, blanks included. A repeated field gets a row per element, while
    // a skip gets one row without a name and is not among the 4 columns. The last field starts at
    // 22 and takes 9 bytes with its length byte, hence 31.
    EXPECT_EQ(qr::describe(r.l),
              "  offset     size  type     name\n"
              "       0        8  dbdate   opened\n"
              "       8        2  skip[2]  \n"
              "      10        6  real48   rate_1\n"
              "      16        6  real48   rate_2\n"
              "      22        9  date[8]  when\n"
              "record: 31 bytes, 4 columns, text in windows-1252\n"
              "date[N]: year month day, separator '-', from the date format 'yyyy-MM-dd'\n");
}
