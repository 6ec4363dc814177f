// loader_error_test.cpp - a LoadLibrary that fails says why through
// qv_loader_last_error, on its own thread; a load that works clears it.
#include <gtest/gtest.h>
#include <qv/qvplatform.h>

#include <string>
#include <thread>

#include "platform/test_hooks.h"

namespace {

class LoaderError : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        qv_loader_add_module("QVERRTEST", QV_TESTMOD_PATH);
        qv_loader_add_module("QVERRMISSING", "/nonexistent/libqvmissing.so.1");
        qv_loader_add_module("QVERRNOENTRY", "libm.so.6");  // a shared object that is no module
    }
};

struct Case {
    const char *module;  // nullptr: a null pointer
    bool fail_heap;      // the start-up's local heap fails
    const char *says;    // a part of the reason
};

TEST_F(LoaderError, EachFailureSaysWhy) {
    const Case cases[] = {
        {"QVDATE.DLL", false, "'QVDATE.DLL' is not a module name the loader knows"},
        {"", false, "'' is not a module name the loader knows"},
        {nullptr, false, "no module name"},
        {"QVERRMISSING", false, "module QVERRMISSING: cannot open /nonexistent/libqvmissing.so.1: "},
        {"QVERRMISSING", false, "No such file or directory"},
        {"QVERRNOENTRY", false, "module QVERRNOENTRY: libm.so.6 has no module entry (qv_module_entry)"},
        {"QVERRTEST", true, "module QVERRTEST: its start-up failed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.module ? c.module : "(null)");
        qv_platform_fail_local_init(c.fail_heap ? 1 : 0);
        EXPECT_EQ(LoadLibrary(c.module), 0);
        qv_platform_fail_local_init(0);
        const std::string why = qv_loader_last_error();
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
}

TEST_F(LoaderError, ASuccessClearsTheReason) {
    EXPECT_EQ(LoadLibrary("NOSUCH"), 0);
    EXPECT_NE(std::string(qv_loader_last_error()), "");
    HINSTANCE h = LoadLibrary("QVERRTEST");
    ASSERT_NE(h, 0) << qv_loader_last_error();
    EXPECT_STREQ(qv_loader_last_error(), "");
    FreeLibrary(h);
}

TEST_F(LoaderError, EachThreadHasItsOwnReason) {
    EXPECT_EQ(LoadLibrary("QVDATE.DLL"), 0);
    std::string other;
    std::thread([&other] {
        other = qv_loader_last_error();  // nothing failed on this thread
        EXPECT_EQ(LoadLibrary("ELSEWHERE"), 0);
    }).join();
    EXPECT_EQ(other, "");
    EXPECT_NE(std::string(qv_loader_last_error()).find("'QVDATE.DLL'"), std::string::npos);
}

}  // namespace
