#pragma once
// The TCP client to the device's own network, on POSIX sockets. State 0 not connected, 1 connected,
// 2 network lost (the socket is still open). The receiver and the transmitter use the socket at the
// same time; Close may come from either. The descriptor is held by a shared handle so a call in
// flight on one thread never lands on a descriptor that another thread closed and the kernel reused.
// The state and the handle change together under m_mutex, so a state of 1 or 2 always has a socket.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>

class CDeviceSocket {
  public:
    CDeviceSocket(std::string host, std::uint16_t port);
    ~CDeviceSocket();
    CDeviceSocket(const CDeviceSocket&) = delete;
    CDeviceSocket& operator=(const CDeviceSocket&) = delete;

    // Runs (on the thread that changed it) whenever the link comes up (state 0 -> 1) or goes down
    // (-> 0). Set before any thread uses the socket.
    void SetUpDownHandler(std::function<void()> handler) { m_onUpDown = std::move(handler); }

    int GetState() const;
    // 1 or 2 only while a socket is open; 0 closes nothing (use Close).
    void SetState(int state);
    // Tests without threads or a peer: the link counts as up, so commands stay in the ring to be read.
    void AssumeConnectedForTest();
    // Traffic went through: a state of 2 (network lost) returns to 1.
    void MarkAlive();
    // Blocks until the state is not 0 or a stop is requested; false on a stop.
    bool WaitConnected(std::stop_token st);

    // 1 when connected (also when already connected), 0 otherwise. Waits at most timeoutMs.
    // beforeUp runs once the connection stands, just before the state turns 1.
    int Connect(int timeoutMs = 1000, const std::function<void()>& beforeUp = {});
    // 0 while a network interface that reaches the endpoint is up; otherwise state 2 and -1. One
    // thread at a time (the keeper).
    int CheckNetworkAlive();
    // State 0; the descriptor is shut down now and closed once no call uses it any more. True when
    // this call took an open socket down (of two threads closing at once, one).
    bool Close();

    // Sends every byte; never raises SIGPIPE. False on any error (the caller closes).
    bool Send(const std::uint8_t* data, std::size_t size);
    // Waits up to timeoutMs (-1: until bytes come or the socket is closed) for bytes: > 0 bytes read,
    // 0 nothing yet, -1 the peer closed the connection or the socket failed (or Close ran), -2 not
    // connected.
    int Receive(std::uint8_t* buf, std::size_t size, int timeoutMs);

    const std::string& Host() const { return m_host; }
    std::uint16_t Port() const { return m_port; }

  private:
    struct Handle;
    std::shared_ptr<Handle> CurrentHandle() const;
    // Wakes the state's waiters, and runs m_onUpDown when the link came up or went down.
    void StateChanged(int was, int now);

    std::string m_host;
    std::uint16_t m_port;
    mutable std::mutex m_mutex; // guards m_state and m_handle
    std::condition_variable_any m_stateChanged;
    int m_state = 0;
    std::shared_ptr<Handle> m_handle;
    std::function<void()> m_onUpDown;
    std::string m_upInterface; // found up by the last CheckNetworkAlive (its caller's thread only)
};
