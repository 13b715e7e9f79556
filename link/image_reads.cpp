#include "link/image_reads.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <deque>

CImageReads g_imageAReads;
CImageReads g_imageBReads;
CImageReads g_imageCReads;

namespace {

constexpr std::array kAllReads{&g_imageAReads, &g_imageBReads, &g_imageCReads};
using Marks = std::array<std::uint64_t, kAllReads.size()>;

// The identity queries still due, oldest first, with the reads asked before each. A full list records
// no more: a reply then retires less than it could, never a read still due.
struct Barriers {
    static constexpr std::size_t kMax = 64;
    struct Query {
        Marks marks;
        std::uint64_t sent; // the query clock then
    };
    std::mutex mutex;
    std::deque<Query> queries;
    std::uint64_t replies = 0;           // identity replies so far
    std::uint64_t repliesAtLastSend = 0; // when the last query went out
    std::uint64_t lastSent = 0;          // the query clock then
    int unansweredInARow = 0;            // queries sent while the one before had no reply
    std::uint64_t roundTrip = 0;         // of the last query answered, in clock ticks
};
Barriers g_barriers;
std::atomic<std::uint64_t> g_queryClock{0};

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

void CImageReads::EndAnswer() {
    if (m_ended < m_asked)
        ++m_ended;
    if (m_stale > 0)
        --m_stale;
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
    // An answer whose tail was lost ends where the next one begins: a block well before the one that
    // came last (a swapped neighbour is only one back).
    if (count > 1 && m_lastBlock >= 0 && m_lastBlock + 1 < count && b + 1 < m_lastBlock)
        EndAnswer();
    m_lastBlock = b;
    const bool stale = m_stale > 0;
    m_lastTaken = m_awaited && !stale;
    if (m_lastTaken && blocks)
        blocks->Mark(b);
    if (b + 1 < count)
        return m_lastTaken ? Block::Take : Block::Skip;
    EndAnswer();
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
    const std::uint64_t now = g_queryClock.load();
    g_barriers.queries.push_back({marks, now});
    const bool answered = g_barriers.replies != g_barriers.repliesAtLastSend;
    g_barriers.unansweredInARow = answered ? 0 : g_barriers.unansweredInARow + 1;
    g_barriers.repliesAtLastSend = g_barriers.replies;
    g_barriers.lastSent = now;
}

void IdentityAnswered() {
    std::lock_guard lock(g_barriers.mutex);
    ++g_barriers.replies;
    // Taken for the oldest query still due: if that one was lost, the reply answers a later one, and
    // retiring what came before the oldest retires nothing still due. A reply the device repeats finds
    // no query due (the poll keeps one at a time) and retires nothing.
    if (g_barriers.queries.empty())
        return;
    const Marks marks = g_barriers.queries.front().marks;
    if (g_barriers.queries.size() == 1) // no doubt which query this answers
        g_barriers.roundTrip = g_queryClock.load() - g_barriers.queries.front().sent;
    g_barriers.queries.pop_front();
    for (std::size_t i = 0; i < kAllReads.size(); ++i)
        kAllReads[i]->RetireUpTo(marks[i]);
}

void AdvanceQueryClock(int ticks) {
    g_queryClock += static_cast<std::uint64_t>(std::max(ticks, 0));
}

bool IdentityQueryMayGo() {
    std::lock_guard lock(g_barriers.mutex);
    if (g_barriers.queries.empty() || g_barriers.replies != g_barriers.repliesAtLastSend)
        return true;
    // A query without a reply stays on the list (it may only be late): a reply is always taken for the
    // oldest. The pause doubles while none comes, so a hung link leaves few queries on it.
    const int doublings = std::min(g_barriers.unansweredInARow, 3);
    return g_queryClock.load() - g_barriers.lastSent >= (kQueryWaitTicks << doublings);
}

std::uint64_t IdentityRoundTripTicks() {
    std::lock_guard lock(g_barriers.mutex);
    return g_barriers.roundTrip;
}

int IdentityQueriesDue() {
    std::lock_guard lock(g_barriers.mutex);
    return static_cast<int>(g_barriers.queries.size());
}

void ForgetImageReads() {
    std::lock_guard lock(g_barriers.mutex);
    g_barriers.queries.clear();
    g_barriers.repliesAtLastSend = g_barriers.replies;
    g_barriers.unansweredInARow = 0;
    g_barriers.roundTrip = 0;
    for (CImageReads* reads : kAllReads)
        reads->Forget();
}

void ResetImageReads() {
    ForgetImageReads();
    for (CImageReads* reads : kAllReads)
        reads->Await(false);
}
