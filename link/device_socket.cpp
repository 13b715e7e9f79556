/*
 * Keeps one TCP connection to a fixed IPv4 endpoint, with a small state (0 down, 1 up, 2 network
 * lost) that several threads read and change. The descriptor lives in a shared Handle, and each
 * call copies it out under m_mutex. Close can therefore take the handle away and shut the socket
 * down while another thread's send, recv or poll still holds a copy, and the last copy closes the
 * descriptor. Every state change ends in StateChanged, called after the mutex is released, which
 * wakes WaitConnected and reports up/down edges.
 */
#include "link/device_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The named interface is up and running.
bool InterfaceUp(const std::string& name) {
    // A throwaway datagram socket serves only as a target for the interface ioctl; no traffic goes
    // through it.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ifreq req{};
    // req is zeroed and at most IFNAMSIZ - 1 bytes are copied, so the name stays terminated even
    // when it is too long.
    std::strncpy(req.ifr_name, name.c_str(), IFNAMSIZ - 1);
    const bool up =
        ::ioctl(fd, SIOCGIFFLAGS, &req) == 0 && (req.ifr_flags & IFF_UP) && (req.ifr_flags & IFF_RUNNING);
    ::close(fd);
    return up;
}
} // namespace

// Owns the descriptor; the destructor runs when the last shared_ptr copy drops, so the fd number
// is released only after every in-flight call is done with it.
struct CDeviceSocket::Handle {
    int fd = -1;
    ~Handle() {
        if (fd >= 0)
            ::close(fd);
    }
};

CDeviceSocket::CDeviceSocket(std::string host, std::uint16_t port) : m_host(std::move(host)), m_port(port) {}

CDeviceSocket::~CDeviceSocket() {
    Close();
}

std::shared_ptr<CDeviceSocket::Handle> CDeviceSocket::CurrentHandle() const {
    std::lock_guard lock(m_mutex);
    return m_handle;
}

int CDeviceSocket::GetState() const {
    std::lock_guard lock(m_mutex);
    return m_state;
}

// Refusing a nonzero state without m_handle keeps the rule that 1 or 2 implies an open socket.
// StateChanged runs after the lock is released, so the handler may call back into this object
// without deadlocking on the non-recursive mutex.
void CDeviceSocket::SetState(int state) {
    int was = 0;
    {
        std::lock_guard lock(m_mutex);
        if (state != 0 && !m_handle)
            return;
        was = m_state;
        m_state = state;
    }
    StateChanged(was, state);
}

// Unlike SetState, this sets 1 without a socket; Send then returns false and Receive -2.
void CDeviceSocket::AssumeConnectedForTest() {
    int was = 0;
    {
        std::lock_guard lock(m_mutex);
        was = m_state;
        m_state = 1;
    }
    StateChanged(was, 1);
}

// Example: 1 -> 2 or 2 -> 1 only wakes waiters, while 0 -> 1 or 2 -> 0 also runs the handler; 0 ->
// 0 from a repeated Close runs no handler.
void CDeviceSocket::StateChanged(int was, int now) {
    m_stateChanged.notify_all();
    // States 1 and 2 alike count as up.
    if ((was != 0) != (now != 0) && m_onUpDown)
        m_onUpDown();
}

// Only turns 2 into 1, so it notifies nobody: both are nonzero, and neither WaitConnected nor the
// up/down handler tells them apart.
void CDeviceSocket::MarkAlive() {
    std::lock_guard lock(m_mutex);
    if (m_state == 2)
        m_state = 1;
}

// Returns the predicate's value, so a stop that arrives while the state is already nonzero still
// yields true.
bool CDeviceSocket::WaitConnected(std::stop_token st) {
    std::unique_lock lock(m_mutex);
    return m_stateChanged.wait(lock, st, [&] { return m_state != 0; });
}

int CDeviceSocket::Connect(int timeoutMs, const std::function<void()>& beforeUp) {
    if (GetState() != 0)
        return 1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(m_port);
    if (inet_pton(AF_INET, m_host.c_str(), &addr.sin_addr) != 1)
        return 0;
    // On any early return below, handle goes out of scope and its destructor closes the half-made
    // descriptor.
    auto handle = std::make_shared<Handle>();
    handle->fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (handle->fd < 0)
        return 0;
    // Non-blocking connect bounded by the time-out, so a stop request is never held up for long.
    if (::connect(handle->fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (errno != EINPROGRESS)
            return 0;
        pollfd p{handle->fd, POLLOUT, 0};
        // A result other than 1 is a timeout (0) or a poll error; both count as failure.
        if (::poll(&p, 1, timeoutMs) != 1)
            return 0;
        // Writability only means the attempt finished; SO_ERROR tells whether it succeeded.
        int err = 0;
        socklen_t len = sizeof err;
        if (::getsockopt(handle->fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0)
            return 0;
    }
    // Disables Nagle so small frames go out at once; a failure here is ignored. The socket stays
    // non-blocking, which Send and Receive handle.
    const int one = 1;
    ::setsockopt(handle->fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (beforeUp)
        beforeUp();
    // Handle and state are published together under the lock, so no thread sees state 1 without
    // the socket.
    int was = 0;
    {
        std::lock_guard lock(m_mutex);
        m_handle = std::move(handle);
        was = m_state;
        m_state = 1;
    }
    StateChanged(was, 1);
    return 1;
}

int CDeviceSocket::CheckNetworkAlive() {
    // The interface found up last time is asked first, with one ioctl; reading every interface's
    // addresses costs several times that, every 300 ms.
    bool alive = !m_upInterface.empty() && InterfaceUp(m_upInterface);
    // A miss clears the cached name first, so a failed getifaddrs leaves no stale interface and
    // the next call scans again.
    if (!alive) {
        m_upInterface.clear();
        in_addr target{};
        const bool loopbackTarget =
            inet_pton(AF_INET, m_host.c_str(), &target) == 1 && (ntohl(target.s_addr) >> 24) == 127;
        ifaddrs* list = nullptr;
        if (::getifaddrs(&list) == 0) {
            for (ifaddrs* i = list; i && !alive; i = i->ifa_next) {
                const unsigned flags = i->ifa_flags;
                if (!(flags & IFF_UP) || !(flags & IFF_RUNNING))
                    continue;
                // The loopback interface counts only for an endpoint on it.
                if ((flags & IFF_LOOPBACK) && !loopbackTarget)
                    continue;
                alive = true;
                m_upInterface = i->ifa_name;
            }
            ::freeifaddrs(list);
        }
    }
    if (alive)
        return 0;
    // Sets 2 directly, without StateChanged: 1 -> 2 is no up/down edge, and waiters already see a
    // nonzero state.
    std::lock_guard lock(m_mutex);
    if (m_handle) // a socket closed meanwhile stays closed
        m_state = 2;
    return -1;
}

// Because m_handle is moved out under the lock, only one of two concurrent calls gets the handle
// and returns true, and state 0 appears together with the socket's removal.
bool CDeviceSocket::Close() {
    std::shared_ptr<Handle> handle;
    int was = 0;
    {
        std::lock_guard lock(m_mutex);
        handle = std::move(m_handle);
        was = m_state;
        m_state = 0;
    }
    StateChanged(was, 0);
    if (!handle)
        return false;
    ::shutdown(handle->fd, SHUT_RDWR); // wakes a call in flight; the last user closes the fd
    return true;
}

// The local copy keeps the descriptor open for the whole loop even if Close runs meanwhile; after
// shutdown, send fails and the loop returns false.
bool CDeviceSocket::Send(const std::uint8_t* data, std::size_t size) {
    auto handle = CurrentHandle();
    if (!handle)
        return false;
    while (size > 0) {
        const ssize_t n = ::send(handle->fd, data, size, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // The socket is non-blocking, so a full send buffer shows as EAGAIN; the loop waits up
            // to one second for room and gives up if none comes.
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd p{handle->fd, POLLOUT, 0};
                if (::poll(&p, 1, 1000) == 1)
                    continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

int CDeviceSocket::Receive(std::uint8_t* buf, std::size_t size, int timeoutMs) {
    auto handle = CurrentHandle();
    if (!handle)
        return -2;
    // Polling first bounds the wait on a non-blocking socket. After Close's shutdown, poll reports
    // readable and recv returns 0, so a waiting Receive ends with -1.
    pollfd p{handle->fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeoutMs);
    // A timeout and an interrupted wait both report 0, meaning nothing yet.
    if (ready == 0 || (ready < 0 && errno == EINTR))
        return 0;
    if (ready < 0)
        return -1;
    const ssize_t n = ::recv(handle->fd, buf, size, 0);
    if (n > 0)
        return static_cast<int>(n);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
        return 0;
    return -1; // 0 bytes: the device closed the connection
}
