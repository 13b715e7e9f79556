/*
 * Implements the loopback TCP client the transport tests use to play the console. Connect closes
 * any earlier socket and opens a new one to 127.0.0.1. SendCommand wraps a payload in a
 * device-bound stream frame and sends it through SendRaw. On the read side, unread bytes are kept
 * in m_buffered, so ReadReply can take one byte at a time through a CStreamParser without losing
 * the rest of a larger recv. Close resets both the descriptor and that buffer, so bytes from an
 * old connection never reach a new one.
 */
#include "sim_test_client.h"

#include "link/frame_codec.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

bool CTestStreamClient::Connect(std::uint16_t port) {
    // Closing first means a reconnect drops the old socket and any bytes still buffered from it.
    Close();
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // When socket fails, m_fd is negative and the short-circuit skips connect.
    return m_fd >= 0 && ::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
}

void CTestStreamClient::Close() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_buffered.clear();
}

bool CTestStreamClient::SendRaw(const SimBytes& bytes) {
    // MSG_NOSIGNAL stops a peer that has already closed from raising SIGPIPE. A partial send
    // counts as failure.
    return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

bool CTestStreamClient::SendCommand(const SimBytes& payload) {
    std::uint8_t frame[kStreamFrameMax];
    const std::size_t n = BuildStreamFrameToDevice(frame, payload);
    // A frame length of zero makes the call fail without sending anything.
    return n && SendRaw(SimBytes(frame, frame + n));
}

SimBytes CTestStreamClient::ReadBytes(std::size_t count, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Each pass waits no longer than the time still left. A time-out, a poll error or a closed
    // peer ends the loop early, and fewer than count bytes are then returned.
    while (m_buffered.size() < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd pfd{m_fd, POLLIN, 0};
        if (::poll(&pfd, 1, static_cast<int>(left.count())) <= 0)
            break;
        std::uint8_t buf[512];
        const ssize_t got = ::recv(m_fd, buf, sizeof buf, 0);
        if (got <= 0)
            break;
        m_buffered.insert(m_buffered.end(), buf, buf + got);
    }
    const std::size_t n = std::min(count, m_buffered.size());
    SimBytes out(m_buffered.begin(), m_buffered.begin() + static_cast<std::ptrdiff_t>(n));
    // Bytes beyond count stay buffered for the next call.
    m_buffered.erase(m_buffered.begin(), m_buffered.begin() + static_cast<std::ptrdiff_t>(n));
    return out;
}

std::optional<SimBytes> CTestStreamClient::ReadReply(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Each call starts a fresh parser. Bytes that an earlier, timed-out call fed to its own parser
    // are not seen again.
    CStreamParser parser(CStreamParser::Direction::FromDevice);
    while (std::chrono::steady_clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Reading one byte at a time leaves any bytes after the frame in m_buffered for the next
        // reply.
        const SimBytes b = ReadBytes(1, left);
        if (b.empty())
            return std::nullopt;
        if (parser.Feed(b[0])) {
            const auto p = parser.Payload();
            return SimBytes(p.begin(), p.end());
        }
    }
    return std::nullopt;
}

bool CTestStreamClient::WaitForClose(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd pfd{m_fd, POLLIN, 0};
        if (::poll(&pfd, 1, static_cast<int>(left.count())) <= 0)
            return false;
        std::uint8_t buf[256];
        const ssize_t got = ::recv(m_fd, buf, sizeof buf, 0);
        // An orderly close (0) or a recv error counts as closed. Data that arrives while waiting
        // is read and thrown away.
        if (got <= 0)
            return true;
    }
}
