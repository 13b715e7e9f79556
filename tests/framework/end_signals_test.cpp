// A polite end by signal reaches the event loop, not the handler; a second one ends the process.
#include <csignal>

#include <gtest/gtest.h>

#include "framework/end_signals.h"
#include "framework/testing/qt_test_app.h"

TEST(EndSignals, EachEndSignalReachesTheEventLoopOnce) {
    TestApp();
    for (int signo : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signo);
        std::vector<int> seen;
        CEndSignals ends([&](int s) { seen.push_back(s); });
        raise(signo);
        EXPECT_TRUE(seen.empty()) << "nothing runs inside the handler";
        ASSERT_TRUE(ProcessEventsUntil([&] { return !seen.empty(); }));
        QApplication::processEvents();
        EXPECT_EQ(seen, std::vector<int>{signo});
    }
}

TEST(EndSignals, ASignalIgnoredAtStartStaysIgnored) {
    TestApp();
    struct sigaction ignore = {}, before = {}, after = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGHUP, &ignore, &before);
    bool seen = false;
    {
        CEndSignals ends([&](int) { seen = true; });
        raise(SIGHUP);
        QApplication::processEvents();
        sigaction(SIGHUP, nullptr, &after);
    }
    sigaction(SIGHUP, &before, nullptr);
    EXPECT_FALSE(seen);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
}

TEST(EndSignalsDeathTest, ASecondSignalEndsTheProcessAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int second : {SIGTERM, SIGINT}) {
        EXPECT_EXIT(
            {
                TestApp();
                CEndSignals ends([](int) {});
                raise(SIGHUP);
                raise(second);
                std::exit(0);
            },
            testing::KilledBySignal(second), "")
            << second;
    }
}
