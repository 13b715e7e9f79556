#pragma once
// A minimal console stand-in for transport tests: a loopback TCP client that speaks stream frames.

#include "sim/sim_config.h"

#include <chrono>
#include <optional>

class CTestStreamClient {
  public:
    ~CTestStreamClient() { Close(); }
    bool Connect(std::uint16_t port);
    void Close();
    bool SendRaw(const SimBytes& bytes);
    bool SendCommand(const SimBytes& payload); // 0x5A frame
    // The next valid 0xA5 frame's payload; nullopt on time-out or when the device closed.
    std::optional<SimBytes> ReadReply(std::chrono::milliseconds timeout);
    // True once the device has closed the connection (recv returns 0) within the time-out.
    bool WaitForClose(std::chrono::milliseconds timeout);
    // Raw bytes as they arrive, until `count` bytes or the time-out.
    SimBytes ReadBytes(std::size_t count, std::chrono::milliseconds timeout);

  private:
    int m_fd = -1;
    SimBytes m_buffered;
};
