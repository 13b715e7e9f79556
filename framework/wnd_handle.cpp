/*
 * Carries window messages from worker threads to a window on the UI thread. Send from a worker
 * queues a functor and blocks on m_cv until that call finishes or Detach clears m_wnd; Post and
 * PostApply queue the functor and return. Each functor holds a shared_ptr to the handle and looks
 * the window up again when it runs, so a window that has gone turns the call into nothing. A
 * Finisher, owned only by the queued functor, marks the call done in its destructor, so the wait
 * ends whether the functor ran or was dropped unrun. RunOnUiThread uses the same pattern with
 * state of its own.
 */
#include "framework/wnd_handle.h"

#include <QCoreApplication>

#include "framework/message_ids.h"
#include "framework/ui_handoff.h"
#include "framework/wnd.h"

namespace {

// One cross-thread call: done once the UI thread ran it or dropped it.
struct PendingCall {
    bool done = false;
    LRESULT result = 0;
};

} // namespace

LRESULT CWndHandle::Send(unsigned msg, WPARAM wParam, LPARAM lParam) {
    if (IsUiThread()) {
        CWnd* wnd = Window();
        return wnd ? wnd->SendMessage(msg, wParam, lParam) : 0;
    }
    QCoreApplication* app = QCoreApplication::instance();
    auto call = std::make_shared<PendingCall>();
    {
        std::lock_guard lock(m_mutex);
        if (!m_wnd || !app)
            return 0;
    }
    // The finisher marks the call done when the queued functor has run or is dropped unrun.
    struct Finisher {
        std::shared_ptr<CWndHandle> handle;
        std::shared_ptr<PendingCall> call;
        Finisher(std::shared_ptr<CWndHandle> h, std::shared_ptr<PendingCall> c)
            : handle(std::move(h)), call(std::move(c)) {}
        Finisher(const Finisher&) = delete;
        Finisher& operator=(const Finisher&) = delete;
        ~Finisher() {
            std::lock_guard lock(handle->m_mutex);
            call->done = true;
            handle->m_cv.notify_all();
        }
    };
    auto finisher = std::make_shared<Finisher>(shared_from_this(), call);
    QueueOnUiThread(app, [finisher, msg, wParam, lParam] {
        CWnd* wnd = finisher->handle->Window();
        const LRESULT r = wnd ? wnd->SendMessage(msg, wParam, lParam) : 0;
        // The result is written under m_mutex because the waiting thread reads it under the same
        // lock.
        std::lock_guard lock(finisher->handle->m_mutex);
        finisher->call->result = r;
    });
    // Dropping this thread's reference leaves the functor as the Finisher's only owner. Otherwise
    // the destructor would run only after the wait below, and done would never be set.
    finisher.reset();
    std::unique_lock lock(m_mutex);
    // The wait ends when the call finishes or when Detach clears m_wnd; in the second case Send
    // returns 0.
    m_cv.wait(lock, [&] { return call->done || !m_wnd; });
    return call->done ? call->result : 0;
}

void CWndHandle::Post(unsigned msg, WPARAM wParam, LPARAM lParam) {
    QCoreApplication* app = QCoreApplication::instance();
    {
        std::lock_guard lock(m_mutex);
        if (!m_wnd || !app)
            return;
    }
    QueueOnUiThread(app, [self = shared_from_this(), msg, wParam, lParam] {
        if (CWnd* wnd = self->Window())
            wnd->SendMessage(msg, wParam, lParam);
    });
}

void CWndHandle::PostApply(std::function<void()> fn) {
    if (IsUiThread()) {
        // On the UI thread the handler gets the function's address in lParam and runs it at once.
        // The pointer is valid only during that call.
        Send(WM_LINK_APPLY, 0, reinterpret_cast<LPARAM>(&fn));
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    {
        std::lock_guard lock(m_mutex);
        if (!m_wnd || !app)
            return;
    }
    // Queued on the same object as Send and Post, so it runs in the order the worker asked.
    QueueOnUiThread(app, [self = shared_from_this(), fn = std::move(fn)] {
        // fn lives inside the functor, so its address stays valid while SendMessage runs.
        if (CWnd* wnd = self->Window())
            wnd->SendMessage(WM_LINK_APPLY, 0, reinterpret_cast<LPARAM>(&fn));
    });
}

bool CWndHandle::IsAlive() const {
    std::lock_guard lock(m_mutex);
    return m_wnd != nullptr;
}

void CWndHandle::Detach() {
    std::lock_guard lock(m_mutex);
    m_wnd = nullptr;
    // Wakes every blocked Send so it can return 0.
    m_cv.notify_all();
}

CWnd* CWndHandle::Window() const {
    std::lock_guard lock(m_mutex);
    return m_wnd;
}

bool RunOnUiThread(const std::function<void()>& fn) {
    if (IsUiThread()) {
        fn();
        return true;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    struct State {
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
        bool ran = false;
    };
    auto state = std::make_shared<State>();
    struct Finisher {
        std::shared_ptr<State> state;
        explicit Finisher(std::shared_ptr<State> s) : state(std::move(s)) {}
        Finisher(const Finisher&) = delete;
        Finisher& operator=(const Finisher&) = delete;
        ~Finisher() {
            std::lock_guard lock(state->mutex);
            state->done = true;
            state->cv.notify_all();
        }
    };
    auto finisher = std::make_shared<Finisher>(state);
    // fn is captured by reference; the caller's fn outlives the functor's run because this thread
    // waits until done.
    QueueOnUiThread(app, [finisher, &fn] {
        fn();
        std::lock_guard lock(finisher->state->mutex);
        finisher->state->ran = true;
    });
    finisher.reset();
    std::unique_lock lock(state->mutex);
    state->cv.wait(lock, [&] { return state->done; });
    // ran is still false if the functor was dropped without running.
    return state->ran;
}
