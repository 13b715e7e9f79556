#pragma once
// The TCP client to the device's own network, on POSIX sockets. State 0 not connected, 1 connected,
// 2 network lost (the socket is still open). The receiver and the transmitter use the socket at the
// same time; Close may come from either. The descriptor is held by a shared handle so a call in
// flight on one thread never lands on a descriptor that another thread closed and the kernel reused.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class CDeviceSocket {
  public:
    CDeviceSocket(std::string host, std::uint16_t port);
    ~CDeviceSocket();
    CDeviceSocket(const CDeviceSocket&) = delete;
    CDeviceSocket& operator=(const CDeviceSocket&) = delete;

    int GetState() const { return m_state.load(); }
    void SetState(int state) { m_state.store(state); }

    // 1 when connected (also when already connected), 0 otherwise. Waits at most timeoutMs.
    // beforeUp runs once the connection stands, just before the state turns 1.
    int Connect(int timeoutMs = 1000, const std::function<void()>& beforeUp = {});
    // 0 while a network interface that reaches the endpoint is up; otherwise state 2 and -1.
    int CheckNetworkAlive();
    // State 0; the descriptor is shut down now and closed once no call uses it any more.
    void Close();

    // Sends every byte; never raises SIGPIPE. False on any error (the caller closes).
    bool Send(const std::uint8_t* data, std::size_t size);
    // Waits up to timeoutMs for bytes: > 0 bytes read, 0 nothing yet, -1 the peer closed the
    // connection or the socket failed, -2 not connected.
    int Receive(std::uint8_t* buf, std::size_t size, int timeoutMs);

    const std::string& Host() const { return m_host; }
    std::uint16_t Port() const { return m_port; }

  private:
    struct Handle;
    std::shared_ptr<Handle> CurrentHandle() const;

    std::string m_host;
    std::uint16_t m_port;
    std::atomic<int> m_state{0};
    mutable std::mutex m_mutex; // guards m_handle
    std::shared_ptr<Handle> m_handle;
};
