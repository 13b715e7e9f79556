#pragma once
// The simulated device's TCP endpoint: listens on 127.0.0.1 only, serves one client at a time (a new
// client replaces the old one), parses 0x5A frames (and the 518-byte firmware frame) and answers with
// 0xA5 frames. A connection that closes mid-upgrade leaves the device waiting for firmware. One
// thread; Stop() (or the destructor) closes everything and joins it.

#include "sim/sim_core.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

class CSimTcpServer {
  public:
    explicit CSimTcpServer(std::shared_ptr<CSimCore> core) : m_core(std::move(core)) {}
    ~CSimTcpServer() { Stop(); }
    CSimTcpServer(const CSimTcpServer&) = delete;
    CSimTcpServer& operator=(const CSimTcpServer&) = delete;

    // Port 0 picks a free port; Port() tells which. False (and a reason in *error) when it cannot listen.
    bool Start(std::uint16_t port, std::string* error = nullptr);
    void Stop();
    bool Running() const { return m_thread.joinable(); }
    std::uint16_t Port() const { return m_port; }

    // Fault knob: the device closes the current connection (the console may connect again).
    void CloseConnection() { m_closeRequested = true; }
    bool ClientConnected() const { return m_clientConnected; }
    int ConnectionsAccepted() const { return m_accepted; }

  private:
    void Run(std::stop_token stop, int listenFd);

    std::shared_ptr<CSimCore> m_core;
    std::jthread m_thread;
    std::atomic<std::uint16_t> m_port{0};
    std::atomic<bool> m_closeRequested{false};
    std::atomic<bool> m_clientConnected{false};
    std::atomic<int> m_accepted{0};
};
