// The four stream threads: connection keeper, receiver with its byte-wise parser, reply dispatcher
// and transmitter. Only the keeper runs on a clock (its connect and network periods, and not even
// those while the USB link is up); the others sleep until the socket connects, bytes arrive, their ring
// has work or a stop is requested.
#include "link/device_link.h"
#include "link/image_reads.h"

#include "framework/message_target.h"

#include <chrono>
#include <optional>

void CDeviceLink::TcpConnectThread(std::stop_token st) {
    while (!st.stop_requested()) {
        if (g_usbConnected.load() != 0) {
            // The USB link has the device: nothing to keep until it goes.
            WaitForLinkChange(st, [] { return g_usbConnected.load() == 0; });
            continue;
        }
        if (m_socket.GetState() != 0) {
            m_socket.CheckNetworkAlive();
            SleepFor(st, 300);
            continue;
        }
        if (!SleepFor(st, 1000) || g_usbConnected.load() != 0)
            continue;
        // A new connection starts clean, before the state turns 1: commands queued while nothing
        // was linked (a factory reset, preset deletes, stale chunks) and a firmware frame the old
        // connection asked for never reach it, and no reply of the old connection is taken as its.
        m_socket.Connect(1000, [this] {
            g_sockTxRing.Reset();
            m_bigFramePending = false;
            {
                std::lock_guard lock(m_publishMutex);
                ++m_linkGeneration;
                ForgetImageReads();
            }
            {
                std::lock_guard lock(m_rxConnectionMutex);
                ++m_connection;
            }
            g_rxFrameRing.Reset();
        });
    }
}

bool CDeviceLink::EnqueueStreamPayload(std::stop_token st, unsigned connection,
                                       std::span<const std::uint8_t> payload) {
    // A full ring makes the receiver wait for room; it never overwrites an unread frame.
    while (true) {
        {
            std::lock_guard lock(m_rxConnectionMutex);
            // Bytes read just before a reconnection belong to the old connection: dropped.
            if (connection != m_connection.load() || g_rxFrameRing.TryEnqueue(payload))
                return true;
        }
        if (!SleepFor(st, 1))
            return false;
    }
}

void CDeviceLink::CloseLostStream() {
    // A stream beside an open USB device carried nothing of the device (commands go to USB).
    if (m_socket.Close() && g_usbConnected.load() == 0)
        RunOnUi(m_hooks.linkLost);
}

void CDeviceLink::TcpReceiveThread(std::stop_token st) {
    CStreamParser parser(CStreamParser::Direction::FromDevice);
    unsigned connection = m_connection.load();
    std::uint8_t buf[512];
    while (!st.stop_requested()) {
        if (!m_socket.WaitConnected(st))
            return;
        if (connection != m_connection.load()) {
            // A half frame of an earlier connection never joins bytes of the new one.
            connection = m_connection.load();
            parser.Reset();
        }
        // Blocks until bytes come; Close (also Stop's) shuts the socket down, which ends the wait.
        const int n = m_socket.Receive(buf, sizeof buf, -1);
        if (n == -1) {
            // The device closed the connection (or it failed): close, and the keeper reconnects.
            CloseLostStream();
            continue;
        }
        if (n <= 0)
            continue;
        for (int i = 0; i < n; ++i)
            if (parser.Feed(buf[i]) && !EnqueueStreamPayload(st, connection, parser.Payload()))
                return;
        m_socket.MarkAlive();
    }
}

void CDeviceLink::TcpReplyThread(std::stop_token st) {
    while (!st.stop_requested()) {
        // While nothing is connected, received frames wait in the ring.
        if (!m_socket.WaitConnected(st))
            return;
        // Generation first, but after the wait for a connection: read before it, it would be the old
        // connection's, and every reply of the new one would be dropped as stale.
        const unsigned generation = m_linkGeneration.load();
        const bool had = g_rxFrameRing.ConsumeOne([&](auto payload) {
            DispatchReply(payload, LinkKind::Stream, generation);
            return true;
        });
        if (!had) {
            FlushUi(); // the burst's store writes leave before this thread sleeps
            g_rxFrameRing.WaitForWork(st);
        }
    }
}

void CDeviceLink::TcpSendThread(std::stop_token st) {
    auto lastSend = std::chrono::steady_clock::time_point{};
    while (!st.stop_requested()) {
        // While the state is 0 the ring is not read: commands wait for the next connection.
        if (!m_socket.WaitConnected(st))
            return;
        if (!g_sockTxRing.WaitForWork(st, [&] { return m_bigFramePending.load(); }))
            continue;
        // One frame per 5 ms turn; an idle transmitter has no turns of its own.
        if (!SleepUntil(st, lastSend + std::chrono::milliseconds(5)))
            return;
        if (m_socket.GetState() == 0)
            continue; // the connection ended while this thread waited for work
        std::optional<bool> sent;
        if (m_bigFramePending.load()) {
            // A pending firmware frame goes before the ring.
            std::lock_guard lock(m_bigFrameMutex);
            sent = m_socket.Send(m_bigFrame.data(), m_bigFrame.size());
            m_bigFramePending.store(false);
        } else {
            // One frame per turn; a frame whose send failed is not sent again.
            g_sockTxRing.ConsumeOne([&](std::span<const std::uint8_t> frame) {
                sent = m_socket.Send(frame.data(), frame.size());
                return true;
            });
        }
        if (sent && *sent)
            m_socket.MarkAlive();
        else if (sent)
            CloseLostStream(); // outside the frame's lock: the UI may be asked to end a transfer
        lastSend = std::chrono::steady_clock::now();
    }
}
