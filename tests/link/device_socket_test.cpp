#include "link/device_socket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <thread>
#include <vector>

namespace {

// A loopback listener on a free port.
struct Listener {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    std::uint16_t port = 0;
    Listener() {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(::listen(fd, 1), 0);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~Listener() { ::close(fd); }
};

TEST(DeviceSocket, PeerCloseIsSeenAndSendingNeverRaisesSigpipe) {
    Listener l;
    CDeviceSocket s("127.0.0.1", l.port);
    ASSERT_EQ(s.Connect(), 1);
    EXPECT_EQ(s.GetState(), 1);
    EXPECT_EQ(s.Connect(), 1); // already connected
    const int peer = ::accept(l.fd, nullptr, nullptr);
    ASSERT_GE(peer, 0);

    std::uint8_t buf[8];
    EXPECT_EQ(s.Receive(buf, sizeof buf, 10), 0); // nothing yet
    const std::uint8_t hello[] = {0xA5, 0x01, 0x0A, 0x0A};
    ASSERT_EQ(::send(peer, hello, sizeof hello, 0), 4);
    EXPECT_EQ(s.Receive(buf, sizeof buf, 1000), 4);

    ::close(peer);
    EXPECT_EQ(s.Receive(buf, sizeof buf, 1000), -1); // 0 bytes: the device closed the connection
    // The first sends may still be accepted by the kernel; later ones fail with EPIPE, not a signal.
    std::vector<std::uint8_t> frame(134, 0x5A);
    bool failed = false;
    for (int i = 0; i < 100 && !failed; ++i)
        failed = !s.Send(frame.data(), frame.size());
    EXPECT_TRUE(failed);
    s.Close();
    EXPECT_EQ(s.GetState(), 0);
    EXPECT_EQ(s.Receive(buf, sizeof buf, 10), -2);
    EXPECT_FALSE(s.Send(frame.data(), frame.size()));
}

TEST(DeviceSocket, RefusedOrBadEndpointLeavesItDisconnected) {
    std::uint16_t port;
    {
        Listener l;
        port = l.port;
    } // nothing listens there any more
    CDeviceSocket refused("127.0.0.1", port);
    EXPECT_EQ(refused.Connect(), 0);
    EXPECT_EQ(refused.GetState(), 0);
    CDeviceSocket bad("not an address", 6000);
    EXPECT_EQ(bad.Connect(), 0);
}

// The state and the socket change together: a closed socket never reads as connected or as
// "network lost", whichever thread set the state last.
TEST(DeviceSocket, StateOneOrTwoOnlyWithAnOpenSocket) {
    Listener l;
    CDeviceSocket s("127.0.0.1", l.port);
    s.SetState(2);
    s.MarkAlive();
    EXPECT_EQ(s.GetState(), 0); // no socket: nothing to mark
    ASSERT_EQ(s.Connect(), 1);
    for (int check = 0; check < 2; ++check) { // every interface read, then the one found up asked alone
        EXPECT_EQ(s.CheckNetworkAlive(), 0) << check;
        EXPECT_EQ(s.GetState(), 1) << check;
    }
    s.SetState(2);
    EXPECT_EQ(s.GetState(), 2);
    s.MarkAlive(); // traffic went through
    EXPECT_EQ(s.GetState(), 1);
    s.SetState(2);
    s.Close();
    s.MarkAlive(); // a receiver that finished its bytes after the close
    s.SetState(1);
    EXPECT_EQ(s.GetState(), 0);
}

// The receiver blocks without a time-out: a connection, and Close (also a stop's) ends its waits.
TEST(DeviceSocket, CloseEndsABlockedReceiveAndConnectEndsAWait) {
    Listener l;
    CDeviceSocket s("127.0.0.1", l.port);
    std::stop_source stop;
    auto waited = std::async(std::launch::async, [&] { return s.WaitConnected(stop.get_token()); });
    ASSERT_EQ(s.Connect(), 1);
    EXPECT_TRUE(waited.get());
    auto received = std::async(std::launch::async, [&] {
        std::uint8_t buf[8];
        return s.Receive(buf, sizeof buf, -1);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // mostly blocked by now; either way it ends
    s.Close();
    EXPECT_LT(received.get(), 0); // -1 when it was blocked, -2 when it came after the close
    auto stopped = std::async(std::launch::async, [&] { return s.WaitConnected(stop.get_token()); });
    stop.request_stop();
    EXPECT_FALSE(stopped.get());
}

} // namespace
