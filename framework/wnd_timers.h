#pragma once
// The window timers of one CWnd (SetTimer / KillTimer / OnTimer), UI thread only.
//
// One clock serves the timers of every window: a single-shot QTimer armed for the earliest due tick.
// A timer's ticks lie on a fixed grid (each due time is the last one plus the period, missed ticks are
// skipped, never queued), so a period does not stretch by the latency of each wake-up, and ticks of
// several timers that fall due together run in one wake-up. To that end a timer's first tick is put on
// the nearest point of a process-wide grid of gcd(period, 10) ms, at most half that away from one period
// after SetTimer.
// The clock is armed again before any handler runs, so ticks go on inside a modal loop that a handler
// runs, and a timer re-enters its own waiting handler.
// A tick that knows the next ticks would find nothing to do lets its timer sleep through them (Snooze):
// the grid stays, the thread is not woken for them, and the tick that runs next learns how many grid
// ticks it stands for (Ticks). WakeSnoozedTimers (framework/timer_wake.h), from any thread, ends every
// snooze, so the next grid tick runs.

#include <chrono>
#include <cstdint>
#include <map>

#include "framework/win_types.h"

class CWnd;

class CWndTimers {
  public:
    using Clock = std::chrono::steady_clock;

    explicit CWndTimers(CWnd* wnd);
    ~CWndTimers();
    CWndTimers(const CWndTimers&) = delete;
    CWndTimers& operator=(const CWndTimers&) = delete;

    void Set(UINT_PTR id, UINT ms);
    bool Kill(UINT_PTR id);
    // Skips the next `ticks` grid ticks of timer `id` (0 ends a snooze). Called from the timer's own
    // tick: a wake since that tick began cancels it, as the tick may not have seen what woke it.
    void Snooze(UINT_PTR id, UINT ticks);
    // Grid ticks the running tick of `id` stands for: 1 plus the ticks its snooze skipped. Missed
    // ticks (a late wake-up) are not counted; they are skipped as they always were.
    UINT Ticks(UINT_PTR id) const;

    // Test clock (framework/testing/test_timer_clock.h): while it is on, every window timer runs on a
    // time that only AdvanceTestClock moves; the timers set before keep their remaining wait.
    static void UseTestClock(bool on);
    // Moves the test clock by `by`: each tick due on the way runs at its due time, with the events
    // posted so far delivered before each one, as the event loop would.
    static void AdvanceTestClock(Clock::duration by);

  private:
    friend class CTimerClock;
    void Run(UINT_PTR id);
    struct Entry {
        Clock::duration period{};
        Clock::time_point due{};
        std::uint64_t serial = 0; // new for every Set: a tick collected for an older one is dropped
        bool active = false;
        bool snoozed = false;
        Clock::time_point snoozedFrom{}; // the grid tick the snooze began at
        UINT skipped = 0;                // grid ticks skipped before `due`
        UINT runTicks = 1;               // what the running tick stands for
        std::uint64_t runWakeSerial = 0; // timer_wake::g_serial when the tick began
    };

    CWnd* m_wnd;
    std::map<UINT_PTR, Entry> m_entries;
};
