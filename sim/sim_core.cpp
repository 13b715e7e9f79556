#include "sim/sim_core.h"

#include "link/frame_codec.h"

#include <algorithm>

std::vector<SimBytes> CSimCore::Handle(std::span<const std::uint8_t> payload, SimTransport transport) {
    // Settled before the log (and its listener) hears of the command: a hang that begins there
    // takes the replies of this command, not the command.
    const bool lost = m_faults.Silent() || m_faults.Hung();
    m_log.Add(transport, SimBytes(payload.begin(), payload.end()));
    if (lost)
        return {};
    const int upgrades = m_device.UpgradesCompleted();
    auto replies = m_device.HandleCommand(payload, transport);
    if (m_faults.RebootAfterUpgrade() && m_device.UpgradesCompleted() != upgrades) {
        m_device.Reenumerate();
        m_usbPorts.WakeAll();
        ++m_reboots;
    }
    m_faults.Shape(replies);
    return replies;
}

namespace {
// Replies that carry a transfer forward block by block.
bool IsTransferBlock(const SimBytes& payload) {
    return !payload.empty() && (payload[0] == kReplyFirmwareRequest || payload[0] == kReplySceneExportBlock ||
                                payload[0] == kReplySceneImportAck);
}
} // namespace

std::optional<SimOutgoing> CSimCore::Prepare(const SimBytes& payload, SimTransport transport,
                                             SimReplyPacing& pacing) {
    if (m_faults.Silent() || (IsTransferBlock(payload) && !m_faults.PassTransferBlock()) ||
        !m_faults.PassReply())
        return std::nullopt;
    // A slow device: each reply leaves one delay after its command or after the previous reply on
    // the same connection, whichever is later, so a burst of blocks trickles out.
    SimOutgoing out{std::chrono::steady_clock::now(), {}};
    if (const auto delay = m_faults.ReplyDelay(); delay.count() > 0) {
        out.due = std::max(out.due, pacing.lastDue) + delay;
        pacing.lastDue = out.due;
    }
    // A late answer to a read of image A begins with its first block; what follows keeps its place.
    const bool readAnswer = payload.size() >= 2 && payload[0] == kReplyImageABlock && payload[1] == 0;
    if (const auto late = m_faults.LateReads(); late.count() > 0) {
        if (readAnswer)
            out.due += late;
        out.due = std::max(out.due, pacing.lastDue);
        pacing.lastDue = out.due;
    }
    if (const auto busy = m_faults.SerialReads(); busy.count() > 0) {
        out.due = std::max(out.due, pacing.lastDue);
        if (readAnswer)
            out.due += busy;
        pacing.lastDue = out.due;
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
