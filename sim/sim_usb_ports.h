#pragma once
// Input-report queues of the open USB handles of one simulated device. Each reply is copied to every
// open handle of the device's current enumeration, as hidraw does.

#include "sim/sim_config.h"
#include "sim/sim_faults.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CSimCore;
struct SimOutgoing;

struct SimUsbPort {
    std::uint64_t generation = 0;
    std::deque<std::pair<std::chrono::steady_clock::time_point, SimBytes>> queue;
    std::condition_variable cv;
};

class CSimUsbPorts {
  public:
    void Add(const std::shared_ptr<SimUsbPort>& port);
    void Remove(const std::shared_ptr<SimUsbPort>& port);
    // Frames the replies (fault knobs applied) and queues them on every open handle.
    void Deliver(CSimCore& core, const std::vector<SimBytes>& replies);
    // Waits up to `timeout` for a due report that no hang of `faults` took. Returns its size, 0 on
    // time-out, -1 once gone() is true.
    int Take(SimUsbPort& port, CSimFaults& faults, SimBytes& out, std::chrono::milliseconds timeout,
             const std::function<bool()>& gone);
    // Wakes every blocked reader (removal, re-enumeration).
    void WakeAll();

  private:
    std::mutex m_mutex; // guards m_ports and every port's queue
    std::vector<std::shared_ptr<SimUsbPort>> m_ports;
    // Pacing of the current enumeration; a re-enumeration (a replug) starts without backlog.
    std::mutex m_paceMutex; // guards m_pacing and m_pacedGeneration
    SimReplyPacing m_pacing;
    std::uint64_t m_pacedGeneration = 0;
};
