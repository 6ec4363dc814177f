// raise_test.cpp - the runtime-error path: the filled-in text, the place of
// the failing call (checked against the caller's code and with addr2line),
// flushing the host's pending output before the process ends.
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "math/real48/raise.h"
#include "math/real48/real48.h"
#include <qv/qvplatform.h>
#include "tests/real48/test_util.h"
#include "tests/support/child_output.h"

namespace r48 = qv::real48;
using r48test::R;

namespace {

// The failing call sits in this function; the message must name it.
__attribute__((noipa)) r48::Real failing_caller(r48::Real x) {
    r48::Real r = r48::mul(x, r48::kTwo);
    asm volatile(""
                 :
                 : "r"(&r)
                 : "memory");
    return r;
}

bool is_hex4(const std::string &t, size_t at) {
    if (t.size() < at + 4)
        return false;
    for (size_t i = at; i < at + 4; ++i)
        if (!((t[i] >= '0' && t[i] <= '9') || (t[i] >= 'A' && t[i] <= 'F')))
            return false;
    return true;
}

// The place in "Runtime error NNN at SSSS:OOOO." as one number; 0 if the
// text does not have that form.
uint32_t place_in(const std::string &text) {
    const std::string head = "Runtime error ";
    if (text.size() != 31 || text.compare(0, head.size(), head) != 0 ||
        text.compare(17, 4, " at ") != 0 || text[25] != ':' || text[30] != '.' ||
        !is_hex4(text, 21) || !is_hex4(text, 26))
        return 0;
    return static_cast<uint32_t>(std::stoul(text.substr(21, 4), nullptr, 16) << 16 |
                                 std::stoul(text.substr(26, 4), nullptr, 16));
}

}  // namespace

TEST(Real48Raise, TextCarriesCodeAndPlace) {
    r48test::Raised r = r48test::capture([] { failing_caller(R("FF FF FF FF FF 7F")); });
    ASSERT_EQ(r.code, 205);
    uint32_t place = place_in(r.text);
    ASSERT_NE(place, 0u) << r.text;
    // The place, added to this program's load address, lies inside the
    // calling function.
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void *>(&failing_caller), &info), 0);
    auto base = reinterpret_cast<uintptr_t>(info.dli_fbase);
    auto begin = reinterpret_cast<uintptr_t>(&failing_caller);
    uintptr_t call = base + place;
    // (The function is short; instrumented builds make it a few hundred
    // bytes long.)
    EXPECT_GE(call, begin);
    EXPECT_LT(call, begin + 1024);
}

TEST(Real48Raise, CodesAreWrittenOverTheTemplateDigits) {
    EXPECT_EQ(r48test::capture([] { r48::div(r48::kOne, r48::kZero); }).text.substr(0, 21),
              "Runtime error 200 at ");
    EXPECT_EQ(r48test::capture([] { r48::sqrt(r48::neg(r48::kTwo)); }).text.substr(0, 21),
              "Runtime error 207 at ");
    // The template is refilled on every error, never left with old digits.
    std::string a = r48test::capture([] { failing_caller(R("FF FF FF FF FF 7F")); }).text;
    std::string b = r48test::capture([] { r48::exp(r48::kHundred); }).text;
    EXPECT_NE(a, b);
    EXPECT_EQ(b.substr(0, 17), "Runtime error 205");
}

TEST(Real48Raise, Addr2lineNamesTheCallingFunction) {
    std::string text = r48test::capture([] { failing_caller(R("FF FF FF FF FF 7F")); }).text;
    uint32_t place = place_in(text);
    ASSERT_NE(place, 0u) << text;
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    exe[n] = '\0';
    char command[4300];
    std::snprintf(command, sizeof command, "addr2line -f -C -e '%s' 0x%08X 2>/dev/null", exe, place);
    FILE *p = popen(command, "r");
    if (p == nullptr)
        GTEST_SKIP() << "addr2line cannot be run";
    char line[512] = "";
    std::string out;
    while (std::fgets(line, sizeof line, p) != nullptr)
        out += line;
    int status = pclose(p);
    if (status != 0 || out.empty())
        GTEST_SKIP() << "addr2line is not available";
    EXPECT_NE(out.find("failing_caller"), std::string::npos) << out;
    EXPECT_NE(out.find("raise_test.cpp"), std::string::npos) << out;
}

TEST(Real48Raise, PendingOutputIsFlushedBeforeTheEnd) {
    const qv::test::ChildOutput child = qv::test::run_in_child([] {
        // stdout on a pipe is fully buffered: this stays pending.
        std::setvbuf(stdout, nullptr, _IOFBF, 4096);
        std::fputs("host output before the error", stdout);
        r48::Real r = r48::add(R("FF FF FF FF FF 7F"), R("FF FF FF FF FF 7F"));
        asm volatile(""
                     :
                     : "r"(&r)
                     : "memory");
    });
    const std::string &out = child.text;
    ASSERT_TRUE(WIFEXITED(child.status));
    EXPECT_EQ(WEXITSTATUS(child.status), 205);
    EXPECT_NE(out.find("host output before the error"), std::string::npos) << out;
    size_t at = out.find("Error: Runtime error 205 at ");
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_NE(place_in(out.substr(at + 7, 31)), 0u) << out;
    EXPECT_EQ(out.substr(at + 7 + 31, 1), "\n") << out;
}

// The message box is asked for with no owner, the default caption and the
// hand icon, system-modal.
int describing_box(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    std::fprintf(stderr, "box owner=%u caption=%s style=%04X text=%s\n", unsigned(owner),
                 caption ? caption : "(null)", unsigned(style), text);
    return IDOK;
}

TEST(Real48RaiseDeathTest, MessageBoxGetsNoOwnerNullCaptionAndHandSystemModal) {
    EXPECT_EXIT(
        {
            qv_set_message_box_handler(describing_box);
            failing_caller(R("FF FF FF FF FF 7F"));
        },
        ::testing::ExitedWithCode(205),
        "box owner=0 caption=\\(null\\) style=1010 text=Runtime error 205 at [0-9A-F]{4}:[0-9A-F]{4}\\.");
}

TEST(Real48Raise, HookIsReplacedAndRestored) {
    auto first = [](int, const char *) { throw 1; };
    r48::RaiseHook before = r48::set_raise_hook(first);
    EXPECT_EQ(r48::set_raise_hook(before), static_cast<r48::RaiseHook>(first));
}
