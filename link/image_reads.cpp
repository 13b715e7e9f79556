#include "link/image_reads.h"

#include <algorithm>
#include <array>
#include <deque>

CImageReads g_imageAReads;
CImageReads g_imageBReads;
CImageReads g_imageCReads;

namespace {

constexpr std::array kAllReads{&g_imageAReads, &g_imageBReads, &g_imageCReads};
using Marks = std::array<std::uint64_t, kAllReads.size()>;

// The reads asked before each identity query still unanswered, oldest first. A full list records no
// more: a reply then retires less than it could, never a read still due.
struct Barriers {
    static constexpr std::size_t kMax = 64;
    std::mutex mutex;
    std::deque<Marks> queries;
    // Retiring lags one reply behind: a reply the device sent twice then retires nothing it must not.
    bool havePrevious = false;
    Marks previous{};
};
Barriers g_barriers;

} // namespace

void CImageReads::Asked() {
    std::lock_guard lock(m_mutex);
    ++m_asked;
}

void CImageReads::Await(bool on) {
    std::lock_guard lock(m_mutex);
    m_awaited = on;
}

void CImageReads::SetupChanged() {
    std::lock_guard lock(m_mutex);
    m_stale = static_cast<int>(m_asked - m_ended);
}

void CImageReads::Forget() {
    std::lock_guard lock(m_mutex);
    m_ended = m_asked;
    m_stale = 0;
    m_lastBlock = -1;
    m_lastTaken = false;
}

CImageReads::Block CImageReads::Arrived(int b, int count, CBlockMap* blocks) {
    std::lock_guard lock(m_mutex);
    // A block sent twice in a row belongs to the answer it repeats, and ends nothing. (An image of
    // one block has nothing to tell a repeat from the next answer by.)
    if (count > 1 && b == m_lastBlock) {
        if (m_lastTaken && blocks)
            blocks->Mark(b);
        return m_lastTaken ? Block::Take : Block::Skip;
    }
    m_lastBlock = b;
    const bool stale = m_stale > 0;
    m_lastTaken = m_awaited && !stale;
    if (m_lastTaken && blocks)
        blocks->Mark(b);
    if (b + 1 < count)
        return m_lastTaken ? Block::Take : Block::Skip;
    // The answer ends here. One whose last block was lost leaves a read counted as due: the next
    // answer may then be passed over once (the watchdog asks again), until a barrier retires it.
    if (m_ended < m_asked)
        ++m_ended;
    if (stale)
        --m_stale;
    return m_lastTaken ? Block::TakeLast : Block::Skip;
}

std::uint64_t CImageReads::AskedSoFar() const {
    std::lock_guard lock(m_mutex);
    return m_asked;
}

void CImageReads::RetireUpTo(std::uint64_t asked) {
    std::lock_guard lock(m_mutex);
    if (asked <= m_ended)
        return;
    // The retired reads are the oldest still due: the first to be passed over.
    const auto retired = static_cast<int>(std::min(asked, m_asked) - m_ended);
    m_ended += static_cast<std::uint64_t>(retired);
    m_stale = std::max(0, m_stale - retired);
}

int CImageReads::InFlight() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_asked - m_ended);
}

int CImageReads::Stale() const {
    std::lock_guard lock(m_mutex);
    return m_stale;
}

void IdentityQueried() {
    std::lock_guard lock(g_barriers.mutex);
    if (g_barriers.queries.size() >= Barriers::kMax)
        return;
    Marks marks{};
    for (std::size_t i = 0; i < kAllReads.size(); ++i)
        marks[i] = kAllReads[i]->AskedSoFar();
    g_barriers.queries.push_back(marks);
}

void IdentityAnswered() {
    std::lock_guard lock(g_barriers.mutex);
    if (g_barriers.queries.empty())
        return;
    if (g_barriers.havePrevious)
        for (std::size_t i = 0; i < kAllReads.size(); ++i)
            kAllReads[i]->RetireUpTo(g_barriers.previous[i]);
    g_barriers.previous = g_barriers.queries.front();
    g_barriers.havePrevious = true;
    g_barriers.queries.pop_front();
}

void ForgetImageReads() {
    std::lock_guard lock(g_barriers.mutex);
    g_barriers.queries.clear();
    g_barriers.havePrevious = false;
    for (CImageReads* reads : kAllReads)
        reads->Forget();
}

void ResetImageReads() {
    ForgetImageReads();
    for (CImageReads* reads : kAllReads)
        reads->Await(false);
}
