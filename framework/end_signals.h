#pragma once
// CEndSignals: a polite request to end the process (SIGTERM from a logout or a service manager, SIGHUP
// when the terminal goes, SIGINT from Ctrl+C) reaches the event loop as a call of onEnd, where the
// application can close as its user would.
//
//   CEndSignals ends([&](int signo) { ... close the window ... });
//
// The handler only writes the signal's number into a socket pair that a QSocketNotifier reads (nothing
// else may safely run there), and gives the three signals back their default action: a second one
// ends the process at once. A signal ignored at start (SIGHUP under nohup) stays ignored. One instance
// at a time; the destructor restores the handlers it found.

#include <functional>
#include <memory>

#include <QSocketNotifier>

class CEndSignals {
  public:
    explicit CEndSignals(std::function<void(int signo)> onEnd);
    ~CEndSignals();
    CEndSignals(const CEndSignals&) = delete;
    CEndSignals& operator=(const CEndSignals&) = delete;

  private:
    void Read();

    std::function<void(int)> m_onEnd;
    int m_fds[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_reported = false;
};

// Ends the process as the signal's default action does: for a request that comes before there is
// anything to close.
[[noreturn]] void EndByDefaultAction(int signo);
