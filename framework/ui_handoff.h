#pragma once
// A closure a worker thread queues for the UI thread. Qt's event queue orders everything the worker
// did before the closure runs, and the closure's run before its deletion on whichever thread drops
// the last reference to it; Qt is not built with ThreadSanitizer, so TSan sees neither and reports
// the closure's own captures. In a TSan build the closure marks both hand-offs on its own address,
// which stays put once Qt has moved it into the queued call. Elsewhere the marks are nothing.

#include <utility>

#include <QObject>

#ifdef KORA_TSAN
#include <sanitizer/tsan_interface.h>
#endif

namespace ui_handoff {

// Everything this thread did so far happens before a later Acquire(at) on another thread.
inline void Release([[maybe_unused]] const void* at) {
#ifdef KORA_TSAN
    __tsan_release(const_cast<void*>(at));
#endif
}

inline void Acquire([[maybe_unused]] const void* at) {
#ifdef KORA_TSAN
    __tsan_acquire(const_cast<void*>(at));
#endif
}

// Released by each construction (the last one is Qt's, into the queued call), taken over by the run
// and by the destruction, and released again after the run for a worker that ends up deleting it.
template <class F> class Closure {
  public:
    explicit Closure(F fn) : m_fn(std::move(fn)) { Release(this); }
    Closure(Closure&& other) : m_fn(std::move(other.m_fn)) { Release(this); }
    Closure(const Closure& other) : m_fn(other.m_fn) { Release(this); }
    Closure& operator=(const Closure&) = delete;
    ~Closure() { Acquire(this); }

    void operator()() {
        Acquire(this);
        m_fn();
        Release(this);
    }

  private:
    F m_fn;
};

} // namespace ui_handoff

// Queues fn to run on the thread of `context` (the UI thread); callable from any thread.
template <class F> void QueueOnUiThread(QObject* context, F fn) {
    QMetaObject::invokeMethod(context, ui_handoff::Closure<F>(std::move(fn)), Qt::QueuedConnection);
}
