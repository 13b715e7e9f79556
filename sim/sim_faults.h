#pragma once
// Fault knobs of the simulated device. Set from any thread; the transports consult them per reply.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "sim/sim_config.h"

// When dsp-sim hangs the link on its own, counted from its start: first at `at` for `length`, then
// again every `every` (0: once). A negative `at` means never.
struct SimHangSchedule {
    std::chrono::milliseconds at{-1};
    std::chrono::milliseconds length{0};
    std::chrono::milliseconds every{0};

    bool HungAt(std::chrono::milliseconds elapsed) const;
    // The first moment after `elapsed` at which HungAt changes; nullopt: never again.
    std::optional<std::chrono::milliseconds> NextChange(std::chrono::milliseconds elapsed) const;
};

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
    // A device hung for good: commands are logged but neither acted on nor answered.
    void SetSilent(bool on) { m_silent = on; }
    // A hung link, for a while: the connection stays, but nothing passes either way. Commands that
    // arrive are logged and neither acted on nor answered; every reply due to leave while hung is lost,
    // also one of a command that came before (a paced or late reply), even if it is taken later.
    void SetHung(bool on);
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
    bool Hung() const { return m_hung; }
    int StallAfterBlocks() const { return m_stallAfter; }
    bool RebootAfterUpgrade() const { return m_rebootAfterUpgrade; }

    // Duplicates and reorders the replies to one command as the knobs above say.
    void Shape(std::vector<SimBytes>& replies);
    // Counts one reply and says whether it goes out.
    bool PassReply();
    // Counts one block reply of a transfer and says whether it goes out (the stall knob).
    bool PassTransferBlock();
    std::uint64_t DroppedReplies() const { return m_dropped; }
    // Says whether a reply due to leave at `due` is lost in the current hang or a past one. The
    // transports ask when the reply would go out; each loss is counted.
    bool LostInHang(std::chrono::steady_clock::time_point due);
    std::uint64_t RepliesLostInHangs() const { return m_lostInHangs; }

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

    struct HangSpan {
        std::chrono::steady_clock::time_point begin, end;
    };
    // Past hangs a queued reply may still fall into; a reply waits behind at most a few of them.
    static constexpr std::size_t kKeptHangs = 64;
    std::atomic<bool> m_hung{false};
    mutable std::mutex m_hangMutex; // guards m_hungSince and m_pastHangs
    std::chrono::steady_clock::time_point m_hungSince{};
    std::deque<HangSpan> m_pastHangs;
    std::atomic<std::uint64_t> m_lostInHangs{0};
};
