#include "framework/end_signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <iterator>

#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kEndSignalCount = static_cast<int>(std::size(kEndSignals));

volatile std::sig_atomic_t g_endSignalFd = -1;
struct sigaction g_previousActions[kEndSignalCount];
// A signal ignored when we started (SIGHUP under nohup, SIGINT of a background job) stays ignored.
bool g_routed[kEndSignalCount] = {};

// Monotonic nanoseconds until which repeats are absorbed; 0 until the first request. The handler reads
// and sets it, so it must be lock-free.
std::atomic<std::int64_t> g_absorbUntilNs{0};
std::atomic<std::int64_t> g_absorbSpanNs{0};
static_assert(std::atomic<std::int64_t>::is_always_lock_free);

// clock_gettime is async-signal-safe.
std::int64_t MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

void SetAction(int signo, void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (int s : kEndSignals) // none of the three interrupts the handler
        sigaddset(&action.sa_mask, s);
    action.sa_flags = SA_RESTART;
    sigaction(signo, &action, nullptr);
}

// Async-signal-safe only: clock_gettime, lock-free atomics, write, sigaction, raise.
void OnEndSignal(int signo) {
    const int savedErrno = errno;
    const std::int64_t now = MonotonicNs();
    std::int64_t until = 0;
    if (g_absorbUntilNs.compare_exchange_strong(until, now + g_absorbSpanNs.load())) {
        const unsigned char byte = static_cast<unsigned char>(signo);
        const ssize_t written = write(g_endSignalFd, &byte, 1);
        static_cast<void>(written); // a full pair already holds a request
    } else if (now >= until) {
        // The close has outlived its own limit (or the event loop does not run): end at once. The
        // signal stays blocked until this handler returns, then its default action ends the process.
        SetAction(signo, SIG_DFL);
        raise(signo);
    }
    errno = savedErrno;
}

} // namespace

CEndSignals::CEndSignals(std::function<void(int)> onEnd, std::chrono::milliseconds absorbRepeats)
    : m_onEnd(std::move(onEnd)) {
    g_absorbUntilNs = 0;
    g_absorbSpanNs = std::chrono::duration_cast<std::chrono::nanoseconds>(absorbRepeats).count();
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, m_fds) != 0) {
        qWarning("end signals: no socket pair (errno %d); they end the process at once", errno);
        m_fds[0] = m_fds[1] = -1;
        return;
    }
    g_endSignalFd = m_fds[1];
    m_notifier = std::make_unique<QSocketNotifier>(m_fds[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { Read(); });
    for (int i = 0; i < kEndSignalCount; ++i) {
        sigaction(kEndSignals[i], nullptr, &g_previousActions[i]);
        g_routed[i] = g_previousActions[i].sa_handler != SIG_IGN;
    }
    for (int i = 0; i < kEndSignalCount; ++i)
        if (g_routed[i])
            SetAction(kEndSignals[i], &OnEndSignal);
}

CEndSignals::~CEndSignals() {
    if (m_fds[0] < 0)
        return;
    // After a request the process is ending: the handler stays, so that a repeat during the rest of
    // that end is absorbed under the same limit (it writes nothing more).
    if (g_absorbUntilNs.load() == 0)
        for (int i = 0; i < kEndSignalCount; ++i)
            if (g_routed[i])
                sigaction(kEndSignals[i], &g_previousActions[i], nullptr);
    g_endSignalFd = -1;
    m_notifier.reset();
    close(m_fds[0]);
    close(m_fds[1]);
}

void CEndSignals::AbsorbRepeats() {
    const std::int64_t target = MonotonicNs() + g_absorbSpanNs.load();
    std::int64_t until = g_absorbUntilNs.load();
    while (until != 0 && until < target && !g_absorbUntilNs.compare_exchange_weak(until, target)) {
    }
}

void CEndSignals::Read() {
    unsigned char bytes[16];
    const ssize_t n = read(m_fds[0], bytes, sizeof bytes);
    if (n <= 0 || m_reported)
        return;
    // The handler writes the first request only; repeats are absorbed or end the process there.
    m_reported = true;
    m_notifier->setEnabled(false);
    m_onEnd(bytes[0]);
}

void EndByDefaultAction(int signo) {
    SetAction(signo, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signo);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signo);
    _exit(128 + signo); // not reached: the default action of these signals ends the process
}
