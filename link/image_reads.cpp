#include "link/image_reads.h"

#include "framework/message_target.h"
#include "link/device_commands.h"
#include "link/link_state.h"
#include "model/device_info.h"
#include "model/param_images.h"

#include <algorithm>
#include <array>
#include <utility>

CImageReads g_imageAReads{Owed::ImageA};
CImageReads g_imageBReads{Owed::ImageB};
CImageReads g_imageCReads{Owed::ImageC};

namespace {
constexpr std::array kAllReads{&g_imageAReads, &g_imageBReads, &g_imageCReads};

// The most replies an answer to a read of `kind` holds: its blocks, and for image A the names a
// read-all's answer brings after them.
int RepliesOf(Owed kind) {
    constexpr int kNamesAfterImageA = kPresetSlotCount + kChannelCount;
    switch (kind) {
    case Owed::ImageA:
        return ImageABlockCount(GetImageASize()) + kNamesAfterImageA;
    case Owed::ImageB:
        return ImageBBlockCount(GetImageBSize());
    default:
        return 1;
    }
}
} // namespace

void CImageReads::Asked() {
    g_deviceOwes.Sent(m_kind, RepliesOf(m_kind));
}

void CImageReads::Await(bool on) {
    std::lock_guard lock(m_mutex);
    m_awaited = on;
}

void CImageReads::SetupChanged() {
    std::lock_guard lock(m_mutex);
    g_deviceOwes.PassOver(m_kind);
    m_fresh = false; // an answer going on holds the old setup too
}

void CImageReads::Forget() {
    std::lock_guard lock(m_mutex);
    m_inAnswer = false;
    m_staleEnded = StaleEnd::None;
    m_asked = false;
    m_fresh = false;
    m_lastBlock = -1;
    m_lastTaken = false;
}

int CImageReads::Remaining(int b, int count) const {
    return RepliesOf(m_kind) - std::min(b + 1, count);
}

CImageReads::Block CImageReads::Arrived(int b, int count, CBlockMap* blocks) {
    std::lock_guard lock(m_mutex);
    // An answer whose replies stopped for longer than the device pauses has ended, whatever block
    // comes next (a hang may swallow one answer's tail and the next one's head).
    if (m_inAnswer && m_asked && !g_deviceOwes.AnswerGoingOn(m_kind)) {
        m_inAnswer = false;
        m_lastBlock = -1;
    }
    // A block sent twice in a row belongs to the answer it repeats, and ends nothing. (An image of
    // one block has nothing to tell a repeat from the next answer by.)
    if (count > 1 && b == m_lastBlock) {
        g_deviceOwes.AnswerGoesOn(m_kind, Remaining(b, count), false);
        if (m_lastTaken && blocks)
            blocks->Mark(b);
        return m_lastTaken ? Block::Take : Block::Skip;
    }
    // An answer whose tail was lost ends where the next one begins: a block well before the one that
    // came last (a swapped neighbour is only one back). After an answer's last block, a block one
    // back is that answer's swapped neighbour, not the next answer.
    const bool wellBefore = count > 1 && b + 1 < m_lastBlock;
    const bool tailLost = m_inAnswer && wellBefore && m_lastBlock + 1 < count;
    const bool begins = m_inAnswer ? tailLost : count == 1 || m_lastBlock < 0 || wellBefore;
    if (tailLost) {
        g_deviceOwes.AnswerEnds(m_kind, true);
        NoteStaleEnd();
    }
    if (begins) {
        const CDeviceOwes::Match match =
            g_deviceOwes.AnswerBegins(m_kind, nullptr, Remaining(b, count), b == 0);
        m_inAnswer = true;
        m_asked = match != CDeviceOwes::Match::Unasked;
        m_fresh = match == CDeviceOwes::Match::Fresh;
        m_staleLost = match == CDeviceOwes::Match::StaleLost;
    } else if (m_inAnswer && m_asked) {
        g_deviceOwes.AnswerGoesOn(m_kind, Remaining(b, count), b == m_lastBlock + 1, b > m_lastBlock + 1);
    } else {
        g_deviceOwes.Heard();
    }
    m_lastBlock = b;
    // After the answer's last block, the block before it is its swapped neighbour, unless another
    // answer of the image may have begun with its head lost: then it is passed over (a hole is
    // asked for again; a block of another answer never is taken for this one's).
    const bool neighbour = !m_inAnswer;
    m_lastTaken = m_awaited && m_fresh && (!neighbour || !g_deviceOwes.MayAnswer(m_kind));
    if (m_lastTaken && blocks)
        blocks->Mark(b);
    // The swapped neighbour may make the image whole.
    if (neighbour && m_lastTaken && blocks && blocks->Complete(count))
        return Block::TakeLast;
    if (!m_inAnswer || b + 1 < count)
        return m_lastTaken ? Block::Take : Block::Skip;
    if (m_asked)
        g_deviceOwes.AnswerEnds(m_kind);
    NoteStaleEnd();
    m_inAnswer = false;
    return m_lastTaken ? Block::TakeLast : Block::Skip;
}

void CImageReads::NoteStaleEnd() {
    if (!m_asked || m_fresh || !m_awaited)
        return;
    if (m_staleEnded != StaleEnd::Lost)
        m_staleEnded = m_staleLost ? StaleEnd::Lost : StaleEnd::Stale;
    WakeSnoozedTimers(); // the poll tick asks again now, not at the next query
}

CImageReads::StaleEnd CImageReads::TakeStaleEnded() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_staleEnded, StaleEnd::None);
}

int CImageReads::InFlight() const {
    return g_deviceOwes.Due(m_kind);
}

int CImageReads::Stale() const {
    return g_deviceOwes.Stale(m_kind);
}

bool CImageReads::FreshAnswerAhead() const {
    return g_deviceOwes.FreshAnswerAhead(m_kind);
}

void AdvanceQueryClock(int ticks) {
    if (ticks > 0)
        g_deviceOwes.Advance(static_cast<std::uint64_t>(ticks));
}

void IdentityQueried() {
    g_deviceOwes.Sent(Owed::Query);
}

bool IdentityAnswered() {
    bool readsStruck = false;
    g_deviceOwes.AnswerBegins(Owed::Query, &readsStruck);
    g_deviceOwes.AnswerEnds(Owed::Query);
    if (readsStruck)
        ++g_readsFoundLost;
    return !readsStruck && g_deviceOwes.ReadsOwed();
}

bool IdentityQueryMayGo() {
    return g_deviceOwes.QueryMayGo();
}

int IdentityQueriesDue() {
    return g_deviceOwes.QueriesDue();
}

void ForgetImageReads() {
    g_deviceOwes.Forget();
    for (CImageReads* reads : kAllReads)
        reads->Forget();
}

void ResetImageReads() {
    ForgetImageReads();
    for (CImageReads* reads : kAllReads)
        reads->Await(false);
}
