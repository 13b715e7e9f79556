/*
 * Runs the TCP endpoint on one thread that polls the listening socket and at most one client.
 * Bytes are fed one at a time to a stream parser, and each complete payload goes to the core. Its
 * replies are prepared with the connection's pacing and queued with a due time. Due replies go out
 * in order after a hang check, possibly over several writes. A reboot, a close request, a new
 * client or a socket error drops the client with its queue. Stop requests the stop and joins;
 * short poll slices let the loop notice.
 */
#include "sim/sim_tcp_server.h"

#include "link/frame_codec.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Longest wait of the serving loop, so that Stop() is noticed without a wake-up pipe.
constexpr int kPollSliceMs = 20;

void CloseFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}
} // namespace

bool CSimTcpServer::Start(std::uint16_t port, std::string* error) {
    // A running server is stopped first, so Start can be called again.
    Stop();
    auto fail = [&](const std::string& what, int reason) {
        if (error)
            *error = what + ": " + std::strerror(reason);
        return false;
    };
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        const int reason = errno;
        return fail("socket", reason);
    }
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0 || ::listen(fd, 4) < 0) {
        const int reason = errno;
        std::string where = "cannot listen on 127.0.0.1";
        // Port 0 means any free port, so it is named only when one was asked for.
        if (port)
            where += " port " + std::to_string(port); // the one a second dsp-sim finds taken
        ::close(fd);
        return fail(where, reason);
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    // From here the thread owns listenFd and closes it when it ends.
    m_thread = std::jthread([this, fd](std::stop_token stop) { Run(stop, fd); });
    return true;
}

void CSimTcpServer::Stop() {
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
}

void CSimTcpServer::Run(std::stop_token stop, int listenFd) {
    int client = -1;
    CStreamParser parser(CStreamParser::Direction::ToDevice);
    std::deque<SimOutgoing> pending;
    std::size_t frontSent = 0; // bytes of pending.front() already on the wire
    SimReplyPacing pacing;     // the delay's backlog belongs to the connection
    std::uint64_t reboots = m_core->Reboots();
    auto dropClient = [&] {
        // Only a real client is reported to the device as closed.
        if (client >= 0)
            m_core->Device().ConnectionClosed(SimTransport::Tcp);
        CloseFd(client);
        pending.clear();
        frontSent = 0;
        // The next connection starts without this one's reply backlog.
        pacing = {};
        m_clientConnected = false;
    };
    while (!stop.stop_requested()) {
        // exchange clears the request even without a client, so a close asked while none is
        // connected does not hit the next one.
        if (m_closeRequested.exchange(false) && client >= 0)
            dropClient();

        const auto now = std::chrono::steady_clock::now();
        const bool frontDue = client >= 0 && !pending.empty() && pending.front().due <= now;
        int timeout = kPollSliceMs;
        if (!pending.empty() && !frontDue) {
            // The wait is rounded up so poll does not wake before the reply is due, and capped at
            // one slice. For example, a reply due in 3.2 ms gives 4 ms.
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(pending.front().due - now);
            timeout = std::clamp(static_cast<int>(wait.count()), 0, kPollSliceMs);
        }
        // POLLOUT is asked only for a due reply, so a reply not yet due does not spin the loop.
        // Without a client only the first entry is polled.
        pollfd fds[2] = {{listenFd, POLLIN, 0},
                         {client, static_cast<short>(POLLIN | (frontDue ? POLLOUT : 0)), 0}};
        const int n = ::poll(fds, client >= 0 ? 2 : 1, timeout);
        if (n < 0 && errno != EINTR)
            break;

        if (n > 0 && (fds[0].revents & POLLIN)) {
            const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd >= 0) {
                // A new client replaces the current one, which is closed together with its queue.
                dropClient();
                client = fd;
                const int one = 1;
                ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                // A fresh parser drops any half-received frame of the old client.
                parser = CStreamParser(CStreamParser::Direction::ToDevice);
                m_clientConnected = true;
                ++m_accepted;
                // Going back to the top skips reading fds[1], whose revents belong to the old
                // client.
                continue;
            }
        }
        if (client >= 0 && n > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            std::uint8_t buf[2048];
            const ssize_t got = ::recv(client, buf, sizeof buf, 0);
            // recv returning 0 is an orderly close; EAGAIN after spurious readiness is ignored.
            if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
                dropClient();
            } else {
                for (ssize_t i = 0; i < got; ++i) {
                    // A change in the parser's drop count after one byte means it discarded a bad
                    // frame.
                    const std::uint64_t dropped = parser.Dropped();
                    const bool complete = parser.Feed(buf[i]);
                    if (parser.Dropped() != dropped)
                        m_core->CountBadFrame(); // like a broken USB report
                    if (!complete)
                        continue;
                    for (const SimBytes& reply : m_core->Handle(parser.Payload(), SimTransport::Tcp))
                        if (auto out = m_core->Prepare(reply, SimTransport::Tcp, pacing))
                            pending.push_back(std::move(*out));
                }
            }
        }
        // A restarted device has forgotten the connection (also one that the USB side restarted).
        if (const std::uint64_t now = m_core->Reboots(); now != reboots) {
            // The count is updated first, so each reboot drops the client only once.
            reboots = now;
            if (client >= 0)
                dropClient();
        }
        // Send what is due, in order, as far as the socket takes it.
        const auto sendTime = std::chrono::steady_clock::now();
        while (client >= 0 && !pending.empty() && pending.front().due <= sendTime) {
            // A frame already begun is on its way; a hang takes whole replies.
            if (frontSent == 0 && m_core->Faults().LostInHang(pending.front().due)) {
                pending.pop_front();
                continue;
            }
            const SimBytes& bytes = pending.front().bytes;
            // frontSent resumes a partial write, and MSG_NOSIGNAL keeps a closed peer from raising
            // SIGPIPE.
            const ssize_t w = ::send(client, bytes.data() + frontSent, bytes.size() - frontSent,
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            // A full socket leaves the rest for a later round, which asks for POLLOUT.
            if (w < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            // A zero write or any other error counts as a lost client.
            if (w <= 0) {
                dropClient();
                break;
            }
            frontSent += static_cast<std::size_t>(w);
            if (frontSent == bytes.size()) {
                pending.pop_front();
                frontSent = 0;
            }
        }
    }
    // On stop the client is dropped, so the device hears that the connection closed.
    dropClient();
    ::close(listenFd);
}
