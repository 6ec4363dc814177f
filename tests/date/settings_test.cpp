// settings_test.cpp - DATE_ORDER and DATE_SEPARATOR derived from short-date
// formats.
#include <gtest/gtest.h>

#include "date/settings.h"

using qv::date::date_settings;
using qv::date::settings_from_format;

TEST(DateSettings, DerivedFromFormat) {
    struct Case {
        const char *format;
        int order;
        char separator;
    };
    const Case cases[] = {
        {"dd.mm.yyyy", 1, '.'},
        {"dd.MM.yy", 1, '.'},
        {"M/d/yy", 0, '/'},
        {"m/d/yy", 0, '/'},  // lower-case first letter, same order
        {"yyyy-MM-dd", 2, '-'},
        {"yyyy MM dd", 2, ' '},
        {"ddMMyyyy", 1, '\0'},  // only letters: zero separator
        {"ymd", 2, '\0'},
        {" d.M.y", 1, '.'},  // first character not a letter of the three
        {"x.y.z", 1, '.'},
        {"", 1, '\0'},  // empty value
        {"Y", 2, '\0'},
        {"ddxMM", 1, 'x'},  // separator stored as it stands, not upper-cased
        {"MMMMM:dd", 0, ':'},
        {"d\xE4M", 1, '\xE4'},  // any character, also above 127
        {"\xC4.m.y", 1, '.'},   // only a..z are upper-cased for the order
    };
    for (const Case &c : cases) {
        const date_settings s = settings_from_format(c.format);
        EXPECT_EQ(s.DATE_ORDER, c.order) << '"' << c.format << '"';
        EXPECT_EQ(s.DATE_SEPARATOR, c.separator) << '"' << c.format << '"';
    }
}

TEST(DateSettings, DefaultMatchesTheDefaultFormat) {
    const date_settings s = settings_from_format("dd.mm.yyyy");
    EXPECT_EQ(s.DATE_ORDER, qv::date::default_settings.DATE_ORDER);
    EXPECT_EQ(s.DATE_SEPARATOR, qv::date::default_settings.DATE_SEPARATOR);
}

TEST(DateSettings, EmptyFormatReadsOnlyItsZeroByte) {
    // The byte after the terminator is junk; it must not become the separator.
    const char buffer[2] = {'\0', '/'};
    EXPECT_EQ(settings_from_format(buffer).DATE_SEPARATOR, '\0');
}
