#pragma once
// Ends the snooze of every window timer (CWnd::SnoozeTimer), from any thread: the next grid tick of each
// snoozed timer runs. Plain C++ without Qt, so the link's worker threads can call it whenever they
// change something a timer tick acts on. Costs two atomic operations while nothing is snoozed.

#include <atomic>
#include <cstdint>

namespace timer_wake {
// Advanced by every wake; a tick that began before a wake never snoozes after it.
inline std::atomic<std::uint64_t> g_serial{0};
// A timer is snoozed (set before the snooze is checked against the serial).
inline std::atomic<bool> g_snoozing{false};
// Queues the end of the snoozes for the UI thread; installed by the timer clock.
inline std::atomic<void (*)()> g_post{nullptr};
} // namespace timer_wake

inline void WakeSnoozedTimers() {
    timer_wake::g_serial.fetch_add(1);
    if (timer_wake::g_snoozing.load() && timer_wake::g_snoozing.exchange(false))
        if (auto post = timer_wake::g_post.load())
            post();
}
