#pragma once
// Shared pieces of the link tests: a message target that stands in for the main dialog; the process
// state is reset between cases by the base fixture (tests/support).

#include "framework/message_ids.h"
#include "framework/message_target.h"
#include "link/image_reads.h"
#include "link/link_state.h"
#include "tests/support/kora_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

struct RecordedMessage {
    unsigned msg;
    WPARAM wParam;
    bool posted;
};

// Runs WM_LINK_APPLY closures at once under its lock (it plays the UI thread) and records every
// other message.
class RecordingTarget : public IMessageTarget {
  public:
    LRESULT Send(unsigned msg, WPARAM wParam, LPARAM lParam) override {
        {
            std::lock_guard lock(m_mutex);
            if (msg == WM_LINK_APPLY) {
                ++applies;
                (*reinterpret_cast<std::function<void()>*>(lParam))();
                return 0;
            }
            m_messages.push_back({msg, wParam, false});
            m_cv.notify_all();
        }
        if (onSend)
            onSend(msg); // the handler, as the UI thread would run it before Send returns
        return 0;
    }
    std::function<void(unsigned)> onSend;
    void Post(unsigned msg, WPARAM wParam, LPARAM) override {
        std::lock_guard lock(m_mutex);
        m_messages.push_back({msg, wParam, true});
        m_cv.notify_all();
    }

    int applies = 0; // closures run (guarded by m_mutex)

    std::size_t Count(unsigned msg) const {
        std::lock_guard lock(m_mutex);
        return static_cast<std::size_t>(
            std::count_if(m_messages.begin(), m_messages.end(), [&](auto& m) { return m.msg == msg; }));
    }
    std::vector<RecordedMessage> Messages() const {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }
    // Waits until `count` messages `msg` were seen; the lock then orders the UI-side writes before
    // the caller's reads.
    bool WaitFor(unsigned msg, std::size_t count = 1,
                 std::chrono::seconds timeout = std::chrono::seconds(15)) {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, timeout, [&] {
            return static_cast<std::size_t>(std::count_if(m_messages.begin(), m_messages.end(),
                                                          [&](auto& m) { return m.msg == msg; })) >= count;
        });
    }
    void Clear() {
        std::lock_guard lock(m_mutex);
        m_messages.clear();
    }
    template <class Fn> auto Locked(Fn fn) {
        std::lock_guard lock(m_mutex);
        return fn();
    }

  private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<RecordedMessage> m_messages;
};

// Polls a condition with a generous time-out (no pass condition depends on timing).
template <class Pred> bool Eventually(Pred pred, std::chrono::seconds timeout = std::chrono::seconds(15)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (pred())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return pred();
}

// Images A, B and C are asked for once each (in that order) and awaited, as by a read-all: the
// dispatcher stores only an awaited answer to a read the device owes.
inline void AwaitImages() {
    for (CImageReads* reads : {&g_imageAReads, &g_imageBReads, &g_imageCReads}) {
        reads->Asked();
        reads->Await(true);
    }
}

// The link tests' name for the base fixture.
using LinkStateTest = KoraTest;
