#pragma once
// Window timers on a test clock: while a CTestTimerClock lives, the framework's timers tick only when
// the test advances it, each tick at its due time with the posted events delivered before it. A test
// of what ticks do then waits for no real time and sees the same ticks on a loaded machine.
//
//   CTestTimerClock clock;      // a timer set before goes on from where it was
//   dlg.SetTimer(1, 10);
//   clock.Advance(30ms);        // three ticks of timer 1

#include <chrono>
#include <functional>

#include "framework/wnd_timers.h"

class CTestTimerClock {
  public:
    CTestTimerClock() { CWndTimers::UseTestClock(true); }
    ~CTestTimerClock() { CWndTimers::UseTestClock(false); }
    CTestTimerClock(const CTestTimerClock&) = delete;
    CTestTimerClock& operator=(const CTestTimerClock&) = delete;

    void Advance(std::chrono::milliseconds by) { CWndTimers::AdvanceTestClock(by); }

    // Advances in steps of `step` until pred holds, at most by `limit`; returns pred().
    bool AdvanceUntil(const std::function<bool()>& pred, std::chrono::milliseconds step,
                      std::chrono::milliseconds limit = std::chrono::minutes(1)) {
        for (auto moved = std::chrono::milliseconds(0); !pred(); moved += step) {
            if (moved >= limit)
                return false;
            Advance(step);
        }
        return true;
    }
};
