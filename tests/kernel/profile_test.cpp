// profile_test.cpp - the profile service on small files written by the test.
#include <gtest/gtest.h>
#include <qv/qvplatform.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class Profile : public ::testing::Test {
protected:
    std::string path_;
    void SetUp() override {
        const char *tmp = std::getenv("TMPDIR");
        path_ = std::string(tmp ? tmp : "/tmp") + "/qv-profile-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini";
        setenv("QV_PROFILE", path_.c_str(), 1);
    }
    void TearDown() override { std::remove(path_.c_str()); }
    void write(const std::string &text) {
        FILE *f = std::fopen(path_.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    std::string get(const char *section, const char *key, const char *def = "DEF", int size = 64) {
        char buf[300];
        std::memset(buf, 'G', sizeof buf);
        int n = GetProfileString(section, key, def, buf, size);
        EXPECT_EQ(n, static_cast<int>(std::strlen(buf)));
        for (int i = size; i < static_cast<int>(sizeof buf); ++i) EXPECT_EQ(buf[i], 'G') << "byte " << i;
        return buf;
    }
};

TEST_F(Profile, MissingFileGivesDefault) { EXPECT_EQ(get("intl", "sShortDate"), "DEF"); }

TEST_F(Profile, FindsKeyWithoutRegardToCaseAndTrimsBlanks) {
    write("; comment\n[Windows]\nsShortDate=wrong\n  [ INTL ]  \n  SSHORTDATE  =  yyyy-MM-dd \t\n");
    EXPECT_EQ(get("intl", "sShortDate"), "yyyy-MM-dd");
    EXPECT_EQ(get("windows", "sshortdate"), "wrong");
}

TEST_F(Profile, MissingKeyOrSectionGivesDefault) {
    write("[intl]\niCountry=49\n");
    EXPECT_EQ(get("intl", "sShortDate"), "DEF");
    EXPECT_EQ(get("other", "iCountry"), "DEF");
    EXPECT_EQ(get("intl", "iCountry"), "49");
}

TEST_F(Profile, EmptyValueIsEmptyNotDefault) {
    write("[intl]\nsShortDate=\n");
    EXPECT_EQ(get("intl", "sShortDate"), "");
}

TEST_F(Profile, CrLfLinesAndFirstMatchWins) {
    write("[intl]\r\nsShortDate=M/d/yy\r\nsShortDate=later\r\n");
    EXPECT_EQ(get("intl", "sShortDate"), "M/d/yy");
}

TEST_F(Profile, OverlongValueIsCutToSizeMinusOne) {
    write("[intl]\nsShortDate=" + std::string(500, 'x') + "\n");
    EXPECT_EQ(get("intl", "sShortDate", "DEF", 200), std::string(199, 'x'));
    EXPECT_EQ(get("intl", "sShortDate", "DEF", 1), "");
    EXPECT_EQ(get("intl", "missing", "default-value", 4), "def");
}

TEST_F(Profile, JunkLinesAreSkippedAndTheRestIsRead) {
    std::string junk("\x01\xff\xfe garbage without equals\n[broken section\n=novalue\n", 46);
    junk += std::string("\0\0\0binary\n", 10);
    write(junk + "[intl]\nsShortDate=dd.MM.yy\n");
    EXPECT_EQ(get("intl", "sShortDate"), "dd.MM.yy");
}

TEST_F(Profile, NoBufferOrNoSizeWritesNothing) {
    write("[intl]\nsShortDate=x\n");
    EXPECT_EQ(GetProfileString("intl", "sShortDate", "d", nullptr, 10), 0);
    char c = 'G';
    EXPECT_EQ(GetProfileString("intl", "sShortDate", "d", &c, 0), 0);
    EXPECT_EQ(c, 'G');
    EXPECT_EQ(get(nullptr, "sShortDate"), "DEF");
    EXPECT_EQ(get("intl", "sShortDate", nullptr), "x");
    EXPECT_EQ(get("intl", "nokey", nullptr), "");
}

TEST_F(Profile, PathFallsBackToXdgThenHome) {
    char buf[512];
    EXPECT_EQ(qv_profile_path(buf, sizeof buf), 0);  // not written yet
    EXPECT_EQ(std::string(buf), path_);
    write("[intl]\n");
    EXPECT_EQ(qv_profile_path(buf, sizeof buf), 1);

    unsetenv("QV_PROFILE");
    setenv("XDG_CONFIG_HOME", "/nonexistent-xdg", 1);
    qv_profile_path(buf, sizeof buf);
    EXPECT_EQ(std::string(buf), "/nonexistent-xdg/qv/win.ini");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/nonexistent-home", 1);
    qv_profile_path(buf, sizeof buf);
    EXPECT_EQ(std::string(buf), "/nonexistent-home/.config/qv/win.ini");
    EXPECT_EQ(get("intl", "sShortDate"), "DEF");
}

}  // namespace
