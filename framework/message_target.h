#pragma once
// The widget-free face of a window that worker threads talk to, with the message and timer numbers it
// carries. The one framework header the link includes; plain C++ without Qt.
// Send blocks until the UI thread has run the handler and returns its result, or returns 0 at once
// when the window is gone; Post queues the message and returns. PostApply queues a closure that the
// window runs as WM_LINK_APPLY, in order with Send and Post; the queued message owns the closure, and
// a window that is gone drops it unrun. Targets without a queue of their own run it through Send.
// A worker that changes what a window timer's tick acts on calls WakeSnoozedTimers (timer_wake.h).

#include <cstdint>
#include <functional>
#include <utility>

#include "framework/message_ids.h"
#include "framework/timer_wake.h"

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

class IMessageTarget {
  public:
    virtual ~IMessageTarget() = default;
    virtual LRESULT Send(unsigned msg, WPARAM wParam, LPARAM lParam) = 0;
    virtual void Post(unsigned msg, WPARAM wParam, LPARAM lParam) = 0;
    virtual void PostApply(std::function<void()> fn) {
        Send(WM_LINK_APPLY, 0, reinterpret_cast<LPARAM>(&fn));
    }
};
