// loader_test.cpp - module lifecycle through the loader, on a small test
// module: one start-up per load, exports by name and by ordinal, WEP when
// the last user frees it, a failed start-up failing the load, resources.
#include <gtest/gtest.h>
#include <qv/qvplatform.h>

#include <cstring>
#include <vector>

#include "platform/test_hooks.h"

namespace {

using InitsFn = int (*)(void);
using InstanceFn = HINSTANCE (*)(void);
using OnWepFn = void (*)(void (*)(int16_t));
using IntFn = int (*)(void);

// WEP runs inside FreeLibrary and reports through a plain function pointer, which can carry no
// state, so on_wep leaves each reason in this global for the test to read.
std::vector<int16_t> g_weps;
void on_wep(int16_t reason) { g_weps.push_back(reason); }

// The module is registered once for the suite, but each test loads and frees it by itself. A test
// has to give back every load it makes: a user left over would keep the module in memory, and the
// next test would get neither a fresh start-up nor a WEP at its own last free.
class Loader : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qv_loader_add_module("QVTEST", QV_TESTMOD_PATH); }
    void SetUp() override { g_weps.clear(); }
};

TEST_F(Loader, UnknownModulesAndBadArgumentsGiveZero) {
    EXPECT_EQ(LoadLibrary("NOSUCH"), 0);
    EXPECT_EQ(LoadLibrary(nullptr), 0);
    EXPECT_EQ(GetProcAddress(0, "WEP"), nullptr);
    EXPECT_EQ(GetProcAddress(0x7777, MAKEINTRESOURCE(1)), nullptr);
    FreeLibrary(0x7777);                                       // harmless
    EXPECT_EQ(qv_loader_add_module("qvtest", "other.so"), 0);  // name taken, any case
}

TEST_F(Loader, LoadsOnceRunsStartupOnceAndWepAtLastFree) {
    HINSTANCE a = LoadLibrary("qvtest");
    ASSERT_NE(a, 0);
    // This adds a second user and no second start-up, which is why INITS still reads 1 and why two
    // frees are needed below. GetModuleHandle adds no user: with two loads and three lookups of
    // the handle, WEP comes at the second free.
    HINSTANCE b = LoadLibrary("QVTEST");
    EXPECT_EQ(a, b);
    EXPECT_EQ(GetModuleHandle("QvTest"), a);

    auto inits = reinterpret_cast<InitsFn>(GetProcAddress(a, "INITS"));
    ASSERT_NE(inits, nullptr);
    EXPECT_EQ(inits(), 1);
    auto instance = reinterpret_cast<InstanceFn>(GetProcAddress(a, MAKEINTRESOURCE(3)));
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance(), a);  // init got the module's instance handle
    EXPECT_EQ(GetProcAddress(a, "INSTANCE"), GetProcAddress(a, MAKEINTRESOURCE(3)));

    // By-ordinal-only exports have no name.
    ASSERT_NE(GetProcAddress(a, MAKEINTRESOURCE(5)), nullptr);
    EXPECT_EQ(reinterpret_cast<IntFn>(GetProcAddress(a, MAKEINTRESOURCE(5)))(), 42);
    EXPECT_EQ(GetProcAddress(a, "TM_HIDDEN"), nullptr);
    EXPECT_EQ(GetProcAddress(a, MAKEINTRESOURCE(6)), nullptr);
    EXPECT_EQ(GetProcAddress(a, "inits"), nullptr);  // names match exactly

    // The callback has to be handed over before the last free, since no export can be looked up
    // after it. It lives in the test program, so it can be called while the module goes away.
    reinterpret_cast<OnWepFn>(GetProcAddress(a, "ONWEP"))(&on_wep);
    FreeLibrary(a);
    EXPECT_TRUE(g_weps.empty());  // one user left
    FreeLibrary(a);
    ASSERT_EQ(g_weps.size(), 1u);
    EXPECT_EQ(g_weps[0], 0);
    EXPECT_EQ(GetModuleHandle("QVTEST"), 0);
    // The old handle must now find nothing, as the table it led to belonged to the unloaded
    // module.
    EXPECT_EQ(GetProcAddress(a, "INITS"), nullptr);
    FreeLibrary(a);  // an extra free does nothing
    EXPECT_EQ(g_weps.size(), 1u);
}

TEST_F(Loader, ReloadRunsAFreshStartup) {
    HINSTANCE a = LoadLibrary("QVTEST");
    ASSERT_NE(a, 0);
    FreeLibrary(a);
    HINSTANCE b = LoadLibrary("QVTEST");
    ASSERT_NE(b, 0);
    // A count carried over from the first load would read 2 here.
    EXPECT_EQ(reinterpret_cast<InitsFn>(GetProcAddress(b, "INITS"))(), 1);
    FreeLibrary(b);
}

TEST_F(Loader, FailedLocalHeapFailsTheLoadAndUnloads) {
    // The request for a failure is used up by one load: the second LoadLibrary below succeeds
    // without a reset in between.
    qv_platform_fail_local_init(1);
    EXPECT_EQ(LoadLibrary("QVTEST"), 0);
    EXPECT_EQ(GetModuleHandle("QVTEST"), 0);
    HINSTANCE h = LoadLibrary("QVTEST");  // the next load works
    ASSERT_NE(h, 0);
    EXPECT_EQ(reinterpret_cast<InitsFn>(GetProcAddress(h, "INITS"))(), 1);
    FreeLibrary(h);
}

TEST_F(Loader, ResourcesByTypeAndId) {
    HINSTANCE h = LoadLibrary("QVTEST");
    ASSERT_NE(h, 0);
    HRSRC r = FindResource(h, MAKEINTRESOURCE(100), RT_DIALOG);
    ASSERT_NE(r, 0);
    EXPECT_EQ(FindResource(h, MAKEINTRESOURCE(101), RT_DIALOG), 0);
    // Type and id must both match: id 100 exists, but not under this type.
    EXPECT_EQ(FindResource(h, MAKEINTRESOURCE(100), MAKEINTRESOURCE(6)), 0);
    EXPECT_EQ(FindResource(h, "named", RT_DIALOG), 0);
    // Five bytes, so bytes[4] below is the last one that may be read.
    EXPECT_EQ(SizeofResource(h, r), 5u);
    HGLOBAL g = LoadResource(h, r);
    ASSERT_NE(g, 0);
    const auto *bytes = static_cast<const unsigned char *>(LockResource(g));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[4], 5);
    EXPECT_TRUE(FreeResource(g));
    FreeLibrary(h);
    EXPECT_EQ(LockResource(g), nullptr);  // its module is gone
    EXPECT_EQ(LockResource(0), nullptr);
    EXPECT_EQ(SizeofResource(h, 999), 0u);
}

TEST(StartupServices, ProcessorClassIsProtectedMode) {
    EXPECT_TRUE(GetWinFlags() & WF_PMODE);
}

}  // namespace
