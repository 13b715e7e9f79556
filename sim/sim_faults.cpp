/*
 * Implements the fault knobs. Hang schedules are computed from elapsed time. A record of the
 * current and past hang spans, kept under m_hangMutex, decides which due replies are lost. Atomic
 * counters drop, stall, duplicate or swap replies, so PassReply, PassTransferBlock and Shape share
 * running counts across callers until Reset zeroes them.
 */
#include "sim/sim_faults.h"

#include <algorithm>

bool SimHangSchedule::HungAt(std::chrono::milliseconds elapsed) const {
    // A negative start or a non-positive length turns the schedule off, and nothing is hung before
    // `at`.
    if (at.count() < 0 || length.count() <= 0 || elapsed < at)
        return false;
    const auto since = elapsed - at;
    // With a period, the position inside the current cycle decides. For example, with at=100,
    // length=20 and every=50, elapsed 160 gives 10, which is hung, and elapsed 175 gives 75%50=25,
    // which is not. Without a period only the first window counts.
    return (every.count() > 0 ? since % every : since) < length;
}

std::optional<std::chrono::milliseconds>
SimHangSchedule::NextChange(std::chrono::milliseconds elapsed) const {
    if (at.count() < 0 || length.count() <= 0)
        return std::nullopt;
    if (elapsed < at)
        return at;
    const auto since = elapsed - at;
    // start is where the current cycle (or the single window) began. For example, at=100, every=50
    // and elapsed=175 give 150.
    const auto start = elapsed - (every.count() > 0 ? since % every : since);
    // Inside the window the next change is its end (170). After it, the next change is the next
    // cycle's start (200). A one-off hang that is over never changes again.
    if (elapsed < start + length)
        return start + length;
    if (every.count() > 0)
        return start + every;
    return std::nullopt;
}

void CSimFaults::Reset() {
    m_dropEvery = 0;
    m_delayMs = 0;
    m_lateReadsMs = 0;
    m_serialReadsMs = 0;
    m_duplicateEvery = 0;
    m_swapEvery = 0;
    m_shapeCount = 0;
    m_corruptSums = false;
    m_silent = false;
    m_stallAfter = 0;
    m_transferBlocks = 0;
    m_rebootAfterUpgrade = false;
    m_replyCount = 0;
    m_dropped = 0;
    // Only the hang state needs the mutex; the counters above are atomics and are zeroed without
    // it.
    std::lock_guard lock(m_hangMutex);
    m_hung = false;
    m_pastHangs.clear();
    m_lostInHangs = 0;
}

void CSimFaults::SetHung(bool on) {
    std::lock_guard lock(m_hangMutex);
    if (on == m_hung)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (on) {
        // While hung only the start is kept; the span is recorded when the hang ends.
        m_hungSince = now;
    } else {
        m_pastHangs.push_back({m_hungSince, now});
        // Past kKeptHangs the oldest span is forgotten, and a reply due inside it no longer counts
        // as lost.
        if (m_pastHangs.size() > kKeptHangs)
            m_pastHangs.pop_front();
    }
    m_hung = on;
}

bool CSimFaults::LostInHang(std::chrono::steady_clock::time_point due) {
    std::lock_guard lock(m_hangMutex);
    // A reply is lost if it falls due at or after the start of the ongoing hang, or inside a
    // closed span (start included, end excluded).
    const bool lost = (m_hung && due >= m_hungSince) ||
                      std::any_of(m_pastHangs.begin(), m_pastHangs.end(),
                                  [due](const HangSpan& h) { return due >= h.begin && due < h.end; });
    if (lost)
        ++m_lostInHangs;
    return lost;
}

bool CSimFaults::PassReply() {
    const std::uint64_t n = ++m_replyCount;
    const int every = m_dropEvery;
    // n counts every reply since Reset, so every=3 drops replies 3, 6 and 9, and every=1 drops
    // each one.
    if (every > 0 && n % static_cast<std::uint64_t>(every) == 0) {
        ++m_dropped;
        return false;
    }
    return true;
}

bool CSimFaults::PassTransferBlock() {
    const int after = m_stallAfter;
    // With after=2, blocks 1 and 2 pass and every later one fails until SetStallAfterBlocks zeroes
    // the counter; after=0 does not count at all.
    return after == 0 || ++m_transferBlocks <= after;
}

void CSimFaults::Shape(std::vector<SimBytes>& replies) {
    const int dup = m_duplicateEvery;
    const int swap = m_swapEvery;
    if (dup <= 0 && swap <= 0)
        return;
    std::vector<SimBytes> out;
    // A reply is at most doubled, so twice the input size bounds the output.
    out.reserve(replies.size() * 2);
    for (std::size_t i = 0; i < replies.size(); ++i) {
        const std::uint64_t n = ++m_shapeCount;
        // The last reply of the batch has no partner, so it cannot swap and falls through to the
        // duplicate rule.
        if (swap > 0 && n % static_cast<std::uint64_t>(swap) == 0 && i + 1 < replies.size()) {
            ++m_shapeCount; // the partner is counted too
            out.push_back(replies[i + 1]);
            out.push_back(replies[i]);
            // The partner is skipped by the loop, so it is neither swapped again nor duplicated.
            ++i;
            continue;
        }
        out.push_back(replies[i]);
        if (dup > 0 && n % static_cast<std::uint64_t>(dup) == 0)
            out.push_back(replies[i]);
    }
    replies = std::move(out);
}
