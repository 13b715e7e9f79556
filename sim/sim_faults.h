#pragma once
// Fault knobs of the simulated device. Set from any thread; the transports consult them per reply.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "sim/sim_config.h"

// The delay knob's pacing on one connection (a TCP client, one enumeration of the USB device): a new
// connection starts without the backlog of the old one. Its owner serialises the calls that use it.
struct SimReplyPacing {
    std::chrono::steady_clock::time_point lastDue{};
};

class CSimFaults {
  public:
    // 0: no reply dropped; 1: every reply dropped; n: every n-th reply dropped.
    void SetDropEvery(int n) { m_dropEvery = n < 0 ? 0 : n; }
    // Each reply leaves `delay` after its command or after the previous reply on its connection,
    // whichever is later.
    void SetReplyDelay(std::chrono::milliseconds delay) { m_delayMs = static_cast<int>(delay.count()); }
    // A slow link: the answer to each read of image A leaves `late` after its command, and every reply
    // after it on its connection waits behind it (the device still acts on each command at once).
    void SetLateReads(std::chrono::milliseconds late) { m_lateReadsMs = static_cast<int>(late.count()); }
    // A device that takes one command at a time: each read of image A keeps it busy for `busy` before
    // its answer begins, counted from the end of what it sent before, so each read asked costs `busy`
    // more; every reply after it waits behind it.
    void SetSerialReads(std::chrono::milliseconds busy) { m_serialReadsMs = static_cast<int>(busy.count()); }
    // Replies go out with their sum8 off by one (USB reports and stream frames alike).
    void SetCorruptSums(bool on) { m_corruptSums = on; }
    // A hung device: commands are logged but neither acted on nor answered.
    void SetSilent(bool on) { m_silent = on; }
    // A transfer that stalls midway: after n more block replies (firmware block requests, scene export
    // blocks, scene import acknowledgements) the device sends none of them any more; 0 turns it off.
    void SetStallAfterBlocks(int n) {
        m_transferBlocks = 0;
        m_stallAfter = n < 0 ? 0 : n;
    }
    // The device restarts once an upgrade completes: the TCP connection drops and USB re-enumerates.
    void SetRebootAfterUpgrade(bool on) { m_rebootAfterUpgrade = on; }
    // 0: off; n: every n-th reply goes out twice in a row.
    void SetDuplicateEvery(int n) { m_duplicateEvery = n < 0 ? 0 : n; }
    // 0: off; n: every n-th reply changes places with the reply after it (within the replies to one
    // command), so an image block can arrive after a later one.
    void SetSwapEvery(int n) { m_swapEvery = n < 0 ? 0 : n; }
    void Reset();

    int DropEvery() const { return m_dropEvery; }
    std::chrono::milliseconds ReplyDelay() const { return std::chrono::milliseconds(m_delayMs.load()); }
    std::chrono::milliseconds LateReads() const { return std::chrono::milliseconds(m_lateReadsMs.load()); }
    std::chrono::milliseconds SerialReads() const {
        return std::chrono::milliseconds(m_serialReadsMs.load());
    }
    bool CorruptSums() const { return m_corruptSums; }
    bool Silent() const { return m_silent; }
    int StallAfterBlocks() const { return m_stallAfter; }
    bool RebootAfterUpgrade() const { return m_rebootAfterUpgrade; }

    // Duplicates and reorders the replies to one command as the knobs above say.
    void Shape(std::vector<SimBytes>& replies);
    // Counts one reply and says whether it goes out.
    bool PassReply();
    // Counts one block reply of a transfer and says whether it goes out (the stall knob).
    bool PassTransferBlock();
    std::uint64_t DroppedReplies() const { return m_dropped; }

  private:
    std::atomic<int> m_dropEvery{0};
    std::atomic<int> m_delayMs{0};
    std::atomic<int> m_lateReadsMs{0};
    std::atomic<int> m_serialReadsMs{0};
    std::atomic<int> m_duplicateEvery{0};
    std::atomic<int> m_swapEvery{0};
    std::atomic<std::uint64_t> m_shapeCount{0};
    std::atomic<bool> m_corruptSums{false};
    std::atomic<bool> m_silent{false};
    std::atomic<int> m_stallAfter{0};
    std::atomic<int> m_transferBlocks{0};
    std::atomic<bool> m_rebootAfterUpgrade{false};
    std::atomic<std::uint64_t> m_replyCount{0};
    std::atomic<std::uint64_t> m_dropped{0};
};
