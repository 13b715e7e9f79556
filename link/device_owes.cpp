#include "link/device_owes.h"

#include <algorithm>

CDeviceOwes g_deviceOwes;

namespace {
std::size_t Index(Owed kind) {
    return static_cast<std::size_t>(kind);
}
} // namespace

std::uint64_t CDeviceOwes::Patience(Owed kind) const {
    const std::uint64_t floor = kind == Owed::Query ? kQueryPatience : kReadPatience;
    return std::max(floor, 2 * m_slowest[Index(kind)]);
}

std::uint64_t CDeviceOwes::FlowPatience() const {
    return std::max(kQueryPatience, 2 * m_slowestFlow);
}

void CDeviceOwes::NoteHeard() {
    m_lastHeard = m_now;
    m_heardAny = true;
    for (auto it = m_owed.rbegin(); it != m_owed.rend() && it->sent + kReachWindow >= m_now; ++it)
        it->reached = true;
}

std::uint64_t CDeviceOwes::Busy(int replies) const {
    return static_cast<std::uint64_t>(std::max(replies, 0)) * std::max<std::uint64_t>(1, 2 * m_slowestFlow);
}

int CDeviceOwes::Sweep(Owed kind, bool* readsStruck) {
    int struck = 0;
    while (!m_owed.empty()) {
        const Entry& e = m_owed.front();
        if (e.answering) {
            // Replies that go missing (a hang) may still have been sent: the answer goes on for as long
            // as its rest takes, and everything after it waits behind it.
            const std::uint64_t end = e.lastReply + Busy(e.replies);
            if (m_now <= end + FlowPatience())
                break;
            m_free = std::max(m_free, end);
        } else {
            const std::uint64_t begin = std::max(e.sent, m_free);
            if (m_now <= begin + Patience(e.kind))
                break;
            // Answered into the void (it reached a device that was talking then), or never reached it.
            m_free = begin + (e.reached ? Busy(e.replies) : 0);
        }
        struck += e.kind == kind;
        if (readsStruck && e.kind != Owed::Query)
            *readsStruck = true;
        m_owed.pop_front();
    }
    return struck;
}

void CDeviceOwes::Strike(std::size_t count, bool* readsStruck) {
    if (readsStruck)
        for (std::size_t i = 0; i < count; ++i)
            *readsStruck |= m_owed[i].kind != Owed::Query;
    m_owed.erase(m_owed.begin(), m_owed.begin() + static_cast<std::ptrdiff_t>(count));
}

void CDeviceOwes::Sent(Owed kind, int replies) {
    std::lock_guard lock(m_mutex);
    if (m_owed.empty())
        m_free = std::max(m_free, m_now);
    m_owed.push_back({kind, false, false, false, m_now, 0, replies});
    if (kind == Owed::Query)
        m_lastQuery = m_now;
}

CDeviceOwes::Match CDeviceOwes::AnswerBegins(Owed kind, bool* readsStruck, int remaining) {
    std::lock_guard lock(m_mutex);
    const int lostOfKind = Sweep(kind, readsStruck);
    const auto it =
        std::find_if(m_owed.begin(), m_owed.end(), [kind](const Entry& e) { return e.kind == kind; });
    const std::uint64_t freeBefore = m_free;
    m_free = m_now;
    NoteHeard();
    if (it == m_owed.end())
        return Match::Unasked;
    // No doubt which command this answers when no other of its kind is owed or was just found lost:
    // only then does its time count for the device's pace.
    const bool alone = lostOfKind == 0 &&
                       std::none_of(it + 1, m_owed.end(), [kind](const Entry& e) { return e.kind == kind; });
    if (alone) {
        const std::uint64_t begin = std::max(it->sent, freeBefore);
        const std::uint64_t took = m_now > begin ? m_now - begin : 0;
        m_slowest[Index(kind)] = std::max(m_slowest[Index(kind)], std::min(took, kLongestPace));
    }
    if (kind == Owed::Query) {
        m_queryTrip = m_now - it->sent;
    } else {
        const std::uint64_t begin = std::max(it->sent, freeBefore);
        m_readPace = std::max(m_readPace, std::min(m_now > begin ? m_now - begin : 0, kLongestPace));
    }
    // In order: whatever was sent before it was answered already or lost.
    Strike(static_cast<std::size_t>(it - m_owed.begin()), readsStruck);
    Entry& e = m_owed.front();
    e.answering = true;
    e.lastReply = m_now;
    e.replies = remaining;
    return e.stale ? Match::Stale : Match::Fresh;
}

bool CDeviceOwes::Answering(Owed kind) const {
    return !m_owed.empty() && m_owed.front().answering && m_owed.front().kind == kind;
}

bool CDeviceOwes::AnswerGoingOn(Owed kind) {
    std::lock_guard lock(m_mutex);
    Sweep(kind);
    return Answering(kind);
}

void CDeviceOwes::AnswerGoesOn(Owed kind, int remaining, bool next) {
    std::lock_guard lock(m_mutex);
    if (Answering(kind)) {
        Entry& e = m_owed.front();
        if (next)
            m_slowestFlow = std::max(m_slowestFlow, std::min(m_now - e.lastReply, kLongestFlow));
        e.lastReply = m_now;
        e.replies = remaining;
    }
    m_free = m_now;
    NoteHeard();
}

void CDeviceOwes::AnswerEnds(Owed kind) {
    std::lock_guard lock(m_mutex);
    if (Answering(kind))
        m_owed.pop_front();
    m_free = m_now;
    NoteHeard();
}

void CDeviceOwes::Heard() {
    std::lock_guard lock(m_mutex);
    m_free = m_now;
    NoteHeard();
}

void CDeviceOwes::PassOver(Owed kind) {
    std::lock_guard lock(m_mutex);
    for (Entry& e : m_owed)
        if (e.kind == kind)
            e.stale = true;
}

bool CDeviceOwes::ReadsOwed() {
    std::lock_guard lock(m_mutex);
    Sweep(Owed::Query);
    return std::any_of(m_owed.begin(), m_owed.end(), [](const Entry& e) { return e.kind != Owed::Query; });
}

int CDeviceOwes::Due(Owed kind) {
    std::lock_guard lock(m_mutex);
    Sweep(kind);
    return static_cast<int>(
        std::count_if(m_owed.begin(), m_owed.end(), [kind](const Entry& e) { return e.kind == kind; }));
}

int CDeviceOwes::Stale(Owed kind) {
    std::lock_guard lock(m_mutex);
    Sweep(kind);
    return static_cast<int>(std::count_if(m_owed.begin(), m_owed.end(),
                                          [kind](const Entry& e) { return e.kind == kind && e.stale; }));
}

bool CDeviceOwes::QueryMayGo() {
    std::lock_guard lock(m_mutex);
    Sweep(Owed::Query);
    // A read owed: the device would answer a query only after it, and a slow one is not to be fed
    // queries faster than it answers.
    if (std::any_of(m_owed.begin(), m_owed.end(), [](const Entry& e) { return e.kind != Owed::Query; }))
        return false;
    if (m_owed.empty())
        return true;
    // A query owed: a device that has said nothing since it was sent may have just come back (after a
    // hang, at start-up), so another goes soon; one that answers, however slowly, gets no more.
    const bool silentSince = !m_heardAny || m_lastHeard < m_lastQuery;
    return silentSince && m_now - m_lastQuery >= kQueryRetry;
}

std::uint64_t CDeviceOwes::TicksUntilStrike() {
    std::lock_guard lock(m_mutex);
    Sweep(Owed::Query);
    if (m_owed.empty())
        return 0;
    const Entry& e = m_owed.front();
    const std::uint64_t until = e.answering ? e.lastReply + Busy(e.replies) + FlowPatience()
                                            : std::max(e.sent, m_free) + Patience(e.kind);
    return until + 1 > m_now ? until + 1 - m_now : 1;
}

std::uint64_t CDeviceOwes::ReadPace() {
    std::lock_guard lock(m_mutex);
    return m_readPace;
}

std::uint64_t CDeviceOwes::QueryRoundTrip() {
    std::lock_guard lock(m_mutex);
    return m_queryTrip;
}

void CDeviceOwes::Advance(std::uint64_t ticks) {
    std::lock_guard lock(m_mutex);
    m_now += ticks;
}

std::uint64_t CDeviceOwes::Now() const {
    std::lock_guard lock(m_mutex);
    return m_now;
}

void CDeviceOwes::Forget() {
    std::lock_guard lock(m_mutex);
    m_owed.clear();
    m_free = m_now;
    m_lastHeard = 0;
    m_heardAny = false;
    m_lastQuery = 0;
    m_queryTrip = 0;
    m_readPace = 0;
    std::fill(std::begin(m_slowest), std::end(m_slowest), 0);
    m_slowestFlow = 0;
}
