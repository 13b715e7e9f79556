// A polite end by signal reaches the event loop, not the handler; its repeats are absorbed while the
// close may still run and end the process once that limit has passed.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "framework/end_signals.h"
#include "framework/testing/qt_test_app.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kLimit = 1000ms;

TEST(EndSignals, EachEndSignalReachesTheEventLoopOnce) {
    TestApp();
    for (int signo : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signo);
        std::vector<int> seen;
        CEndSignals ends([&](int s) { seen.push_back(s); }, kLimit);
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
        CEndSignals ends([&](int) { seen = true; }, kLimit);
        raise(SIGHUP);
        QApplication::processEvents();
        sigaction(SIGHUP, nullptr, &after);
    }
    sigaction(SIGHUP, &before, nullptr);
    EXPECT_FALSE(seen);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
}

// In a child: a request, then (after `wait`, pushed on at `pushAt` when set, and with the instance gone
// when `over`) a repeat. The child exits 0 when it survived with the first request reported once.
TEST(EndSignalsDeathTest, RepeatsAreAbsorbedUntilTheLimitAndEndTheProcessAfterIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        int first, repeat;
        std::chrono::milliseconds pushAt; // 0: never
        std::chrono::milliseconds wait;
        bool over; // the close has ended: the process is on its way out
        bool ends;
    };
    const Case cases[] = {
        {"two HUPs 1 ms apart", SIGHUP, SIGHUP, 0ms, 1ms, false, false},
        {"TERM, then INT", SIGTERM, SIGINT, 0ms, 1ms, false, false},
        {"a repeat after the close, within the limit", SIGTERM, SIGTERM, 0ms, 1ms, true, false},
        {"a repeat after the limit", SIGTERM, SIGTERM, 0ms, kLimit + 500ms, false, true},
        {"after the limit, but within it from a push", SIGHUP, SIGINT, 700ms, 1400ms, false, false},
        {"after the limit from a push", SIGHUP, SIGTERM, 200ms, 200ms + kLimit + 500ms, false, true},
    };
    for (const Case& c : cases) {
        auto run = [&c] {
            TestApp();
            std::vector<int> seen;
            auto ends = std::make_unique<CEndSignals>([&](int s) { seen.push_back(s); }, kLimit);
            raise(c.first);
            ProcessEventsUntil([&] { return !seen.empty(); }, 5000);
            if (c.pushAt > 0ms) {
                std::this_thread::sleep_for(c.pushAt);
                ends->AbsorbRepeats();
                std::this_thread::sleep_for(c.wait - c.pushAt);
            } else {
                std::this_thread::sleep_for(c.wait);
            }
            if (c.over)
                ends.reset();
            raise(c.repeat);
            QApplication::processEvents();
            std::_Exit(seen == std::vector<int>{c.first} ? 0 : 1);
        };
        if (c.ends)
            EXPECT_EXIT(run(), testing::KilledBySignal(c.repeat), "") << c.name;
        else
            EXPECT_EXIT(run(), testing::ExitedWithCode(0), "") << c.name;
    }
}

} // namespace
