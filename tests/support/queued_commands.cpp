/*
 * Drains a transmit ring into command payloads, and maps payloads to their command codes.
 */
#include "tests/support/queued_commands.h"

#include "link/link_state.h"

namespace {
template <class Ring> std::vector<Payload> TakeAll(Ring& ring) {
    std::vector<Payload> out;
    while (ring.ConsumeOne([&](std::span<const std::uint8_t> frame) {
        // Frames too short or whose length byte overruns them are skipped; a 5-byte frame with
        // length 3 gives bytes 2 to 4.
        if (frame.size() >= 3 && 2u + frame[1] <= frame.size())
            out.emplace_back(frame.begin() + 2, frame.begin() + 2 + frame[1]);
        return true;
    })) {
    }
    return out;
}
} // namespace

std::vector<Payload> TakeQueuedCommands(LinkKind ring) {
    return ring == LinkKind::Usb ? TakeAll(g_usbTxRing) : TakeAll(g_sockTxRing);
}

std::vector<std::uint8_t> Codes(const std::vector<Payload>& payloads) {
    std::vector<std::uint8_t> codes;
    for (const auto& p : payloads)
        codes.push_back(p.empty() ? 0 : p[0]);
    return codes;
}
