// Messages and timers: SendMessage/PostMessage, the worker handle, timers inside nested modal loops.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <QThread>
#include <QTimer>

#include "framework/framework.h"
#include "framework/testing/qt_test_app.h"
#include "framework/testing/test_timer_clock.h"
#include "framework/timer_wake.h"

namespace {

using namespace std::chrono_literals;

constexpr UINT kAsk = WM_USER + 1;

class CTargetDlg : public CDialogEx {
  public:
    CTargetDlg() : CDialogEx(0) {
        MapMessage(kAsk, [this](WPARAM w, LPARAM l) -> LRESULT {
            m_calls++;
            m_onUiThread = QThread::currentThread() == qApp->thread();
            return LRESULT(w) + l;
        });
    }
    std::atomic<int> m_calls{0};
    std::atomic<bool> m_onUiThread{false};
};

TEST(Messages, SendRunsNowAndPostRunsFromTheEventLoop) {
    TestApp();
    CTargetDlg dlg;
    EXPECT_EQ(dlg.SendMessage(kAsk, 40, 2), 42);
    EXPECT_EQ(dlg.m_calls, 1);
    dlg.PostMessage(kAsk, 1, 1);
    EXPECT_EQ(dlg.m_calls, 1);
    EXPECT_TRUE(ProcessEventsUntil([&] { return dlg.m_calls == 2; }));
}

TEST(Messages, WorkerSendRunsOnTheUiThreadAndReturnsTheResult) {
    TestApp();
    CTargetDlg dlg;
    std::shared_ptr<IMessageTarget> target = dlg.GetHandle();
    std::atomic<LRESULT> result{-1};
    std::jthread worker([&] {
        result = target->Send(kAsk, 40, 2);
        target->Post(kAsk, 0, 0);
    });
    EXPECT_TRUE(ProcessEventsUntil([&] { return dlg.m_calls == 2; }));
    worker.join();
    EXPECT_EQ(result, 42);
    EXPECT_TRUE(dlg.m_onUiThread);
}

TEST(Messages, WorkerSendReturnsZeroOnceTheWindowIsGone) {
    TestApp();
    std::shared_ptr<IMessageTarget> target;
    {
        CTargetDlg dlg;
        target = dlg.GetHandle();
    }
    std::atomic<LRESULT> result{-1};
    std::jthread([&] {
        result = target->Send(kAsk, 40, 2);
        target->Post(kAsk, 0, 0);
    }).join();
    EXPECT_EQ(result, 0);
    QApplication::processEvents(); // the post is dropped without touching the dead window
}

TEST(Messages, WorkerWaitingInSendIsReleasedWhenTheWindowIsDestroyed) {
    TestApp();
    auto dlg = std::make_unique<CTargetDlg>();
    std::shared_ptr<IMessageTarget> target = dlg->GetHandle();
    std::atomic<bool> sending{false};
    std::atomic<LRESULT> result{-1};
    std::jthread worker([&] {
        sending = true;
        result = target->Send(kAsk, 40, 2);
    });
    // The UI thread does not run the queued call: it destroys the window instead.
    while (!sending)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    dlg.reset();
    worker.join();
    EXPECT_EQ(result, 0);
    QApplication::processEvents(); // the stale queued call finds no window
}

// Timer 1 opens a modal dialog on its first tick; the dialog runs until timer 1 has re-entered the
// handler and timer 2 has fired, all inside the nested loop. On the real clock: the clock is armed
// again before a handler runs.
class CTimerDlg : public CDialogEx {
  public:
    CTimerDlg() : CDialogEx(0) {}
    int m_ticks1 = 0;
    int m_ticks2 = 0;
    int m_depth = 0;
    int m_maxDepth = 0;
    int m_ticksInsideModal = 0;
    bool m_timedOut = false;

  protected:
    void OnTimer(UINT_PTR id) override {
        if (id == 2) {
            ++m_ticks2;
            return;
        }
        ++m_ticks1;
        ++m_depth;
        m_maxDepth = std::max(m_maxDepth, m_depth);
        if (m_ticks1 == 1) {
            CDialogEx inner(0);
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if ((m_ticks1 >= 5 && m_ticks2 >= 3) || m_timedOut)
                    inner.EndDialog(IDOK);
            });
            poll.start(5);
            QTimer::singleShot(20000, &inner, [&] { m_timedOut = true; });
            inner.DoModal();
            m_ticksInsideModal = m_ticks1 - 1;
            KillTimer(1);
            KillTimer(2);
        }
        --m_depth;
    }
};

TEST(Timers, KeepFiringInsideANestedModalLoopAndReenterTheirHandler) {
    TestApp();
    CTimerDlg dlg;
    dlg.SetTimer(1, 10);
    dlg.SetTimer(2, 10);
    EXPECT_TRUE(ProcessEventsUntil([&] { return dlg.m_ticksInsideModal > 0 || dlg.m_timedOut; }));
    EXPECT_FALSE(dlg.m_timedOut);
    EXPECT_GE(dlg.m_ticksInsideModal, 4);
    EXPECT_GE(dlg.m_maxDepth, 2);
    EXPECT_GE(dlg.m_ticks2, 3);
}

TEST(Timers, KillStopsATimerAndSetReplacesOneOfTheSameId) {
    TestApp();
    CTestTimerClock clock;
    CTimerDlg dlg;
    dlg.m_ticks1 = 100; // never opens the inner dialog
    dlg.SetTimer(2, 100000);
    dlg.SetTimer(2, 5); // replaces the slow one
    clock.Advance(12ms);
    EXPECT_EQ(dlg.m_ticks2, 2);
    EXPECT_TRUE(dlg.KillTimer(2));
    EXPECT_FALSE(dlg.KillTimer(2));
    clock.Advance(200s);
    EXPECT_EQ(dlg.m_ticks2, 2);
}

// A window that hands each tick to a callback.
class CTickDlg : public CDialogEx {
  public:
    CTickDlg() : CDialogEx(0) {}
    std::function<void()> m_onTick;

  protected:
    void OnTimer(UINT_PTR) override { m_onTick(); }
};

// Ticks that fall due together run in one pass: a handler that destroys its own window and another
// window due in the same pass leaves no tick of either to run, and the third window goes on ticking.
TEST(Timers, WindowsDestroyedInATickOfTheirPassNeverTickAgain) {
    TestApp();
    CTestTimerClock clock;
    auto a = std::make_unique<CTickDlg>();
    auto b = std::make_unique<CTickDlg>();
    CTickDlg c;
    int aTicks = 0, bTicks = 0, bTicksAtEnd = -1, cTicks = 0, cTicksAtEnd = -1;
    b->m_onTick = [&] { ++bTicks; };
    c.m_onTick = [&] { ++cTicks; };
    a->m_onTick = [&] {
        ++aTicks;
        bTicksAtEnd = bTicks;
        cTicksAtEnd = cTicks;
        b.reset();
        a.reset(); // nothing of this lambda is touched after this
    };
    c.SetTimer(1, 10);
    a->SetTimer(1, 10);
    b->SetTimer(1, 10);
    clock.Advance(40ms);
    EXPECT_EQ(aTicks, 1);
    EXPECT_EQ(bTicks, bTicksAtEnd);
    EXPECT_EQ(cTicksAtEnd, 1);
    EXPECT_EQ(cTicks, 4);
}

// A tick already queued when its timer is killed is dropped, also when the same id is set again at
// once. On the real clock: the queued tick is the QTimer's.
TEST(Timers, QueuedTickOfAKilledTimerNeverRunsForItsSuccessor) {
    TestApp();
    CTimerDlg dlg;
    dlg.m_ticks1 = 100; // never opens the inner dialog
    dlg.SetTimer(2, 1);
    QThread::msleep(20);
    QApplication::processEvents(); // the due timer queues its tick; it has not run yet
    const int ticks = dlg.m_ticks2;
    dlg.KillTimer(2);
    dlg.SetTimer(2, 100000);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 50)
        QApplication::processEvents();
    EXPECT_EQ(dlg.m_ticks2, ticks);
}

// Records what each tick of timer 1 stands for; `snooze` says how many ticks to skip after each run.
class CSnoozeDlg : public CDialogEx {
  public:
    CSnoozeDlg() : CDialogEx(0) {}
    std::vector<UINT> m_ticks1;
    int m_runs2 = 0;
    std::function<UINT()> m_snooze = [] { return 0u; };

    void OnTimer(UINT_PTR id) override {
        if (id == 2) {
            ++m_runs2;
            return;
        }
        m_ticks1.push_back(TimerTicks(1));
        SnoozeTimer(1, m_snooze());
    }
};

// A snoozed timer skips its ticks and its next run says how many grid ticks it stands for; a direct
// OnTimer call stands for one. Another timer of the window keeps ticking meanwhile.
TEST(Timers, SnoozedTicksAreSkippedAndCountedByTheNextRun) {
    TestApp();
    CTestTimerClock clock;
    CSnoozeDlg dlg;
    dlg.m_snooze = [&] { return dlg.m_ticks1.size() == 1 ? 4u : 0u; };
    dlg.SetTimer(1, 10);
    dlg.SetTimer(2, 10);
    clock.Advance(40ms);
    EXPECT_EQ(dlg.m_ticks1, std::vector<UINT>{1u});
    clock.Advance(30ms); // the tick at 60 ms stands for the four at 20..50 ms and itself
    EXPECT_EQ(dlg.m_ticks1, (std::vector<UINT>{1u, 5u, 1u}));
    EXPECT_EQ(dlg.m_runs2, 7);
    dlg.KillTimer(1);
    dlg.OnTimer(1);
    EXPECT_EQ(dlg.m_ticks1.back(), 1u);
}

// A long snooze holds while other timers tick, and a wake from another thread ends it: the next grid
// tick runs and counts the ticks skipped up to it. A wake that comes while the tick runs (after it read
// what it acts on) cancels the snooze that tick asks for.
TEST(Timers, AWakeFromAnyThreadEndsASnooze) {
    TestApp();
    CTestTimerClock clock;
    {
        CSnoozeDlg dlg;
        dlg.m_snooze = [] { return 100000u; };
        dlg.SetTimer(1, 10);
        dlg.SetTimer(2, 10);
        clock.Advance(65ms);
        EXPECT_EQ(dlg.m_ticks1, std::vector<UINT>{1u});
        EXPECT_EQ(dlg.m_runs2, 6);
        std::thread([] { WakeSnoozedTimers(); }).join();
        clock.Advance(5ms); // the wake's posted end of the snooze, then the grid tick at 70 ms
        EXPECT_EQ(dlg.m_ticks1, (std::vector<UINT>{1u, 6u}));
    }
    {
        CSnoozeDlg dlg;
        dlg.m_snooze = [] {
            WakeSnoozedTimers();
            return 100000u;
        };
        dlg.SetTimer(1, 10);
        clock.Advance(20ms);
        EXPECT_EQ(dlg.m_ticks1, (std::vector<UINT>{1u, 1u}));
    }
}

// A tick that runs a modal loop snoozes after it: a tick nested in the loop had snoozed, and a wake has
// come whose end of that snooze has not run yet. The wake voids the outer snooze; the ticks the nested
// snooze skipped are still counted by the next run.
TEST(Timers, ASnoozeAfterAModalLoopKeepsTheCountOfTheNestedSnooze) {
    TestApp();
    CTestTimerClock clock;
    CSnoozeDlg dlg;
    bool nested = false;
    dlg.m_snooze = [&]() -> UINT {
        if (dlg.m_ticks1.size() == 1 && !nested) { // the first tick: its modal loop
            nested = true;
            clock.Advance(25ms); // the nested tick at 20 ms snoozes through 30..70 ms
            WakeSnoozedTimers();
            nested = false;
            return 5u;
        }
        return nested ? 5u : 0u;
    };
    dlg.SetTimer(1, 10);
    clock.Advance(10ms);
    EXPECT_EQ(dlg.m_ticks1, (std::vector<UINT>{1u, 1u}));
    clock.Advance(20ms); // the tick at 40 ms stands for the one at 30 ms and itself
    EXPECT_EQ(dlg.m_ticks1, (std::vector<UINT>{1u, 1u, 2u, 1u}));
}

} // namespace
