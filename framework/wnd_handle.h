#pragma once
// The thread-safe handle of a window, for worker threads (IMessageTarget).
//
//   std::shared_ptr<IMessageTarget> target = dlg.GetHandle();   // on the UI thread
//   ... in a worker:  LRESULT r = target->Send(WM_IMAGE_A_RECEIVED, 0, 0);
//
// Send from a worker blocks until the UI thread has run the handler and returns its result; it
// returns 0 at once when the window is gone (destroyed or DetachHandle called), also while waiting.
// Send on the UI thread calls the handler directly. Post queues and returns.
// The handle may outlive its window; it then does nothing.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "framework/message_target.h"

class CWnd;

class CWndHandle : public IMessageTarget, public std::enable_shared_from_this<CWndHandle> {
  public:
    explicit CWndHandle(CWnd* wnd) : m_wnd(wnd) {}
    LRESULT Send(unsigned msg, WPARAM wParam, LPARAM lParam) override;
    void Post(unsigned msg, WPARAM wParam, LPARAM lParam) override;
    void PostApply(std::function<void()> fn) override;
    bool IsAlive() const;

  private:
    friend class CWnd;
    void Detach();
    CWnd* Window() const; // UI thread only

    mutable std::mutex m_mutex;
    std::condition_variable m_cv; // signalled when a call finishes or the window goes
    CWnd* m_wnd;
};

// Runs fn on the UI thread and waits for it (directly when already there). Returns false, without
// running it, when the application is gone. Used for message boxes asked for by workers.
bool RunOnUiThread(const std::function<void()>& fn);
