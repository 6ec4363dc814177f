// profile_test.cpp - the profile service on small files written by the test,
// on things that are not regular files, on a profile past the size limit,
// and the profile's location from a table of environments.
#include <gtest/gtest.h>
#include <qv/qvplatform.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Each test gets a profile path of its own, made of the process id and the test's name, so that
// runs side by side do not share a file. SetUp only points QV_PROFILE at the path and creates
// nothing: until a test calls write, the profile is missing. QV_PROFILE outranks XDG_CONFIG_HOME
// and HOME, so values that an earlier test left in those two do not matter once SetUp has run.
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
    // Binary mode and the explicit size put CR LF pairs and NUL bytes into the file as given. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    void write(const std::string &text) {
        FILE *f = std::fopen(path_.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    // Reads one value and checks the buffer rules on the way: the count returned leaves out the
    // closing NUL, and nothing is written at or past size. With the default of 64, bytes 64 to 299
    // must still hold the 'G' fill. The size must lie between 1 and 300, since strlen needs a NUL
    // and buf has 300 bytes.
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
    // The same key stands in an earlier section with another value, so a search that ignored
    // sections would return "wrong". Case is ignored in the names only; the value keeps its own.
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
    // A key with nothing after the equals sign counts as found, so the default must not step in.
    write("[intl]\nsShortDate=\n");
    EXPECT_EQ(get("intl", "sShortDate"), "");
}

TEST_F(Profile, CrLfLinesAndFirstMatchWins) {
    write("[intl]\r\nsShortDate=M/d/yy\r\nsShortDate=later\r\n");
    EXPECT_EQ(get("intl", "sShortDate"), "M/d/yy");
}

TEST_F(Profile, OverlongValueIsCutToSizeMinusOne) {
    write("[intl]\nsShortDate=" + std::string(500, 'x') + "\n");
    // A size of 200 leaves room for 199 characters and the NUL, and a size of 1 for the NUL alone.
    // The default is cut by the same rule: size 4 turns "default-value" into "def".
    EXPECT_EQ(get("intl", "sShortDate", "DEF", 200), std::string(199, 'x'));
    EXPECT_EQ(get("intl", "sShortDate", "DEF", 1), "");
    EXPECT_EQ(get("intl", "missing", "default-value", 4), "def");
}

TEST_F(Profile, JunkLinesAreSkippedAndTheRestIsRead) {
    std::string junk("\x01\xff\xfe garbage without equals\n[broken section\n=novalue\n", 46);
    // The length is given because the text begins with NUL bytes, where a plain C string would
    // end: 3 NULs, 6 letters and the newline make 10. That newline lets [intl] start on a line of
    // its own.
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
    // A null section finds nothing and gives the default, while a null default acts as an empty
    // string and matters only when the key is missing.
    EXPECT_EQ(get(nullptr, "sShortDate"), "DEF");
    EXPECT_EQ(get("intl", "sShortDate", nullptr), "x");
    EXPECT_EQ(get("intl", "nokey", nullptr), "");
}

TEST_F(Profile, PathFallsBackToXdgThenHome) {
    char buf[512];
    // The path is filled in whether or not the file exists; the return value tells the two apart.
    EXPECT_EQ(qv_profile_path(buf, sizeof buf), 0);  // not written yet
    EXPECT_EQ(std::string(buf), path_);
    write("[intl]\n");
    EXPECT_EQ(qv_profile_path(buf, sizeof buf), 1);

    // The variables are taken away one at a time, highest rank first, so each step shows the next
    // place in the order.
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

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;  // the sanitizer's shadow memory needs no address-space limit
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

// Runs fn in a child and returns what it wrote; "child ended by signal N"
// if it did not end by itself (the alarm ends a child that blocks).
std::string in_child(const std::function<std::string()> &fn) {
    // The pipe carries the child's text back. A gtest failure recorded inside fn would stay in the
    // child, so fn has to report through the string it returns.
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        alarm(20);
        if (!kSanitized) {
            // A reader that grows without bound meets this limit and fails
            // at once instead of taking the machine's memory.
            struct rlimit limit {
                size_t{2} << 30, size_t{2} << 30
            };
            setrlimit(RLIMIT_AS, &limit);
        }
        std::string text = fn();
        ssize_t ignored = write(fds[1], text.data(), text.size());
        (void)ignored;
        // _exit skips the exit handlers and the flushing of stdio buffers copied from the parent,
        // which could otherwise print the parent's output twice.
        _exit(0);
    }
    // The parent must close its own write end, or the read loop below would never see the end of
    // the pipe.
    close(fds[1]);
    std::string text;
    char buf[512];
    ssize_t n;
    // The pipe is drained before waitpid: a child with more text than the pipe holds would block
    // in write while the parent waited for its exit.
    while ((n = read(fds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) text.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) return "child ended by signal " + std::to_string(WTERMSIG(status));
    return text;
}

// Joins value, readable flag and reason into one string, which a child can send back whole. A
// profile that was read has an empty reason, so its text ends in a blank, as in "x | 1 ".
std::string value_and_reason() {
    char value[64], path[512], reason[256];
    GetProfileString("intl", "sShortDate", "DEF", value, sizeof value);
    int readable = qv_profile_source(path, sizeof path, reason, sizeof reason);
    return std::string(value) + " | " + std::to_string(readable) + " " + reason;
}

// Only a regular file is read: anything else is a missing profile with
// its reason, found at once, without blocking or reading the program's
// own input.
TEST_F(Profile, OnlyARegularFileIsRead) {
    // These two lie beside path_, and TearDown does not know them, so the test removes them itself
    // at the end.
    std::string fifo = path_ + ".fifo", folder = path_ + ".d";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    struct Case {
        std::string profile, expected;
        // Set where the child's standard input is to be a pipe holding a valid profile. A reader
        // that opened it would return "stolen" and use up the program's input.
        bool stdin_pipe;
    };
    const Case cases[] = {
        {fifo, "DEF | 0 is not a regular file (a FIFO)", false},
        {"/dev/zero", "DEF | 0 is not a regular file (a character device)", false},
        {folder, "DEF | 0 is not a regular file (a folder)", false},
        {"/dev/stdin", "DEF | 0 is not a regular file (a FIFO) | input intact", true},
        {path_ + ".none", "DEF | 0 not found", false},
        {"/etc/passwd/x", "DEF | 0 cannot be read: Not a directory", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.profile);
        // The child keeps the changed environment and standard input away from the other cases,
        // and its alarm ends a reader that blocks on the FIFO.
        std::string got = in_child([&] {
            const std::string input = "[intl]\nsShortDate=stolen\n";
            if (c.stdin_pipe) {
                int p[2];
                // The :: is needed because a plain write would name the fixture's member here. The
                // 25 bytes fit in the pipe, so writing them before anyone reads does not block.
                if (pipe(p) != 0 || ::write(p[1], input.data(), input.size()) < 0) return std::string("no pipe");
                close(p[1]);
                dup2(p[0], 0);
                close(p[0]);
            }
            setenv("QV_PROFILE", c.profile.c_str(), 1);
            std::string text = value_and_reason();
            if (c.stdin_pipe) {
                char buf[64] = {};
                // One byte of the zeroed buffer is held back, so the text stays terminated for the
                // comparison with input.
                ssize_t n = ::read(0, buf, sizeof buf - 1);
                text += (n == static_cast<ssize_t>(input.size()) && input == buf) ? " | input intact" : " | input taken";
            }
            return text;
        });
        EXPECT_EQ(got, c.expected);
    }
    if (geteuid() != 0) {  // root reads any file
        write("[intl]\nsShortDate=x\n");
        chmod(path_.c_str(), 0);
        EXPECT_EQ(value_and_reason(), "DEF | 0 cannot be read: Permission denied");
    }
    write("[intl]\nsShortDate=x\n");
    EXPECT_EQ(value_and_reason(), "x | 1 ");
    unlink(fifo.c_str());
    rmdir(folder.c_str());
}

// Only the first MiB is read; a line that the limit cuts is dropped whole.
TEST_F(Profile, OnlyTheFirstMibIsRead) {
    const size_t limit = size_t{1} << 20;
    const std::string head = "[intl]\nbefore=1\n";
    // Fills the gap with one comment line so that the last byte of line falls just before offset
    // end. The 2 stands for the semicolon and the newline of the filler. For "ending=2" that is
    // 1048576 - 16 - 9 - 2 = 1048549 times 'x'. The end must be at least head, line and 2
    // together, or the unsigned subtraction wraps.
    auto padded_to = [&](size_t end, const std::string &line) {
        std::string pad = ";" + std::string(end - head.size() - line.size() - 2, 'x') + "\n";
        return head + pad + line;
    };
    // A line that ends exactly at the limit is read; the next one is not.
    write(padded_to(limit, "ending=2\n") + "after=3\n");
    EXPECT_EQ(get("intl", "before"), "1");
    EXPECT_EQ(get("intl", "ending"), "2");
    EXPECT_EQ(get("intl", "after"), "DEF");
    // A line across the limit is not read, not even its first part.
    const std::string across = "cut=123456789\n";
    // The line is 14 bytes long and ends at limit + 8, so it starts at limit - 6. A reader that
    // kept the cut part would return "12" instead of the default.
    write(padded_to(limit - 6 + across.size(), across) + "after=3\n");  // "cut=12" within the limit
    EXPECT_EQ(get("intl", "before"), "1");
    EXPECT_EQ(get("intl", "cut"), "DEF");
    EXPECT_EQ(get("intl", "after"), "DEF");
}

// One row of the environment and the path it must give. Unset and empty are kept apart as nullptr
// and "", though the table expects both to fall through to the next place.
struct PathCase {
    const char *qv_profile, *xdg, *home;  // nullptr: unset
    std::string expected;                 // "~": the user database's home folder
};

TEST_F(Profile, LocationFromTheEnvironment) {
    char buf[4096];
    // The strings of entry point into buf, so pw_dir is copied to user_home. getpwuid_r also
    // returns 0 when the user has no entry and then leaves found null, hence the two checks.
    struct passwd entry {
    }, *found = nullptr;
    ASSERT_EQ(getpwuid_r(getuid(), &entry, buf, sizeof buf, &found), 0);
    ASSERT_NE(found, nullptr);
    const std::string user_home = found->pw_dir;
    const PathCase cases[] = {
        {"/p/win.ini", "/x", "/h", "/p/win.ini"},
        {"rel.ini", "/x", "/h", "rel.ini"},  // QV_PROFILE is taken as given
        {"", "/x", "/h", "/x/qv/win.ini"},
        {nullptr, "x", "/h", "/h/.config/qv/win.ini"},  // a relative XDG_CONFIG_HOME is ignored
        {nullptr, "./x", "/h", "/h/.config/qv/win.ini"},
        {nullptr, "", "/h", "/h/.config/qv/win.ini"},
        {nullptr, nullptr, "h", "~/.config/qv/win.ini"},  // a relative HOME is ignored
        {nullptr, nullptr, "", "~/.config/qv/win.ini"},
        {nullptr, nullptr, nullptr, "~/.config/qv/win.ini"},
        {nullptr, "rel", "rel", "~/.config/qv/win.ini"},
    };
    for (const PathCase &c : cases) {
        // All three variables are set or removed for each row, so nothing of the row before shows
        // through.
        auto set = [](const char *name, const char *value) {
            if (value) setenv(name, value, 1);
            else unsetenv(name);
        };
        set("QV_PROFILE", c.qv_profile);
        set("XDG_CONFIG_HOME", c.xdg);
        set("HOME", c.home);
        // Only the leading "~" is replaced: with a home of /root, "~/.config/qv/win.ini" becomes
        // "/root/.config/qv/win.ini".
        std::string expected = c.expected[0] == '~' ? user_home + c.expected.substr(1) : c.expected;
        char path[512];
        qv_profile_path(path, sizeof path);
        EXPECT_EQ(std::string(path), expected) << "QV_PROFILE=" << (c.qv_profile ? c.qv_profile : "(unset)")
                                               << " XDG_CONFIG_HOME=" << (c.xdg ? c.xdg : "(unset)")
                                               << " HOME=" << (c.home ? c.home : "(unset)");
    }
}

}  // namespace
