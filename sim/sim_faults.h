#pragma once
// Fault knobs of the simulated device. Set from any thread; the transports consult them per reply.

#include <atomic>
#include <chrono>
#include <cstdint>

class CSimFaults {
  public:
    // 0: no reply dropped; 1: every reply dropped; n: every n-th reply dropped.
    void SetDropEvery(int n) { m_dropEvery = n < 0 ? 0 : n; }
    // Each reply leaves `delay` after its command or after the previous reply, whichever is later.
    void SetReplyDelay(std::chrono::milliseconds delay) { m_delayMs = static_cast<int>(delay.count()); }
    // Replies go out with their sum8 off by one (USB reports and stream frames alike).
    void SetCorruptSums(bool on) { m_corruptSums = on; }
    // A hung device: commands are logged but neither acted on nor answered.
    void SetSilent(bool on) { m_silent = on; }
    void Reset();

    int DropEvery() const { return m_dropEvery; }
    std::chrono::milliseconds ReplyDelay() const { return std::chrono::milliseconds(m_delayMs.load()); }
    bool CorruptSums() const { return m_corruptSums; }
    bool Silent() const { return m_silent; }

    // Counts one reply and says whether it goes out.
    bool PassReply();
    std::uint64_t DroppedReplies() const { return m_dropped; }

  private:
    std::atomic<int> m_dropEvery{0};
    std::atomic<int> m_delayMs{0};
    std::atomic<bool> m_corruptSums{false};
    std::atomic<bool> m_silent{false};
    std::atomic<std::uint64_t> m_replyCount{0};
    std::atomic<std::uint64_t> m_dropped{0};
};
