#include "sim/sim_usb_ports.h"

#include "sim/sim_core.h"

#include <algorithm>

namespace {
// Readers also look at the device's presence this often, so a removal ends a blocked read quickly.
constexpr auto kGoneCheck = std::chrono::milliseconds(10);
// Like hidraw's per-handle buffer, a handle nobody reads (the console's write handle) stops taking
// reports when full; far larger than hidraw's, since the sim hands over a whole burst at once.
constexpr std::size_t kMaxQueuedReports = 4096;
} // namespace

void CSimUsbPorts::Add(const std::shared_ptr<SimUsbPort>& port) {
    std::lock_guard lock(m_mutex);
    m_ports.push_back(port);
}

void CSimUsbPorts::Remove(const std::shared_ptr<SimUsbPort>& port) {
    std::lock_guard lock(m_mutex);
    std::erase(m_ports, port);
}

void CSimUsbPorts::Deliver(CSimCore& core, const std::vector<SimBytes>& replies) {
    std::vector<SimOutgoing> framed;
    const std::uint64_t generation = core.Device().UsbGeneration();
    {
        std::lock_guard pace(m_paceMutex);
        // A replug (or any re-enumeration) starts without the old enumeration's backlog.
        if (generation != m_pacedGeneration) {
            m_pacedGeneration = generation;
            m_pacing = {};
        }
        for (const SimBytes& reply : replies)
            if (auto out = core.Prepare(reply, SimTransport::Usb, m_pacing))
                framed.push_back(std::move(*out));
    }
    std::lock_guard lock(m_mutex);
    for (const auto& port : m_ports) {
        if (port->generation != generation)
            continue;
        for (const SimOutgoing& out : framed)
            if (port->queue.size() < kMaxQueuedReports)
                port->queue.emplace_back(out.due, out.bytes);
        port->cv.notify_all();
    }
    // A re-enumeration leaves stale handles blocked in Take: wake them so they see it.
    for (const auto& port : m_ports)
        if (port->generation != generation)
            port->cv.notify_all();
}

int CSimUsbPorts::Take(SimUsbPort& port, CSimFaults& faults, SimBytes& out, std::chrono::milliseconds timeout,
                       const std::function<bool()>& gone) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(m_mutex);
    while (true) {
        if (gone())
            return -1;
        const auto now = std::chrono::steady_clock::now();
        while (!port.queue.empty() && port.queue.front().first <= now &&
               faults.LostInHang(port.queue.front().first))
            port.queue.pop_front();
        if (!port.queue.empty() && port.queue.front().first <= now) {
            out = std::move(port.queue.front().second);
            port.queue.pop_front();
            return static_cast<int>(out.size());
        }
        if (now >= deadline)
            return 0;
        auto until = std::min(deadline, now + kGoneCheck);
        if (!port.queue.empty())
            until = std::min(until, port.queue.front().first);
        port.cv.wait_until(lock, until);
    }
}

void CSimUsbPorts::WakeAll() {
    std::lock_guard lock(m_mutex);
    for (const auto& port : m_ports)
        port->cv.notify_all();
}
