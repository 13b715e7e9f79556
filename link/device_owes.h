#pragma once
// What the device owes: every read of an image and every identity query the console has sent and the
// device may still answer, in the order they were sent, and what the console wrote to it meanwhile.
//
// Which command a reply answers is told by order alone, never by a clock. The device answers in order,
// one whole answer per command, and a command may be lost on the way (or its answer). A reply of one
// kind is therefore taken for the oldest command of that kind that the device may still answer: the
// command it really answers is that one or a later one, so whatever was sent before it has been
// answered or lost, and is struck off. An answer to a read whose oldest
// candidate was sent before the device's setup changed is stale, however late it comes: it may hold the setup
// from before. When in doubt the answer is passed over and the image read again; a read too many costs a
// moment, a stale setup costs the user's work.
//
// Identity replies are all alike, and the link may deliver a reply twice: a repeated one is taken for the
// next query, and so proves a read answered that the device may still answer. A read struck off by an
// identity reply is therefore kept as a ghost (so is one struck off by a whole answer of one reply that came
// right after one of its kind: it may be that one again, and so is the read it is taken for, whose own answer
// may still come): nothing waits for it, but while a ghost of an image is left, an answer of that image may
// be the ghost's, and is stale if the ghost is. A ghost is laid to rest
// once more identity replies came since its read was sent than the queries older than it could bring (those
// still owed, and those a reply was taken for or that were struck off without proof, until an answer to a
// read sent after them came, or shortly while no read, not even a ghost's, may still be answered: the reply
// may have been a repeat, the silence a slow answer), each twice, and one repeat of the reply heard last;
// once more answers of its image began than the older ghosts of that image could bring (an answer of many
// blocks never comes twice; one of one reply that may be a repeat counts for none); or once an answer of an
// image without ghosts shows everything before its read answered.
// An answer that is no possible repeat shows done whatever was sent before the oldest read of its image
// it may answer, ghosts of other images too.
//
// The clock only says what to expect: the device begins an answer within its patience of the moment
// it could begin it (once the command was sent and the device was done with everything before), and a
// begun answer goes on with its replies no further apart than its pace allows. A read past that is
// lost for the asking (the console asks again) but stays a candidate for what the device sends later.
// A query past its patience is kept by the order it was sent in alone: a query reply settles nothing
// sent after the oldest of those until a reply is taken for it or for a read sent after it, or (while
// no read is owed, when a device answers a query within its patience) until its patience has passed.
//
// How slow the device is, kept here alone and learned from answers only: the time from when it could
// begin an answer to its first reply (per kind: a device late with reads may answer queries at once)
// and the pause between the replies of one answer; across a silence or a doubt which command a reply
// answers, only what it surely took counts (from a reply heard after a silence on, with every read it
// may answer sent before that reply, the time is its own again). A longer time counts at once, a shorter one
// step by step (a device may turn quicker; only an answer without doubt shows it). Pace() is the one figure
// the asking goes by.
//
// A device that says nothing for longer than it may take for what it owes first is silent (a hang, a
// device that went away): it is not in step, it is asked nothing but a query every kQueryRetry, and a
// query reply that ends the silence shows that the queries sent into it more than a query's patience
// before never reached it. The queries it owed with no read ahead of them are lost with the silence:
// a device working them off sends a reply every pause. Whenever something was lost (a silence, a
// command past its patience or struck off without its answer, the tail of an answer, a name of a
// read-all's answer skipped), the chunks written since the last reply before it go to the device again
// once it is heard (the same bytes twice are harmless). A query follows chunks within a poll; chunks that
// waited longer for theirs than that and the device's pause as known when they were written (the one before
// was still owed), while the device went quiet for longer than a poll, go again too: a hang may have taken
// them and nothing else. To a device that paces its replies, chunks whose query got a reply that may be
// the own reply of a query taken before (had that one's been a repeat) go once more: its replies come when
// the ones before would, so nothing heard tells a hang that took them and their query from no loss.
//
// The clock is the link poll's (10 ms a tick, AdvanceQueryClock), so the rule does not hang on how
// fast a test runs. The command door (device_commands.cpp) records each read, query and write once its
// frame is queued; the reply dispatcher reports the answers (through CImageReads for the images).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

enum class Owed : std::uint8_t { ImageA, ImageB, ImageC, Query };

// A chunk written to one of the images (0: A, 1: B, 2: C).
struct WrittenChunk {
    int image;
    std::size_t offset;
    std::size_t length;
};

class CDeviceOwes {
  public:
    static constexpr std::uint64_t kQueryPatience = 200; // 2 s in clock ticks
    static constexpr std::uint64_t kReadPatience = 1200; // 12 s: a read may take 10 s to be answered
    static constexpr std::uint64_t kLongestPace = 1500;  // a begin slower than 15 s is a hiccup, not a pace
    static constexpr std::uint64_t kLongestFlow = 300;   // replies of one answer 3 s apart at most
    static constexpr std::uint64_t kQueryRetry = 60;     // 0.6 s of silence: another query goes
    static constexpr std::uint64_t kForgetIdle = 1000;   // 10 s: a query lost while no read is owed
    static constexpr std::uint64_t kQuickPace = 15;      // a device that begins and goes on within 150 ms
    static constexpr std::uint64_t kBriskFlow = 5;    // replies of an answer within 50 ms: it costs a moment
    static constexpr std::uint64_t kFenceTime = 300;  // 3 s of a paced device's replies for one fence
    static constexpr std::size_t kMostWrites = 1024;  // chunks kept for sending again (one per place)
    static constexpr std::size_t kMostNamesAsked = 8; // preset names asked for alone, not yet answered

    // Command door: a command that owes an answer of at most `replies` replies was queued.
    void Sent(Owed kind, int replies = 1);
    // Command door: a chunk of an image was queued.
    void Wrote(int image, std::size_t offset, std::size_t length);

    enum class Match { Unasked, Stale, StaleLost, Fresh };
    // A reply that begins an answer of `kind`: what was sent before its command is struck off. Unasked:
    // nothing of that kind is owed; Stale: its command may have been sent before the device's setup
    // changed (StaleLost: taken for a read past its patience, so most likely a later read's answer).
    // `readsStruck`: set when a read was struck off on the way (for a query reply: or by one since the device
    // last answered a read, so its replies show no way to the reads). `first`: the answer's first reply (not
    // the rest of one whose replies went missing a while).
    Match AnswerBegins(Owed kind, bool* readsStruck = nullptr, int remaining = 0, bool first = true);
    // A further reply of the answer of `kind` that began last (its block, or one it repeats), with at
    // most `remaining` replies of it still to come; `next`: it follows the one before with none lost
    // between, so the pause between them is the device's pace.
    // `gap`: replies of it were lost on the way (in a hang, what was written meanwhile may be lost too).
    void AnswerGoesOn(Owed kind, int remaining, bool next, bool gap = false);
    // An answer of `kind` goes on: it began, has not ended, and its replies have not gone missing.
    bool AnswerGoingOn(Owed kind);
    // The answer of `kind` that began last has ended (its last block, or the next answer began).
    // `tailLost`: its last replies never came (in a hang, what was written meanwhile may be lost too).
    void AnswerEnds(Owed kind, bool tailLost = false);
    // A reply that answers no recorded command (a name, an acknowledgement): the device is busy.
    void Heard();
    // Name `index` of list `list` (0: presets, 1: channels) of `count` names, as a read-all's answer
    // brings them, from the first to the last: one skipped, or a list cut short by another reply, went
    // missing on the way (maybe in a hang, and what was written meanwhile with it; a swapped neighbour
    // counts so too).
    void NameHeard(int list, int index, int count);
    // One preset name asked for alone: its reply is no list's and tells of no loss.
    void NameAsked(int slot);

    // The setup changed: whatever is owed of `kind` holds the setup from before.
    void PassOver(Owed kind);
    // A read of any image is owed and not past its patience.
    bool ReadsOwed();
    // Owed of `kind` and not past its patience (of which passed over).
    int Due(Owed kind);
    int Stale(Owed kind);
    // A read of `kind` the device may still answer: owed, past its patience, or struck off without proof.
    bool MayAnswer(Owed kind);
    // A read of `kind` from before a setup change, struck off without proof, may still be answered, and
    // no read is owed that a read sent now would wait behind: an answer of another image asked for first
    // shows it done.
    bool StaleMayAnswer(Owed kind);
    // A device that takes a while over each answer (it pauses between the replies) and is on its way
    // to the next owes, most likely, a read of `kind` struck off without proof, sent for the setup it
    // holds now: one behind an older such read (the answer that came last was more likely the older
    // one's).
    bool FreshAnswerAhead(Owed kind);
    // Queries a reply may be taken for before one sent now proves the reads owed done: a fence needs
    // one more.
    int QueriesDue();
    // Every query a reply may still be taken for, forgotten ones too.
    int QueryCandidates();
    // A read of a device that is heard has waited a moment, or more identity replies came since than
    // queries were owed before it, and nothing of it came: the
    // queries that prove it answered or lost (0: none wanted). Again for the same read only once the
    // device was heard after the last ones had time to be answered.
    int ProofWanted();
    // The poll may send an identity query: nothing is owed; or the device is silent (every kQueryRetry);
    // or it owes a read and has said nothing for longer than it pauses.
    bool QueryMayGo();
    // Ticks until the oldest command owed is past its patience if the device says nothing (0: nothing).
    std::uint64_t TicksUntilStrike();
    // How slow the device is, in clock ticks: the longest it took to begin an answer, or between two
    // replies of one answer.
    std::uint64_t Pace();
    // The device begins an answer and goes on with it at once: a read or a query too many costs it
    // a moment.
    bool Quick();
    // And it showed so since the last silence (a hang may end with a device slower than before).
    bool QuickSinceSilence();
    // The most queries of one fence, at most `most`: a device that paces its replies spends a pause
    // on each, and what follows waits behind them.
    int FenceRoom(int most);
    // When the device was last heard (0: not yet).
    std::uint64_t LastHeard();
    // The next reply wakes the snoozed poll ticks (something waits for the device to be heard).
    void WakeOnReply();

    // True once after the device was heard again after a silence. `writes`: after a loss (a silence,
    // or a command past its patience), once the device is not silent, the chunks written since the last
    // reply before it; they go to it again.
    // `silent`: the device owes something and has said nothing for longer than it ever took (a hang, a
    // device that went away).
    bool TakeReturn(std::vector<WrittenChunk>* writes, bool* silent = nullptr);
    // Writes wait to go again once the device is heard (TakeReturn hands them over), or for the query
    // that follows them.
    bool WritesInDoubt();

    void Advance(std::uint64_t ticks);
    std::uint64_t Now() const;
    // The link went: nothing of it is owed any more, and a new link may be another device.
    void Forget();

  private:
    struct Entry {
        Owed kind;
        bool stale;
        bool answering;
        bool lost;         // past its patience: not waited for, but a candidate for what comes
        std::uint64_t seq; // the order it was sent in
        std::uint64_t sent;
        std::uint64_t lastReply;
        int replies; // still to come, at most
        // A read: how many identity replies may still come before its answer (those of the queries
        // older than it, each maybe repeated, and a repeat of the reply heard last). Below 0 the read
        // is surely answered or lost, whichever query the replies are taken for.
        int mayCome;
        int queriesBefore;     // queries a reply may have been for when it was sent
        int repliesSince;      // identity replies since it was sent
        std::uint64_t proofAt; // when ProofWanted last named it (0: never)
        int proofFence;        // and how many queries it wanted
        // The device was last heard then before it or before any query owed when it was sent: were it
        // lost in a hang, whatever missed it (its own command, or a reply taken for one of those
        // queries instead), the hang began after that.
        std::uint64_t heardBefore;
    };
    struct Forgotten {
        std::uint64_t seq, sent;
    };
    struct Ghost {
        Owed kind;
        bool stale;
        std::uint64_t seq;
        std::uint64_t sent;
        int mayCome;       // identity replies that may still come before its answer
        int answersBefore; // answers of its image that may still come before its own
    };
    // Its read may still be answered; `begun`: an answer of that kind just began.
    void Haunt(const Entry& e, const Owed* begun = nullptr);
    struct Write {
        WrittenChunk chunk;
        std::uint64_t sent;
        bool twice = false;  // written again already: it went out twice
        bool handed = false; // handed over to go again
        bool again = false;  // to go again once the device is heard
    };
    std::uint64_t Patience(Owed kind) const;
    std::uint64_t FlowPatience() const;
    std::uint64_t Busy(int replies) const;
    std::uint64_t SilencePatience(const Entry& oldest) const;
    std::uint64_t QuietSince(std::uint64_t since) const; // ticks without a reply, from `since` at most
    void MarkLost(Entry& e);
    int QueriesKept() const;             // owed, forgotten or taken: a reply may still come for each
    void LearnQueryFlow(const Entry& e); // `e`: the query just answered
    bool Answering(Owed kind) const;     // the oldest owed is an answer of `kind` going on
    void LearnPace(const Entry& e, std::uint64_t freeBefore);
    void NoteHeard(); // a reply came now
    // Marks lost, from the oldest on, what the device is past its patience for (all of it, once the
    // device is silent); forgets lost queries. Returns how many of `kind` were marked.
    int Sweep(Owed kind);
    // Everything before `index` (and forgotten queries sent before command `seq`) was answered or lost;
    // `haunt`: unless proved so, its reads may still be answered (they become ghosts).
    void Strike(std::size_t index, std::uint64_t seq, bool* readsStruck, bool haunt,
                const Owed* begun = nullptr);
    // An identity reply came: one fewer may come before each read's answer.
    void CountQueryReply();
    // Strikes off what was sent before command `settled`, and every read the count proves done.
    void StrikeProved(std::uint64_t settled, bool* readsStruck);
    bool Haunted(Owed kind, bool staleOnly) const;
    int OlderGhosts(Owed kind, std::uint64_t seq) const; // ghosts of `kind` sent before command `seq`
    void LayGhostsToRest();                              // those the count or the answers since prove done
    void SettleBefore(std::uint64_t seq); // commands sent before command `seq` were answered or lost
    void ForgetQueries();
    void Doubt(std::uint64_t since); // writes sent since then may not have reached the device
    std::uint64_t BeginPace() const; // the longest begin of an answer, of any kind
    bool ReadCandidate() const;      // a read the device may still answer

    mutable std::mutex m_mutex;
    std::deque<Entry> m_owed;
    std::deque<Forgotten> m_forgotten; // queries past their patience, oldest first
    std::deque<Ghost> m_ghosts;        // reads struck off without proof, oldest first
    int m_restByBegin = 0;             // ghosts the answer that began last laid to rest
    // Queries a reply was taken for lately: were it a repeat, their own replies are still to come,
    // after whatever answers the device owed before them.
    struct Taken {
        std::uint64_t seq, at;
        bool behindRead; // a read was owed since: the reply may come after a whole answer
    };
    std::deque<Taken> m_taken;
    std::deque<Write> m_writes; // oldest first
    std::uint64_t m_now = 0;
    std::uint64_t m_free = 0;      // the device is done with everything before the first owed, at the latest
    std::uint64_t m_lastHeard = 0; // the last reply of any kind
    std::uint64_t m_prevHeard = 0; // the one before it (an earlier tick)
    bool m_heardAny = false;
    std::uint64_t m_lastQuery = 0;       // the last identity query sent
    bool m_unqueried = false;            // chunks were written since the last query
    std::uint64_t m_unqueriedSince = 0;  // the first of them
    std::uint64_t m_unqueriedQuiet = 0;  // the longest the device said nothing since
    std::uint64_t m_unqueriedPause = 0;  // the device's pause for a query's reply as known then
    std::uint64_t m_readSentAt[4] = {};  // the last read of each kind sent
    std::uint64_t m_writeQuery = 0;      // the last query sent after chunks (its seq)
    std::uint64_t m_writeQuerySince = 0; // the first of those chunks
    bool m_writeQueryOwed = false;       // no reply was taken for it yet
    bool m_writesAgain = false;          // chunks wait to go again (Write::again)
    std::uint64_t m_writesAgainAt = 0;   // since then
    std::uint64_t m_pace[4] = {};        // the longest begin of an answer, per kind
    std::uint64_t m_flow = 0;            // the longest pause between the replies of one answer
    std::uint64_t m_paceSeenAt = 0;      // when such a pause was last seen
    static constexpr std::uint64_t kNoGap = ~std::uint64_t{0};
    std::uint64_t m_queryGap = kNoGap; // the last pause between two replies to queries held together
    bool m_queryReplyLast = false;     // the reply heard last answered a query
    bool m_singleLast = false;         // it was a whole answer of one reply
    Owed m_singleKind = Owed::Query;   // of this kind
    bool m_silent = false;
    std::uint64_t m_silenceAt = 0;   // when the last silence was found
    std::uint64_t m_silenceFrom = 0; // and the last command sent before it began
    std::uint64_t m_seq = 0;         // commands sent
    std::uint64_t m_seqHeard = 0;    // commands sent when the device was last heard
    bool m_returned = false;         // heard after a silence, not taken yet
    bool m_wakeOnReply = false;
    bool m_readsLost = false;       // a query reply found a read lost since the last answer to a read
    std::uint64_t m_doubtSince = 0; // writes sent since then go again
    std::uint64_t m_doubtAt = 0;    // when the last loss was found
    bool m_doubt = false;
    int m_lastName[2] = {-1, -1}; // the furthest name of each list heard in its run (-1: none)
    struct NameAsk {
        int slot;
        std::uint64_t seq; // commands sent before it: a reply to a later one proves it answered or lost
    };
    std::deque<NameAsk> m_namesAsked;  // oldest first
    bool m_nameReply = false;          // the reply being noted is a name
    std::uint64_t m_answerHeardAt = 0; // the last reply of an image's answer or a name
    std::uint64_t m_lineHeardAt = 0;   // the last query reply taken for no query still waited for
};

extern CDeviceOwes g_deviceOwes;
