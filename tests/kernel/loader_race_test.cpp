// loader_race_test.cpp - lookups in a module's tables while another thread
// loads and frees it: the last FreeLibrary unmaps the library, and no
// lookup may read its export or resource table in between; threads that
// load and free at once never wait on each other for ever. A start-up
// that throws fails the load and leaves the host running.
#include <gtest/gtest.h>
#include <qv/qvplatform.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

TEST(LoaderRace, LookupsWhileTheLastFreeLibraryUnmaps) {
    qv_loader_add_module("QVTEST", QV_TESTMOD_PATH);
    struct Case {
        const char *module;
        const char *export_name;
        bool has_resource;
    };
    const Case cases[] = {{"QVCALC", "E", false}, {"QVTEST", "INITS", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.module);
        std::atomic<HINSTANCE> current{0};
        std::atomic<bool> done{false};
        std::atomic<long> found{0};
        auto read = [&] {
            while (!done.load()) {
                HINSTANCE h = current.load();
                if (GetProcAddress(h, c.export_name) != nullptr) found.fetch_add(1);
                GetProcAddress(h, "NO_SUCH_EXPORT");  // a scan of the whole table
                HRSRC r = FindResource(h, MAKEINTRESOURCE(100), RT_DIALOG);
                SizeofResource(h, r);
                LockResource(LoadResource(h, r));
            }
        };
        std::thread readers[3] = {std::thread(read), std::thread(read), std::thread(read)};
        for (int i = 0; i < 3000; ++i) {
            HINSTANCE h = LoadLibrary(c.module);
            ASSERT_NE(h, 0);
            current.store(h);
            while (i == 0 && found.load() == 0) std::this_thread::yield();  // the readers are running
            if (c.has_resource) {
                HRSRC r = FindResource(h, MAKEINTRESOURCE(100), RT_DIALOG);
                EXPECT_NE(SizeofResource(h, r), 0u);
            }
            FreeLibrary(h);
        }
        done.store(true);
        for (std::thread &t : readers) t.join();
    }
}

// Threads that load and free at once: in a child, so that a deadlock
// shows as a failure (the alarm) and not as a hung test.
TEST(LoaderRace, ThreadsLoadingAndFreeingAtOnceDoNotWaitOnEachOther) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        alarm(60);
        auto churn = [] {
            for (int i = 0; i < 2000; ++i) FreeLibrary(LoadLibrary("QVCALC"));
        };
        std::thread a(churn), b(churn), c(churn);
        a.join();
        b.join();
        c.join();
        _exit(0);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "exit status");
}

TEST(LoaderRace, AStartUpThatThrowsFailsTheLoad) {
    qv_loader_add_module("QVTEST", QV_TESTMOD_PATH);
    setenv("QV_TESTMOD_INIT_THROWS", "1", 1);
    EXPECT_EQ(LoadLibrary("QVTEST"), 0);
    unsetenv("QV_TESTMOD_INIT_THROWS");
    HINSTANCE h = LoadLibrary("QVTEST");
    EXPECT_NE(h, 0) << "the next load works";
    FreeLibrary(h);
}

}  // namespace
