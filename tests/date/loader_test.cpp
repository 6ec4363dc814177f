// loader_test.cpp - QVDATE as a program that does not link it sees it:
// loaded by module name through the platform's loader, with a profile of
// the test's own, called by name and by ordinal.
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qv/qvplatform.h"
#include "qv/qvtypes.h"

#include "date/settings_query.h"

namespace {

// The export table: ordinals and names exactly as published.
struct Export {
    // Ordinals run from 1 without gaps and in table order; the descriptor test compares entry i
    // here with entry i of the module, so a reordered row fails it.
    uint16_t ordinal;
    const char *name;
};
constexpr Export kTable[] = {
    {1, "FIRSTJD"},
    {2, "LASTJD"},
    {3, "FIRSTJ"},
    {4, "LASTJ"},
    {5, "CHECK_DATE"},
    {6, "SCHALTJAHR"},
    {7, "ANZ_TAGE"},
    {8, "JD_DATE"},
    {9, "DATE_JD"},
    {10, "GETDATUM"},
    {11, "MAKEJDS"},
    {12, "DBTOPASDATUM"},
    {13, "MAKEDBSTRING"},
    {14, "GETTMJ"},
    {15, "JD_DATESTR"},
    {16, "CHECK_JD"},
    {17, "MAKEDATESTR"},
    {18, "MAKEDATESTRING"},
    {19, "WEP"},
};

using MakeDateStringFn = qv_short_string (*)(int16_t, int16_t, int16_t);
using MakeDateStrFn = char *(*)(char *, int16_t, int16_t, int16_t, int16_t);
using JdDateStrFn = char *(*)(char *, int32_t, int16_t);
using MakeJdsFn = int32_t (*)(const qv_short_string *);
using GetDatumFn = qv_bool (*)(const qv_short_string *, int16_t *, int16_t *, int16_t *);
using DbToPasFn = void (*)(qv_short_string *);
using MakeDbFn = qv_short_string (*)(int16_t, int16_t, int16_t);
using FirstJdFn = int32_t (*)(void);
using FirstJFn = int16_t (*)(void);
using WepFn = int16_t (*)(int16_t);

// F must match the export's real signature, since the cast checks nothing. An unknown name gives a
// null pointer, which must not be called.
template <typename F>
F by_name(HINSTANCE h, const char *name) {
    return reinterpret_cast<F>(GetProcAddress(h, name));
}

template <typename F>
F by_ordinal(HINSTANCE h, uint16_t ordinal) {
    // MAKEINTRESOURCE passes the number in the name argument, so the same loader call looks up by
    // ordinal.
    return reinterpret_cast<F>(GetProcAddress(h, MAKEINTRESOURCE(ordinal)));
}

// The length is one byte, so it is taken modulo 256, and the copy uses that reduced length: a
// 256-character text becomes an empty one. No terminator is added to the count.
qv_short_string short_string(const char *s) {
    qv_short_string r{};
    r.len = static_cast<uint8_t>(std::strlen(s));
    std::memcpy(r.text, s, r.len);
    return r;
}

// Gives each test its own directory for a profile. QV_PROFILE stays set after a test, so each test
// must point it somewhere before its LoadLibrary.
class DateLoader : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be a writable array: mkdtemp replaces the XXXXXX in place.
        char dir[] = "/tmp/qvdate-loader-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
        path_ = dir_ + "/win.ini";
    }
    void TearDown() override {
        // The file goes first because rmdir removes only an empty directory. Where no profile was
        // written, unlink merely fails.
        unlink(path_.c_str());
        rmdir(dir_.c_str());
    }
    // Writes the profile and points QV_PROFILE at it.
    void profile(const std::string &content) {
        // Mode "w" truncates, so a later call in the same test replaces the earlier profile
        // completely.
        FILE *f = std::fopen(path_.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(content.c_str(), f);
        // Closing flushes the text; it must happen before the library is loaded, or the load could
        // find an empty file.
        std::fclose(f);
        setenv("QV_PROFILE", path_.c_str(), 1);
    }
    std::string dir_, path_;
};

}  // namespace

TEST_F(DateLoader, TableByNameAndByOrdinal) {
    profile("[intl]\nsShortDate=yyyy-MM-dd\n");
    const HINSTANCE h = LoadLibrary("QVDATE");
    ASSERT_NE(h, 0);
    for (const Export &e : kTable) {
        const FARPROC named = GetProcAddress(h, e.name);
        EXPECT_NE(named, nullptr) << e.name;
        EXPECT_EQ(named, GetProcAddress(h, MAKEINTRESOURCE(e.ordinal))) << e.name;
    }
    // 0 and 20 lie just outside the ordinals 1 to 19, and the name below is an export with one
    // letter added, so a prefix match would be caught.
    EXPECT_EQ(GetProcAddress(h, MAKEINTRESOURCE(0)), nullptr);
    EXPECT_EQ(GetProcAddress(h, MAKEINTRESOURCE(20)), nullptr);
    EXPECT_EQ(GetProcAddress(h, "MAKEDATESTRINGS"), nullptr);

    // The module descriptor behind the one entry holds exactly the table.
    void *so = dlopen("libqvdate.so.1", RTLD_NOW | RTLD_NOLOAD);
    // RTLD_NOLOAD succeeds only if the library is already in memory, so a handle here proves that
    // LoadLibrary brought in this very file. It also adds a reference that dlclose must give back.
    ASSERT_NE(so, nullptr);
    auto entry = reinterpret_cast<qv_module_entry_fn>(dlsym(so, QV_MODULE_ENTRY_SYMBOL));
    ASSERT_NE(entry, nullptr);
    const qv_module *m = entry();
    EXPECT_STREQ(m->name, "QVDATE");
    // Fatal on purpose: the loop below indexes kTable by the module's count and would run past its
    // end if that were larger.
    ASSERT_EQ(m->export_count, sizeof kTable / sizeof kTable[0]);
    for (uint16_t i = 0; i < m->export_count; ++i) {
        EXPECT_EQ(m->exports[i].ordinal, kTable[i].ordinal);
        EXPECT_STREQ(m->exports[i].name, kTable[i].name);
        EXPECT_EQ(m->exports[i].proc, GetProcAddress(h, kTable[i].name));
        EXPECT_EQ(reinterpret_cast<void *>(m->exports[i].proc), dlsym(so, kTable[i].name));
    }
    dlclose(so);
    FreeLibrary(h);
}

TEST_F(DateLoader, CallsWithTheProfilesFormat) {
    profile("; the user's settings\n[intl]\nsShortDate=yyyy-MM-dd\n");
    const HINSTANCE h = LoadLibrary("QVDATE");
    ASSERT_NE(h, 0);

    // First and last day span 2597641 - 2298874 + 1 = 298768 days: 818 years of 365 days plus 198
    // leap days, so Gregorian leap years apply from 1 January 1582 on.
    EXPECT_EQ(by_name<FirstJdFn>(h, "FIRSTJD")(), 2298874);
    EXPECT_EQ(by_ordinal<FirstJdFn>(h, 2)(), 2597641);
    EXPECT_EQ(by_ordinal<FirstJFn>(h, 3)(), 1582);
    EXPECT_EQ(by_name<FirstJFn>(h, "LASTJ")(), 2399);

    const qv_short_string s = by_name<MakeDateStringFn>(h, "MAKEDATESTRING")(5, 3, 1995);
    EXPECT_EQ(std::string(s.text, s.len), "1995-03-05");

    char buffer[32];
    EXPECT_STREQ(by_ordinal<JdDateStrFn>(h, 15)(buffer, 2451545, 100), "2000-01-01");
    // The limit counts characters without the terminator: "1995-03-05" cut to 7 is "1995-03".
    EXPECT_STREQ(by_ordinal<MakeDateStrFn>(h, 17)(buffer, 5, 3, 1995, 7), "1995-03");

    // The profile puts the year first, and 95 lies in 80..99, so it becomes 1900 + 95.
    const qv_short_string typed = short_string("95-3-5");
    int16_t d = 0, m = 0, y = 0;
    EXPECT_EQ(by_ordinal<GetDatumFn>(h, 10)(&typed, &d, &m, &y), 1);
    EXPECT_EQ(d, 5);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(y, 1995);
    // Slashes are accepted although the profile's separator is a dash; only the field order
    // matters for reading.
    const qv_short_string jan = short_string("2000/1/1");
    EXPECT_EQ(by_name<MakeJdsFn>(h, "MAKEJDS")(&jan), 2451545);

    qv_short_string db = by_ordinal<MakeDbFn>(h, 13)(5, 3, 1995);
    EXPECT_EQ(std::string(db.text, db.len), "19950305");
    // Converts in place: the 8 characters grow to 10 within the same record.
    by_name<DbToPasFn>(h, "DBTOPASDATUM")(&db);
    EXPECT_EQ(std::string(db.text, db.len), "1995-03-05");

    EXPECT_EQ(by_ordinal<WepFn>(h, 19)(0), 1);  // harmless when called directly
    FreeLibrary(h);
}

// The format is read at each load; a changed profile shows on the next one.
TEST_F(DateLoader, SettingsReadOncePerLoad) {
    struct Case {
        const char *profile;
        // A std::string with an explicit length, because a zero separator would end a C string: 2
        // + 1 + 2 + 1 + 4 = 10 characters. The literals are split after each \0, since "\003"
        // would be read as one octal escape.
        std::string text;
    };
    // The format supplies only order and separator: M/d/yy still writes padded fields and a
    // four-digit year.
    const Case cases[] = {
        {"[intl]\nsShortDate=M/d/yy\n", "03/05/1995"},
        {"[INTL]\nSSHORTDATE = yyyy MM dd \n", "1995 03 05"},
        {"[intl]\nsLongDate=yyyy-MM-dd\n", "05.03.1995"},  // key absent: default
        {"[other]\nsShortDate=yyyy-MM-dd\n", "05.03.1995"},
        {"[intl]\nsShortDate=ddMMyyyy\n", std::string("05\0"
                                                      "03\0"
                                                      "1995",
                                                      10)},
        {"[intl]\nsShortDate=\n", std::string("05\0"
                                              "03\0"
                                              "1995",
                                              10)},  // empty value
        {"[intl]\nsShortDate=x.y.z\n", "05.03.1995"},
    };
    for (const Case &c : cases) {
        profile(c.profile);
        // Lower case here also shows that the module name is matched without regard to case.
        const HINSTANCE h = LoadLibrary("qvdate");
        ASSERT_NE(h, 0) << c.profile;
        const qv_short_string s = by_ordinal<MakeDateStringFn>(h, 18)(5, 3, 1995);
        EXPECT_EQ(std::string(s.text, s.len), c.text) << c.profile;
        // Must come before the next round: a library still loaded would keep the previous
        // settings.
        FreeLibrary(h);
    }
}

TEST_F(DateLoader, MissingProfileGivesTheDefault) {
    setenv("QV_PROFILE", (dir_ + "/absent.ini").c_str(), 1);
    const HINSTANCE h = LoadLibrary("QVDATE");
    ASSERT_NE(h, 0);
    const qv_short_string s = by_name<MakeDateStringFn>(h, "MAKEDATESTRING")(5, 3, 1995);
    EXPECT_EQ(std::string(s.text, s.len), "05.03.1995");
    FreeLibrary(h);
}

// The settings query reports what the load read: the format text (the
// profile's value, cut to 199 characters, or the default) and the order
// and separator derived from it.
TEST_F(DateLoader, SettingsQueryReportsWhatTheLoadRead) {
    struct Case {
        const char *profile;
        std::string format;
        // 0 is month first, 1 day first, 2 year first.
        int order;
        char separator;
    };
    const Case cases[] = {
        {"[intl]\nsShortDate=M/d/yy\n", "M/d/yy", 0, '/'},
        {"[intl]\nsShortDate=yyyy-MM-dd\n", "yyyy-MM-dd", 2, '-'},
        {"[intl]\nsLongDate=yyyy-MM-dd\n", "dd.mm.yyyy", 1, '.'},
        {"[intl]\nsShortDate=dd.mm.yyyy\n", "dd.mm.yyyy", 1, '.'},
        {"[intl]\nsShortDate=ddMMyyyy\n", "ddMMyyyy", 1, '\0'},
        {"[intl]\nsShortDate=\n", "", 1, '\0'},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    const std::string long_value(250, 'y');
    // A null profile marks the case whose text is built in the loop from long_value: 250
    // characters go in, 199 come back.
    all.push_back({nullptr, std::string(199, 'y'), 2, '\0'});
    for (const Case &c : all) {
        profile(c.profile ? std::string(c.profile) : "[intl]\nsShortDate=" + long_value + "\n");
        const HINSTANCE h = LoadLibrary("QVDATE");
        ASSERT_NE(h, 0);
        void *so = dlopen("libqvdate.so.1", RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(so, nullptr);
        // Fetched with dlsym because this function is not in the export table that GetProcAddress
        // serves.
        auto query = reinterpret_cast<void (*)(qv_date_settings_in_force *)>(dlsym(so, "qv_date_settings_query"));
        ASSERT_NE(query, nullptr);
        qv_date_settings_in_force in_force;
        // Filled with a non-zero byte so that a field the query leaves unwritten cannot pass for
        // an order of 0, a zero separator or an empty format.
        std::memset(&in_force, 0x5A, sizeof in_force);
        query(&in_force);
        EXPECT_EQ(std::string(in_force.format), c.format) << c.format;
        EXPECT_EQ(in_force.order, c.order) << c.format;
        EXPECT_EQ(in_force.separator, c.separator) << c.format;
        // Both references must be dropped, or the library stays loaded and the next case sees this
        // one's settings.
        dlclose(so);
        FreeLibrary(h);
    }
}
