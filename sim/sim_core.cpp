#include "sim_core.h"

#include "link/frame_codec.h"

#include <algorithm>

std::vector<SimBytes> CSimCore::Handle(std::span<const std::uint8_t> payload, SimTransport transport) {
    m_log.Add(transport, SimBytes(payload.begin(), payload.end()));
    if (m_faults.Silent())
        return {};
    return m_device.HandleCommand(payload, transport);
}

std::optional<SimOutgoing> CSimCore::Prepare(const SimBytes& payload, SimTransport transport) {
    if (m_faults.Silent() || !m_faults.PassReply())
        return std::nullopt;
    // A slow device: each reply leaves one delay after its command or after the previous reply,
    // whichever is later, so a burst of blocks trickles out.
    SimOutgoing out{std::chrono::steady_clock::now(), {}};
    if (const auto delay = m_faults.ReplyDelay(); delay.count() > 0) {
        std::lock_guard lock(m_dueMutex);
        out.due = std::max(out.due, m_lastDue) + delay;
        m_lastDue = out.due;
    }
    if (transport == SimTransport::Usb) {
        std::uint8_t report[kUsbReportSize] = {};
        if (!BuildUsbReport(report, payload))
            return std::nullopt;
        if (m_faults.CorruptSums())
            ++report[2 + payload.size()];
        out.bytes.assign(report + 1, report + kUsbReportSize);
    } else {
        std::uint8_t frame[kStreamFrameMax];
        const std::size_t n = BuildStreamFrameFromDevice(frame, payload);
        if (n == 0)
            return std::nullopt;
        if (m_faults.CorruptSums())
            ++frame[n - 1];
        out.bytes.assign(frame, frame + n);
    }
    return out;
}
