#pragma once
// A disk that fills, without root or a mount: a soft limit on the size of the files this process
// writes, with SIGXFSZ ignored so a write past it fails (EFBIG) instead of ending the process. Both
// are put back at the end of the scope. The limit is process-wide: hold it only around the write under
// test, or in a child process that does nothing else.

#include <algorithm>
#include <csignal>

#include <sys/resource.h>

class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (::getrlimit(RLIMIT_FSIZE, &m_old) != 0)
            return;
        rlimit lower = m_old;
        lower.rlim_cur = std::min(bytes, m_old.rlim_max);
        m_set = ::setrlimit(RLIMIT_FSIZE, &lower) == 0;
    }
    ~FileSizeLimit() {
        if (m_set)
            ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool IsSet() const { return m_set; }

  private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = SIG_DFL;
    bool m_set = false;
};
