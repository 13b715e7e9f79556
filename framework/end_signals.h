#pragma once
// CEndSignals: a polite request to end the process (SIGTERM from a logout or a service manager, SIGHUP
// when the terminal goes, SIGINT from Ctrl+C) reaches the event loop as a call of onEnd, where the
// application can close as its user would.
//
//   CEndSignals ends([&](int signo) { ... close the window ... }, closeLimit);
//   ends.AbsorbRepeats(); // the close starts now, or a transfer it waits for made progress
//
// The handler only writes the first request's number into a socket pair that a QSocketNotifier reads
// (nothing else may safely run there). Repeats (a closing terminal hangs up the foreground group while
// the shell sends its jobs SIGHUP too; a repeated kill) are absorbed for `absorbRepeats` after the
// first request and after each AbsorbRepeats: the close they would cut short is bounded by that. A
// repeat after it ends the process at once, as the signal's default action does (so do SIGKILL and a
// close that hangs). A signal ignored at start (SIGHUP under nohup) stays ignored. One instance at a
// time; the destructor restores the handlers it found, unless a request came: the process is ending
// then, and the rest of its end absorbs repeats under the same limit.

#include <chrono>
#include <functional>
#include <memory>

#include <QSocketNotifier>

class CEndSignals {
  public:
    CEndSignals(std::function<void(int signo)> onEnd, std::chrono::milliseconds absorbRepeats);
    ~CEndSignals();
    CEndSignals(const CEndSignals&) = delete;
    CEndSignals& operator=(const CEndSignals&) = delete;

    // Once a request came: its repeats are absorbed until absorbRepeats from now (a later end already
    // set stays).
    void AbsorbRepeats();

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
