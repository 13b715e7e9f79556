#pragma once
// The widget-free face of a window that worker threads talk to, with the message and timer numbers it
// carries. The one framework header the link includes; plain C++ without Qt.
// Send blocks until the UI thread has run the handler and returns its result, or returns 0 at once
// when the window is gone; Post queues the message and returns.

#include <cstdint>

#include "framework/message_ids.h"

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

class IMessageTarget {
  public:
    virtual ~IMessageTarget() = default;
    virtual LRESULT Send(unsigned msg, WPARAM wParam, LPARAM lParam) = 0;
    virtual void Post(unsigned msg, WPARAM wParam, LPARAM lParam) = 0;
};
