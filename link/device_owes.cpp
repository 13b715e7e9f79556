#include "link/device_owes.h"

#include "framework/message_target.h"

#include <algorithm>

CDeviceOwes g_deviceOwes;

namespace {
std::size_t Index(Owed kind) {
    return static_cast<std::size_t>(kind);
}
} // namespace

std::uint64_t CDeviceOwes::BeginPace() const {
    return *std::max_element(std::begin(m_pace), std::end(m_pace));
}

bool CDeviceOwes::ReadCandidate() const {
    return std::any_of(m_owed.begin(), m_owed.end(), [](const Entry& e) { return e.kind != Owed::Query; });
}

std::uint64_t CDeviceOwes::Patience(Owed kind) const {
    const std::uint64_t floor = kind == Owed::Query ? kQueryPatience : kReadPatience;
    return std::max(floor, 2 * m_pace[Index(kind)]);
}

std::uint64_t CDeviceOwes::FlowPatience() const {
    return std::max(kQueryPatience, 2 * m_flow);
}

std::uint64_t CDeviceOwes::Busy(int replies) const {
    return static_cast<std::uint64_t>(std::max(replies, 0)) * std::max<std::uint64_t>(1, 2 * m_flow);
}

void CDeviceOwes::NoteHeard() {
    // Any other reply ends the names of a read-all's answer: a list cut short lost its tail.
    if (!m_nameReply && (m_lastName[0] >= 0 || m_lastName[1] >= 0)) {
        Doubt(m_lastHeard);
        std::fill(std::begin(m_lastName), std::end(m_lastName), -1);
    }
    m_nameReply = false;
    m_queryReplyLast = false;
    m_singleLast = false;
    if (m_unqueried)
        m_unqueriedQuiet = std::max(m_unqueriedQuiet, QuietSince(m_unqueriedSince));
    if (m_now > m_lastHeard)
        m_prevHeard = m_lastHeard;
    m_lastHeard = m_now;
    m_seqHeard = m_seq;
    m_heardAny = true;
    m_free = m_now;
    if (m_silent || m_wakeOnReply) {
        m_returned |= m_silent;
        m_wakeOnReply = false;
        WakeSnoozedTimers(); // the poll tick acts on it at once
    }
    m_silent = false;
}

void CDeviceOwes::Doubt(std::uint64_t since) {
    // A hang loses everything sent while it lasts: what was written since the last reply before the
    // loss may not have reached the device.
    m_doubtSince = m_doubt ? std::min(m_doubtSince, since) : since;
    m_doubtAt = m_now;
    m_doubt = true;
}

std::uint64_t CDeviceOwes::QuietSince(std::uint64_t since) const {
    return m_now - std::min(m_now, std::max(m_lastHeard, since));
}

std::uint64_t CDeviceOwes::SilencePatience(const Entry& oldest) const {
    // As long as the device has ever taken for what it owes first: an answer's next reply, or the
    // begin of an answer of its kind (a device not known yet may look silent for a moment).
    if (oldest.answering)
        return FlowPatience();
    return std::max({kQueryPatience, 2 * m_pace[Index(oldest.kind)], 2 * m_flow});
}

void CDeviceOwes::MarkLost(Entry& e) {
    // A command or its answer lost, maybe in a hang: what was written since may be lost too.
    Doubt(e.answering ? e.lastReply : e.heardBefore);
    e.lost = true;
    e.answering = false;
}

int CDeviceOwes::Sweep(Owed kind) {
    int marked = 0;
    // Silent: nothing heard for longer than the device ever pauses while it owes something.
    const auto oldest = std::find_if(m_owed.begin(), m_owed.end(), [](const Entry& e) { return !e.lost; });
    if (!m_silent && m_heardAny && oldest != m_owed.end() &&
        m_now > std::max(m_lastHeard, oldest->sent) + SilencePatience(*oldest)) {
        m_silent = true;
        m_silenceAt = m_now;
        m_silenceFrom = m_seqHeard;
        Doubt(m_lastHeard);
    }
    std::uint64_t free = m_free;
    for (Entry& e : m_owed) {
        if (e.lost)
            continue;
        if (e.answering) {
            // Replies that go missing may still have been sent: the answer goes on for as long as its
            // rest takes, and everything after it waits behind it.
            const std::uint64_t end = e.lastReply + Busy(e.replies);
            if (m_now <= end + FlowPatience())
                break;
            free = std::max(free, end);
        } else {
            const std::uint64_t begin = std::max(e.sent, free);
            if (m_now <= begin + Patience(e.kind))
                break;
            free = begin + Busy(e.replies); // it may have reached the device and kept it busy
        }
        marked += e.kind == kind;
        MarkLost(e);
    }
    m_free = free;
    // What was sent into a silence is not waited for behind what the device owed before it (a hung
    // device most likely never got it): past its own patience it is lost, and a read stays a
    // candidate for what comes (queries by their time, ForgetQueries). So are queries owed before it
    // with no read ahead of them that the device may still answer (a late read keeps it quiet): a
    // device that works queries off sends a reply every pause, and it said nothing for longer.
    if (m_silent) {
        bool readAhead = !m_ghosts.empty(); // this entry or one before it is a read
        for (Entry& e : m_owed) {
            readAhead |= e.kind != Owed::Query;
            const bool behind = e.seq <= m_seqHeard && readAhead;
            if (!e.lost && !behind &&
                m_now > e.sent + (e.kind == Owed::Query ? kQueryPatience : Patience(e.kind))) {
                marked += e.kind == kind;
                MarkLost(e);
            }
        }
    }
    ForgetQueries();
    return marked;
}

void CDeviceOwes::ForgetQueries() {
    // A lost query is kept by its time alone: a late reply to it settles nothing sent after it. It
    // goes once a reply is taken for it or for a read sent after it, or once it surely cannot come.
    for (std::size_t i = 0; i < m_owed.size();) {
        if (m_owed[i].kind == Owed::Query && m_owed[i].lost) {
            m_forgotten.push_back({m_owed[i].seq, m_owed[i].sent});
            m_owed.erase(m_owed.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    std::sort(m_forgotten.begin(), m_forgotten.end(),
              [](const Forgotten& a, const Forgotten& b) { return a.seq < b.seq; });
    // While no read is owed, one sent kForgetIdle ago is gone, unless the device still works off the
    // queries kept at its pace: a device owing nothing but queries is done with them by then.
    const bool readOwed = ReadCandidate();
    const std::uint64_t idle = std::max(kForgetIdle, Busy(QueriesKept()));
    while (!readOwed && !m_forgotten.empty() && m_forgotten.front().sent + idle < m_now)
        m_forgotten.pop_front();
}

void CDeviceOwes::Strike(std::size_t index, std::uint64_t seq, bool* readsStruck, bool haunt,
                         const Owed* begun) {
    for (std::size_t i = 0; i < index; ++i) {
        const Entry& e = m_owed[i];
        // Struck off, its answer never came (or it is still going, and its tail was lost): it or its
        // answer was lost, maybe in a hang, and what was written meanwhile with it.
        if (!e.lost)
            Doubt(e.answering ? e.lastReply : e.heardBefore);
        if (e.kind == Owed::Query) {
            // Struck off without proof: its reply may still come, and counts for what is sent later.
            if (haunt)
                m_taken.push_back({e.seq, m_now, true});
            continue;
        }
        if (readsStruck)
            *readsStruck = true;
        if (haunt)
            Haunt(e, begun);
    }
    m_owed.erase(m_owed.begin(), m_owed.begin() + static_cast<std::ptrdiff_t>(index));
    while (!m_forgotten.empty() && m_forgotten.front().seq < seq) {
        if (haunt)
            m_taken.push_back({m_forgotten.front().seq, m_now, true});
        m_forgotten.pop_front();
    }
}

int CDeviceOwes::QueriesKept() const {
    return static_cast<int>(m_forgotten.size() + m_taken.size()) +
           static_cast<int>(std::count_if(m_owed.begin(), m_owed.end(),
                                          [](const Entry& e) { return e.kind == Owed::Query; }));
}

void CDeviceOwes::CountQueryReply() {
    for (Entry& e : m_owed)
        if (e.kind != Owed::Query) {
            --e.mayCome;
            ++e.repliesSince;
        }
    for (Ghost& g : m_ghosts)
        --g.mayCome;
    LayGhostsToRest();
}

void CDeviceOwes::LayGhostsToRest() {
    m_ghosts.erase(std::remove_if(m_ghosts.begin(), m_ghosts.end(),
                                  [](const Ghost& g) { return g.mayCome < 0 || g.answersBefore < 0; }),
                   m_ghosts.end());
    // What may still be answered before a ghost's read is the older ghosts' reads of its image (every
    // read older than a ghost was struck off with it): one laid to rest brings no answer any more.
    for (Ghost& g : m_ghosts)
        g.answersBefore = std::min(g.answersBefore, OlderGhosts(g.kind, g.seq));
}

int CDeviceOwes::OlderGhosts(Owed kind, std::uint64_t seq) const {
    return static_cast<int>(std::count_if(m_ghosts.begin(), m_ghosts.end(),
                                          [&](const Ghost& h) { return h.kind == kind && h.seq < seq; }));
}

void CDeviceOwes::StrikeProved(std::uint64_t settled, bool* readsStruck) {
    // Settled by the reply's place (the queries before the one it is taken for), or proved by the
    // count alone, whichever query the replies are taken for: a read, and what was sent before it.
    std::uint64_t bound = settled;
    for (const Entry& e : m_owed)
        if (e.kind != Owed::Query && e.mayCome < 0)
            bound = std::max(bound, e.seq + 1);
    const auto before =
        std::find_if(m_owed.begin(), m_owed.end(), [&](const Entry& e) { return e.seq >= bound; });
    Strike(static_cast<std::size_t>(before - m_owed.begin()), bound, readsStruck, true);
}

void CDeviceOwes::Haunt(const Entry& e, const Owed* begun) {
    // Its answer comes after the older ghosts' of its image at most; an answer of its image that just
    // began is one of theirs or its own (or a later read's, and then its own came before).
    const int older = OlderGhosts(e.kind, e.seq);
    const bool now = begun && *begun == e.kind;
    const int answersBefore = std::min(older, older + (now ? m_restByBegin - 1 : 0));
    if (e.mayCome < 0 || answersBefore < 0)
        return;
    m_ghosts.push_back({e.kind, e.stale, e.seq, e.sent, e.mayCome, answersBefore});
}

void CDeviceOwes::SettleBefore(std::uint64_t seq) {
    std::erase_if(m_ghosts, [seq](const Ghost& g) { return g.seq < seq; });
    std::erase_if(m_taken, [seq](const Taken& t) { return t.seq < seq; });
    std::erase_if(m_forgotten, [seq](const Forgotten& f) { return f.seq < seq; });
    LayGhostsToRest();
}

bool CDeviceOwes::Haunted(Owed kind, bool staleOnly) const {
    return std::any_of(m_ghosts.begin(), m_ghosts.end(),
                       [&](const Ghost& g) { return g.kind == kind && (g.stale || !staleOnly); });
}

void CDeviceOwes::Sent(Owed kind, int replies) {
    std::lock_guard lock(m_mutex);
    if (std::none_of(m_owed.begin(), m_owed.end(), [](const Entry& e) { return !e.lost; }))
        m_free = std::max(m_free, m_now);
    // A query a reply was taken for gets its own reply, were that a repeat, once the device has worked
    // off the queries before it, at its pace.
    const std::uint64_t backlog = Busy(QueriesKept());
    m_taken.erase(std::remove_if(m_taken.begin(), m_taken.end(),
                                 [&](const Taken& t) {
                                     return !t.behindRead && t.at + kQueryPatience + backlog < m_now;
                                 }),
                  m_taken.end());
    if (kind != Owed::Query)
        for (Taken& t : m_taken)
            t.behindRead = true;
    const int queries = QueriesKept();
    // A query asked again because the last one went unanswered for a while: the device may be in a
    // short hang, and what was written since it was last heard may be lost (written again once it is
    // heard; the same bytes twice are harmless).
    // The count may say so where the clock does not: a reply lost before the device's last one puts
    // that one on an older query, and the last query still waits.
    if (kind == Owed::Query && m_heardAny) {
        const std::uint64_t wait = std::max(kQueryRetry, 2 * m_pace[Index(Owed::Query)]);
        bool queryOwed = false, waited = false;
        for (const Entry& e : m_owed)
            if (e.kind == Owed::Query) {
                queryOwed = true;
                waited |= !e.lost && m_now >= std::max(e.sent, m_lastHeard) + wait;
            }
        if (waited || (queryOwed && m_lastHeard < m_lastQuery && m_now >= m_lastQuery + kQueryRetry))
            Doubt(m_lastHeard);
    }
    std::uint64_t heardBefore = m_lastHeard;
    const auto oldestQuery =
        std::find_if(m_owed.begin(), m_owed.end(), [](const Entry& e) { return e.kind == Owed::Query; });
    if (oldestQuery != m_owed.end())
        heardBefore = std::min(heardBefore, oldestQuery->heardBefore);
    m_owed.push_back({kind, false, false, false, ++m_seq, m_now, 0, replies, 2 * queries + 1, queries, 0, 0,
                      0, heardBefore});
    if (kind != Owed::Query) {
        m_readSentAt[Index(kind)] = m_now;
    } else {
        if (m_unqueried) {
            // Chunks that waited for their query longer than a poll and the device's pause as known
            // when they were written (one was owed, behind a backlog) while it went quiet for longer
            // than a poll: a short hang may have taken one of them and nothing else, and this query
            // pass. They go again once the device is heard. (While its replies stream in, a hang
            // would have taken one of them; a device known to pause that long sends no backlog.)
            const std::uint64_t quiet = std::max(m_unqueriedQuiet, QuietSince(m_unqueriedSince));
            if (m_unqueriedSince + kQueryRetry / 2 + 2 * m_unqueriedPause < m_now && quiet > kQueryRetry / 2)
                Doubt(m_unqueriedSince);
            m_writeQuery = m_seq;
            m_writeQuerySince = m_unqueriedSince;
            m_writeQueryOwed = true;
            m_unqueried = false;
        }
        m_lastQuery = m_now;
    }
}

void CDeviceOwes::Wrote(int image, std::size_t offset, std::size_t length) {
    std::lock_guard lock(m_mutex);
    // The same chunk written again replaces its older write.
    const auto same = std::find_if(m_writes.begin(), m_writes.end(), [&](const Write& w) {
        return w.chunk.image == image && w.chunk.offset == offset && w.chunk.length == length;
    });
    const bool twice = same != m_writes.end() && same->handed;
    if (same != m_writes.end())
        m_writes.erase(same);
    if (m_writes.size() >= kMostWrites)
        m_writes.pop_front();
    m_writes.push_back({{image, offset, length}, m_now, twice});
    if (!m_unqueried) {
        m_unqueriedSince = m_now;
        m_unqueriedQuiet = 0;
        m_unqueriedPause = std::max(m_flow, m_pace[Index(Owed::Query)]);
    }
    m_unqueried = true;
}

CDeviceOwes::Match CDeviceOwes::AnswerBegins(Owed kind, bool* readsStruck, int remaining, bool first) {
    std::lock_guard lock(m_mutex);
    Sweep(kind);
    const auto it =
        std::find_if(m_owed.begin(), m_owed.end(), [kind](const Entry& e) { return e.kind == kind; });
    const std::uint64_t freeBefore = m_free;
    if (kind == Owed::Query) {
        // One reply: it answers the oldest query it may answer (a forgotten one too) or a later one, so
        // what was sent before that one is settled, and it is taken for that one.
        // A query reply that ends a silence answers a query the device got after the silence began:
        // those sent into the silence more than a query's patience ago never reached it.
        if (m_silent)
            m_forgotten.erase(std::remove_if(m_forgotten.begin(), m_forgotten.end(),
                                             [&](const Forgotten& f) {
                                                 if (f.seq <= m_silenceFrom ||
                                                     f.sent + kQueryPatience >= m_now)
                                                     return false;
                                                 // A silence may have been a slow answer: its reply
                                                 // still counts for what is sent from now on.
                                                 m_taken.push_back({f.seq, m_now, true});
                                                 return true;
                                             }),
                              m_forgotten.end());
        const bool forgotten =
            !m_forgotten.empty() && (it == m_owed.end() || m_forgotten.front().seq < it->seq);
        if (it == m_owed.end() && !forgotten) {
            m_lineHeardAt = m_now; // for no query waited for: it works off what it was asked long ago
            CountQueryReply();
            StrikeProved(0, readsStruck);
            NoteHeard();
            return Match::Unasked;
        }
        const std::uint64_t settled = forgotten ? m_forgotten.front().seq : it->seq;
        // While no read is owed it is taken for a query still waited for: the forgotten ones go once
        // kForgetIdle has passed, and do not put every later reply one behind meanwhile.
        if (forgotten && (ReadCandidate() || it == m_owed.end())) {
            m_lineHeardAt = m_now;
            m_forgotten.pop_front();
            m_queryGap = kNoGap;
        } else {
            LearnPace(*it, freeBefore);
            LearnQueryFlow(*it);
            m_owed.erase(it);
        }
        // The query that followed chunks: a device that paces its replies sends each one when the one
        // before would come, so a reply taken for it may be the own reply of a query taken before (had
        // that reply been a repeat) while a hang took the chunks and this query: nothing the console
        // hears tells the two apart. Those chunks go once more (the same bytes twice are harmless).
        if (m_writeQueryOwed && settled >= m_writeQuery) {
            m_writeQueryOwed = false;
            if (m_flow > kQuickPace && std::any_of(m_taken.begin(), m_taken.end(),
                                                   [&](const Taken& t) { return t.seq < m_writeQuery; }))
                for (Write& w : m_writes)
                    if (w.sent >= m_writeQuerySince && !w.twice && !w.again) {
                        w.again = true;
                        m_writesAgain = true;
                        m_writesAgainAt = m_now;
                    }
        }
        // If this was a repeat, the query it is taken for has its own reply still to come, behind
        // whatever reads the device may still answer (a ghost's too).
        m_taken.push_back({settled, m_now, ReadCandidate() || !m_ghosts.empty()});
        CountQueryReply();
        bool struck = false;
        StrikeProved(settled, &struck);
        std::erase_if(m_namesAsked, [settled](const NameAsk& a) { return a.seq < settled; });
        m_readsLost |= struck;
        if (readsStruck)
            *readsStruck |= struck || m_readsLost;
        NoteHeard();
        m_queryReplyLast = true;
        return Match::Fresh;
    }
    m_answerHeardAt = m_now;
    if (!first)
        Doubt(m_lastHeard); // its head went missing
    // An answer of one reply right after one of its kind may be that one again (the link may deliver a
    // reply twice): what it would strike off, its own read too, may still be answered.
    const bool mayRepeat = remaining == 0 && first && m_singleLast && m_singleKind == kind;
    // Otherwise it answers the oldest read of its kind it may answer, or a later one: whatever was
    // sent before that read was answered or lost, ghosts of other images too.
    std::uint64_t oldest = it == m_owed.end() ? m_seq + 1 : it->seq;
    for (const Ghost& g : m_ghosts)
        if (g.kind == kind)
            oldest = std::min(oldest, g.seq);
    if (it == m_owed.end()) {
        const auto ghost =
            std::find_if(m_ghosts.begin(), m_ghosts.end(), [kind](const Ghost& g) { return g.kind == kind; });
        if (ghost == m_ghosts.end()) {
            NoteHeard();
            return Match::Unasked;
        }
        // Every read of the kind was struck off without proof: the answer is one of their ghosts', the
        // oldest's or a later one's, and as fresh as they all are. It goes on as the oldest's (everything
        // owed was sent after it).
        const bool stale = Haunted(kind, true);
        Entry e{kind,      stale,          true, false, ghost->seq, m_now, m_now,
                remaining, ghost->mayCome, 0,    0,     0,          0,     m_now};
        // A repeat is no answer more.
        for (Ghost& g : m_ghosts)
            g.answersBefore -= g.kind == kind && !mayRepeat;
        LayGhostsToRest();
        if (!mayRepeat)
            SettleBefore(oldest);
        m_owed.push_front(e);
        NoteHeard();
        m_singleLast = remaining == 0 && first;
        m_singleKind = kind;
        return stale ? Match::Stale : Match::Fresh;
    }
    const std::size_t index = static_cast<std::size_t>(it - m_owed.begin());
    const bool wasLost = it->lost;
    if (first)
        LearnPace(*it, freeBefore);
    m_readsLost = false; // the device answers reads
    // In order: whatever was sent before it was answered already or lost. While a ghost of this image
    // is left the answer may be the ghost's: what it would strike off (its own read too) may still be
    // answered; without one, every ghost is older than its read and laid to rest.
    const bool haunted = Haunted(kind, false) || mayRepeat;
    const bool ghostStale = Haunted(kind, true);
    const auto ofKind = [&] {
        return std::count_if(m_ghosts.begin(), m_ghosts.end(),
                             [&](const Ghost& g) { return g.kind == kind; });
    };
    const auto before = ofKind();
    for (Ghost& g : m_ghosts)
        g.answersBefore -= g.kind == kind && !mayRepeat;
    LayGhostsToRest();
    m_restByBegin = static_cast<int>(before - ofKind()); // this answer may be one of theirs
    // A possible repeat is no answer of the reads it strikes off: their own may all still come.
    const Owed* begun = mayRepeat ? nullptr : &kind;
    Strike(index, it->seq, readsStruck, haunted, begun);
    if (!haunted) {
        // The replies of the queries sent before its read came before it, and every ghost is older.
        m_ghosts.clear();
        SettleBefore(m_owed.front().seq);
    } else {
        Haunt(m_owed.front(), begun);
        if (!mayRepeat)
            SettleBefore(oldest);
    }
    Entry& e = m_owed.front();
    e.answering = true;
    e.lost = false;
    e.lastReply = m_now;
    e.replies = remaining;
    NoteHeard();
    m_singleLast = remaining == 0 && first;
    m_singleKind = kind;
    if (!e.stale && !ghostStale)
        return Match::Fresh;
    return wasLost ? Match::StaleLost : Match::Stale;
}

void CDeviceOwes::LearnPace(const Entry& e, std::uint64_t freeBefore) {
    const auto newest =
        std::find_if(m_owed.rbegin(), m_owed.rend(), [&](const Entry& x) { return x.kind == e.kind; });
    // A silence that ended before this answer began was a hang, not the device's pace; unless the
    // device was heard after it, with every read this may answer at hand: from that reply on, the
    // time is its own, whichever read it answers.
    const bool silenceSince = m_silenceAt >= e.sent;
    const bool afterSilence = silenceSince && !m_silent;
    const bool heardSince =
        afterSilence && e.kind != Owed::Query && freeBefore > m_silenceAt && newest->sent <= freeBefore;
    if (afterSilence && !heardSince)
        return;
    // From when the device could begin the read this answers, it took that long; for a query (one of
    // several alike), one of several reads, or an answer that ends a silence (a device slower than ever),
    // only what it surely took: from the latest command of the kind.
    // Alone: no other command of its kind this could answer, so no doubt which one it answers.
    const bool alone =
        std::count_if(m_owed.begin(), m_owed.end(), [&](const Entry& x) { return x.kind == e.kind; }) == 1;
    const bool sure = !(e.kind == Owed::Query || e.lost) && (heardSince || (!silenceSince && alone));
    const std::uint64_t sent = sure && !heardSince ? e.sent : newest->sent;
    const std::uint64_t begin = std::max(sent, freeBefore);
    const std::uint64_t took = std::min(m_now > begin ? m_now - begin : 0, kLongestPace);
    std::uint64_t& pace = m_pace[Index(e.kind)];
    // One that turned quicker is known so after a few answers without doubt (half the way each).
    pace = sure && took < pace ? std::max(took, pace / 2) : std::max(pace, took);
}

void CDeviceOwes::LearnQueryFlow(const Entry& e) {
    // Queries the device held while it sent the reply before: the time between their replies is its
    // pause, as between the replies of an answer (a fence to a device turned slow tells so before any
    // answer does). Every query it may answer was held: which one this reply is does not matter. A
    // reply lost between doubles one gap, so two gaps in a row must show it.
    const auto sentLater = [&](std::uint64_t sent) { return sent >= m_lastHeard; };
    const bool held =
        m_queryReplyLast && !m_silent && m_silenceAt < m_lastHeard && !sentLater(e.sent) &&
        std::none_of(m_owed.begin(), m_owed.end(),
                     [&](const Entry& x) { return x.kind == Owed::Query && sentLater(x.sent); }) &&
        std::none_of(m_forgotten.begin(), m_forgotten.end(),
                     [&](const Forgotten& f) { return sentLater(f.sent); });
    if (!held) {
        m_queryGap = kNoGap;
        return;
    }
    const std::uint64_t gap = std::min(m_now - m_lastHeard, kLongestFlow);
    if (m_queryGap != kNoGap) {
        m_flow = std::max(m_flow, std::min(gap, m_queryGap));
        m_paceSeenAt = m_now; // seen since a silence: quick again, or not
    }
    m_queryGap = gap;
}

bool CDeviceOwes::Answering(Owed kind) const {
    return !m_owed.empty() && m_owed.front().answering && m_owed.front().kind == kind;
}

bool CDeviceOwes::AnswerGoingOn(Owed kind) {
    std::lock_guard lock(m_mutex);
    Sweep(kind);
    return Answering(kind);
}

void CDeviceOwes::AnswerGoesOn(Owed kind, int remaining, bool next, bool gap) {
    std::lock_guard lock(m_mutex);
    if (kind != Owed::Query)
        m_answerHeardAt = m_now;
    if (Answering(kind)) {
        Entry& e = m_owed.front();
        if (gap)
            Doubt(e.lastReply);
        // A read of its kind sent since the reply before: this one may begin that read's answer, its
        // head lost, and the pause between them is no pace.
        if (next && !m_silent && m_silenceAt < e.lastReply && m_readSentAt[Index(kind)] <= e.lastReply) {
            // The pause the device takes now: one that turned quicker is known so after an answer.
            const std::uint64_t decayed = m_flow - std::max<std::uint64_t>(m_flow / 16, m_flow > 0 ? 1 : 0);
            m_flow = std::max(decayed, std::min(m_now - e.lastReply, kLongestFlow));
            m_paceSeenAt = m_now;
        }
        e.lastReply = m_now;
        e.replies = remaining;
    }
    NoteHeard();
}

void CDeviceOwes::AnswerEnds(Owed kind, bool tailLost) {
    std::lock_guard lock(m_mutex);
    if (kind != Owed::Query)
        m_answerHeardAt = m_now;
    if (Answering(kind)) {
        if (tailLost)
            Doubt(m_owed.front().lastReply);
        m_owed.pop_front();
    }
    const bool queryReply = kind == Owed::Query && m_queryReplyLast; // the end of the same reply
    const bool single = m_singleLast && m_singleKind == kind;
    NoteHeard();
    m_queryReplyLast = queryReply;
    m_singleLast = single;
}

void CDeviceOwes::Heard() {
    std::lock_guard lock(m_mutex);
    NoteHeard();
}

void CDeviceOwes::NameAsked(int slot) {
    std::lock_guard lock(m_mutex);
    if (m_namesAsked.size() >= kMostNamesAsked)
        m_namesAsked.pop_front();
    m_namesAsked.push_back({slot, m_seq});
}

void CDeviceOwes::NameHeard(int list, int index, int count) {
    std::lock_guard lock(m_mutex);
    int& last = m_lastName[list != 0];
    int& other = m_lastName[list == 0];
    if (list == 0 && last < 0 && other < 0) {
        const auto asked = std::find_if(m_namesAsked.begin(), m_namesAsked.end(),
                                        [index](const NameAsk& a) { return a.slot == index; });
        if (asked != m_namesAsked.end()) {
            m_namesAsked.erase(m_namesAsked.begin(), asked + 1); // the device answers in order
            m_nameReply = true;
            NoteHeard();
            return;
        }
    }
    if (index == 0)
        last = -1; // a new run
    if (index > last + 1 || other >= 0)
        Doubt(m_lastHeard);
    other = -1;
    last = index + 1 >= count ? -1 : std::max(last, index);
    m_answerHeardAt = m_now;
    m_nameReply = true;
    NoteHeard();
}

void CDeviceOwes::PassOver(Owed kind) {
    std::lock_guard lock(m_mutex);
    for (Entry& e : m_owed)
        if (e.kind == kind)
            e.stale = true;
    for (Ghost& g : m_ghosts)
        if (g.kind == kind)
            g.stale = true;
}

bool CDeviceOwes::ReadsOwed() {
    std::lock_guard lock(m_mutex);
    Sweep(Owed::Query);
    return std::any_of(m_owed.begin(), m_owed.end(),
                       [](const Entry& e) { return e.kind != Owed::Query && !e.lost; });
}

int CDeviceOwes::Due(Owed kind) {
    std::lock_guard lock(m_mutex);
    Sweep(kind);
    return static_cast<int>(std::count_if(m_owed.begin(), m_owed.end(),
                                          [kind](const Entry& e) { return e.kind == kind && !e.lost; }));
}

int CDeviceOwes::Stale(Owed kind) {
    std::lock_guard lock(m_mutex);
    Sweep(kind);
    return static_cast<int>(std::count_if(m_owed.begin(), m_owed.end(), [kind](const Entry& e) {
        return e.kind == kind && e.stale && !e.lost;
    }));
}

bool CDeviceOwes::MayAnswer(Owed kind) {
    std::lock_guard lock(m_mutex);
    return std::any_of(m_owed.begin(), m_owed.end(), [kind](const Entry& e) { return e.kind == kind; }) ||
           Haunted(kind, false);
}

bool CDeviceOwes::StaleMayAnswer(Owed kind) {
    std::lock_guard lock(m_mutex);
    Sweep(kind);
    return Haunted(kind, true) && !ReadCandidate();
}

bool CDeviceOwes::FreshAnswerAhead(Owed kind) {
    std::lock_guard lock(m_mutex);
    // On its way: it talks, and what it owes before the next answer (the replies of the queries sent
    // before it) takes it no longer than an answer may take to begin, counted from its last answer or
    // from its last reply to a query no longer waited for (it works off a line of them).
    const bool onItsWay = m_now <= m_lastHeard + FlowPatience() &&
                          m_now <= std::max(m_answerHeardAt, m_lineHeardAt) + kReadPatience;
    return m_flow > kBriskFlow && onItsWay &&
           std::any_of(m_ghosts.begin(), m_ghosts.end(), [&](const Ghost& g) {
               return g.kind == kind && !g.stale && OlderGhosts(kind, g.seq) > 0;
           });
}

int CDeviceOwes::QueriesDue() {
    std::lock_guard lock(m_mutex);
    Sweep(Owed::Query);
    // A silent device hears no fence: the one sent once it is heard again settles it.
    if (m_silent)
        return 0;
    // A fence settles the reads owed once the queries sent before the last of them are answered:
    // those after it need no answer first. While a forgotten query is older, none settles more than
    // one query does.
    if (!m_forgotten.empty())
        return 0;
    const auto lastRead =
        std::find_if(m_owed.rbegin(), m_owed.rend(), [](const Entry& e) { return e.kind != Owed::Query; });
    return static_cast<int>(std::count_if(m_owed.rbegin() + (lastRead - m_owed.rbegin()), m_owed.rend(),
                                          [](const Entry& e) { return e.kind == Owed::Query; }));
}

int CDeviceOwes::QueryCandidates() {
    std::lock_guard lock(m_mutex);
    Sweep(Owed::Query);
    return static_cast<int>(m_forgotten.size()) +
           static_cast<int>(std::count_if(m_owed.begin(), m_owed.end(),
                                          [](const Entry& e) { return e.kind == Owed::Query; }));
}

int CDeviceOwes::ProofWanted() {
    std::lock_guard lock(m_mutex);
    Sweep(Owed::Query);
    // Only for a device that sends its replies at once: one that paces them pays a moment for each query.
    if (m_silent || !m_heardAny || m_flow > kQuickPace)
        return 0;
    for (Entry& e : m_owed) {
        if (e.kind == Owed::Query || e.lost)
            continue;
        if (e.answering)
            return 0; // the device works on an answer: what follows waits behind it
        // Once more only if the device was heard after the last fence could have been answered, and
        // it answered that fence or lost it (a device slower than it looks works on it still).
        if (e.proofAt > 0 && (m_lastHeard <= e.proofAt + Busy(e.proofFence) + kQueryPatience ||
                              std::any_of(m_owed.begin(), m_owed.end(), [&](const Entry& q) {
                                  return q.kind == Owed::Query && !q.lost && q.sent <= e.proofAt;
                              })))
            return 0;
        // Heard since it was sent, and a moment passed or the replies look like ones to queries sent
        // after it: a device back from a short hang, or one working on what came before (a late read);
        // the queries' replies tell which, sooner than its patience. Its pace is not waited for: it
        // may have turned quicker, and a fence sent too early costs such a device little.
        if (m_lastHeard <= e.sent || (m_now < e.sent + kQueryRetry && e.repliesSince <= e.queriesBefore))
            return 0;
        e.proofAt = m_now;
        e.proofFence = std::max(e.mayCome, 0) + 1;
        return e.proofFence;
    }
    return 0;
}

bool CDeviceOwes::QueryMayGo() {
    std::lock_guard lock(m_mutex);
    Sweep(Owed::Query);
    // Never faster than the device sends the replies of one answer: each query costs it one.
    const std::uint64_t retry = std::max(kQueryRetry, 2 * m_flow);
    // A silent device sends nothing a query could hold up: it is asked every kQueryRetry, so it is
    // known again soon after it is back.
    if (m_silent)
        return m_now - m_lastQuery >= kQueryRetry;
    const bool readDue = std::any_of(m_owed.begin(), m_owed.end(),
                                     [](const Entry& e) { return e.kind != Owed::Query && !e.lost; });
    const bool queryDue = std::any_of(m_owed.begin(), m_owed.end(),
                                      [](const Entry& e) { return e.kind == Owed::Query && !e.lost; });
    if (!queryDue && !readDue)
        return true;
    // Chunks written since the last query: one right behind them goes into the same hang if one
    // swallowed them, and its missing reply tells so (a chunk has no reply of its own). One such
    // query owed at a time.
    if (m_unqueried && std::none_of(m_owed.begin(), m_owed.end(), [&](const Entry& e) {
            return e.kind == Owed::Query && !e.lost && e.seq == m_writeQuery;
        }))
        return true;
    // Within an answer, or while the device sends one reply after another for what it held when it
    // sent the last, the next reply comes after the device's pause (or its time to begin an answer):
    // well past it, the device may be back from a hang or restarted, and a query tells so at once.
    // Only for a device that sends its replies within a moment: to one that paces them each query
    // costs a pause. (A query that goes so is answered that much later: it makes no run of its own.)
    const auto oldest = std::find_if(m_owed.begin(), m_owed.end(), [](const Entry& e) { return !e.lost; });
    const bool streaming = m_lastHeard - m_prevHeard < kQueryRetry / 2 && m_flow < kQueryRetry / 2;
    if (oldest != m_owed.end() && (oldest->answering || (streaming && oldest->sent < m_lastHeard))) {
        const std::uint64_t pause =
            oldest->answering || oldest->kind == Owed::Query ? m_flow : m_pace[Index(oldest->kind)];
        if (m_now - std::max(m_lastQuery, m_lastHeard) >= std::max(kQueryRetry, pause + pause / 2))
            return true;
    }
    // What it owes first is a read it has not begun: the queries wait behind it, and what was heard
    // answered none of them (it tells nothing of how slowly it answers queries); so too a ghost's read
    // within its patience (the device may still be at it). Unless a reply may be taken for a query
    // forgotten before it: one that comes shows the device there, and more queries would only feed the
    // line.
    std::uint64_t ahead = 0;
    if (oldest != m_owed.end() && !oldest->answering) {
        if (oldest->kind != Owed::Query)
            ahead = oldest->seq;
        for (const Ghost& g : m_ghosts)
            if (g.seq < oldest->seq && m_now <= g.sent + Patience(g.kind))
                ahead = ahead == 0 ? g.seq : std::min(ahead, g.seq);
    }
    const bool readFirst = ahead != 0 && std::none_of(m_forgotten.begin(), m_forgotten.end(),
                                                      [ahead](const Forgotten& f) { return f.seq < ahead; });
    if (queryDue && !readFirst) {
        // Nothing heard since the last query: the device may have just come back (after a hang, at
        // start-up), so another goes soon. Heard since: that query is answered or falls past its
        // patience; one that answers, however slowly, is not fed more.
        const bool heardSince = m_heardAny && m_lastHeard >= m_lastQuery;
        return !heardSince && m_now - m_lastQuery >= retry;
    }
    // A read owed and nothing said for a while: it may have just come back from a hang.
    return m_now - std::max(m_lastQuery, m_lastHeard) >= retry;
}

std::uint64_t CDeviceOwes::TicksUntilStrike() {
    std::lock_guard lock(m_mutex);
    Sweep(Owed::Query);
    const auto e = std::find_if(m_owed.begin(), m_owed.end(), [](const Entry& x) { return !x.lost; });
    if (e == m_owed.end())
        return 0;
    const std::uint64_t until = e->answering ? e->lastReply + Busy(e->replies) + FlowPatience()
                                             : std::max(e->sent, m_free) + Patience(e->kind);
    return until + 1 > m_now ? until + 1 - m_now : 1;
}

std::uint64_t CDeviceOwes::Pace() {
    std::lock_guard lock(m_mutex);
    return std::max(BeginPace(), m_flow);
}

bool CDeviceOwes::Quick() {
    return Pace() <= kQuickPace;
}

bool CDeviceOwes::QuickSinceSilence() {
    std::lock_guard lock(m_mutex);
    return std::max(BeginPace(), m_flow) <= kQuickPace && (m_silenceAt == 0 || m_paceSeenAt > m_silenceAt);
}

int CDeviceOwes::FenceRoom(int most) {
    std::lock_guard lock(m_mutex);
    // A query's reply costs the device a pause of an answer.
    if (m_flow <= kQuickPace)
        return most;
    return std::clamp(static_cast<int>(kFenceTime / m_flow), 1, most);
}

void CDeviceOwes::WakeOnReply() {
    std::lock_guard lock(m_mutex);
    m_wakeOnReply = true;
}

std::uint64_t CDeviceOwes::LastHeard() {
    std::lock_guard lock(m_mutex);
    return m_heardAny ? m_lastHeard : 0;
}

bool CDeviceOwes::TakeReturn(std::vector<WrittenChunk>* writes, bool* silent) {
    std::lock_guard lock(m_mutex);
    Sweep(Owed::Query);
    if (silent)
        *silent = m_silent;
    // Once the device is heard after the loss was found: sent before, they would be lost again.
    const bool doubted = m_doubt && !m_silent && m_heardAny && m_lastHeard > m_doubtAt;
    const bool again = m_writesAgain && !m_silent && m_lastHeard > m_writesAgainAt;
    m_doubt &= !doubted;
    m_writesAgain &= !again;
    if (doubted || again)
        for (Write& w : m_writes)
            if ((doubted && w.sent >= m_doubtSince) || (again && w.again)) {
                w.handed = true;
                w.again = false;
                if (writes)
                    writes->push_back(w.chunk);
            }
    const bool returned = m_returned;
    m_returned = false;
    return returned;
}

bool CDeviceOwes::WritesInDoubt() {
    std::lock_guard lock(m_mutex);
    return m_doubt || m_unqueried || m_writesAgain;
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
    m_forgotten.clear();
    m_ghosts.clear();
    m_taken.clear();
    m_writes.clear();
    std::fill(std::begin(m_lastName), std::end(m_lastName), -1);
    m_namesAsked.clear();
    m_answerHeardAt = 0;
    m_lineHeardAt = 0;
    m_free = m_now;
    m_lastHeard = 0;
    m_prevHeard = 0;
    m_heardAny = false;
    m_lastQuery = 0;
    m_unqueried = false;
    m_unqueriedSince = 0;
    m_unqueriedQuiet = 0;
    m_unqueriedPause = 0;
    m_writeQuery = 0;
    m_writeQueryOwed = false;
    m_writesAgain = false;
    std::fill(std::begin(m_readSentAt), std::end(m_readSentAt), 0);
    std::fill(std::begin(m_pace), std::end(m_pace), 0);
    m_flow = 0;
    m_queryGap = kNoGap;
    m_queryReplyLast = false;
    m_singleLast = false;
    m_paceSeenAt = 0;
    m_silent = false;
    m_silenceAt = 0;
    m_seqHeard = m_seq;
    m_silenceFrom = m_seq;
    m_returned = false;
    m_wakeOnReply = false;
    m_readsLost = false;
    m_doubt = false;
}
