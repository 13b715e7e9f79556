#include "framework/end_signals.h"

#include <cerrno>
#include <csignal>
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

void SetAction(int signo, void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (int s : kEndSignals) // none of the three interrupts the handler
        sigaddset(&action.sa_mask, s);
    action.sa_flags = SA_RESTART;
    sigaction(signo, &action, nullptr);
}

// Async-signal-safe only: write, sigaction.
void OnEndSignal(int signo) {
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signo);
    const ssize_t written = write(g_endSignalFd, &byte, 1);
    static_cast<void>(written); // a full pair already holds a request
    for (int i = 0; i < kEndSignalCount; ++i)
        if (g_routed[i])
            SetAction(kEndSignals[i], SIG_DFL);
    errno = savedErrno;
}

} // namespace

CEndSignals::CEndSignals(std::function<void(int)> onEnd) : m_onEnd(std::move(onEnd)) {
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
    for (int i = 0; i < kEndSignalCount; ++i)
        if (g_routed[i])
            sigaction(kEndSignals[i], &g_previousActions[i], nullptr);
    g_endSignalFd = -1;
    m_notifier.reset();
    close(m_fds[0]);
    close(m_fds[1]);
}

void CEndSignals::Read() {
    unsigned char bytes[16];
    const ssize_t n = read(m_fds[0], bytes, sizeof bytes);
    if (n <= 0 || m_reported)
        return;
    // The first request only: a second signal never gets here (it has its default action).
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
