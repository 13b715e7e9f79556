#pragma once
// Every command the simulated device receives, with its time stamp, for tests and --verbose.

#include "sim/sim_config.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

struct SimCommandRecord {
    std::chrono::system_clock::time_point time;
    SimTransport transport = SimTransport::Usb;
    SimBytes payload; // command code first
};

class CSimCommandLog {
  public:
    void Add(SimTransport transport, const SimBytes& payload);
    std::vector<SimCommandRecord> Records() const;
    std::vector<SimBytes> PayloadsWithCode(std::uint8_t code) const;
    std::size_t Count(std::uint8_t code) const;
    // Waits until at least `count` commands with this code have arrived (false on time-out).
    bool WaitFor(std::uint8_t code, std::size_t count, std::chrono::milliseconds timeout) const;
    void Clear();
    // Called (outside the log's lock) for every new record, on the transport's thread.
    void SetListener(std::function<void(const SimCommandRecord&)> listener);

  private:
    mutable std::mutex m_mutex; // guards m_records and m_listener
    mutable std::condition_variable m_added;
    std::vector<SimCommandRecord> m_records;
    std::function<void(const SimCommandRecord&)> m_listener;
};

std::string FormatCommandRecord(const SimCommandRecord& record);
// "hh:mm:ss.mmm" in local time, as the records above begin.
std::string FormatTimeStamp(std::chrono::system_clock::time_point time);
