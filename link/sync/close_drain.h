#pragma once
// The window is closing while edits have not reached the device yet (the upload sends one chunk per
// image each 100 ms; a reset of every channel is dozens of chunks). They go out as fast as the
// transmitter takes them while the link lasts, for at most kCloseDrainLimit; then the window closes.

#include <chrono>
#include <functional>

inline constexpr std::chrono::milliseconds kCloseDrainLimit{3000};
inline constexpr std::chrono::milliseconds kCloseDrainStep{5}; // one transmitter turn

struct CloseDrainSteps {
    std::function<bool()> linkUp;
    // Queues what the ring takes; true once nothing is left, neither unsent nor in the ring.
    std::function<bool()> allSent;
    std::function<void()> beforeWait; // once, before the first pause (hide the window)
    std::function<std::chrono::steady_clock::time_point()> now = [] {
        return std::chrono::steady_clock::now();
    };
    std::function<void(std::chrono::milliseconds)> sleep;
};

// True when everything went out; false when the link went (the wait ends at once) or the limit passed.
inline bool DrainBeforeClose(const CloseDrainSteps& s) {
    const auto deadline = s.now() + kCloseDrainLimit;
    for (bool waited = false;; waited = true) {
        if (!s.linkUp())
            return false;
        if (s.allSent())
            return true;
        if (s.now() >= deadline)
            return false;
        if (!waited && s.beforeWait)
            s.beforeWait();
        s.sleep(kCloseDrainStep);
    }
}
