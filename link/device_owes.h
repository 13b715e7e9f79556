#pragma once
// What the device owes: every read of an image and every identity query the console has sent and the
// device has not answered yet, in the order they were sent, and the one rule that tells an answer lost
// from an answer late.
//
// The device answers in order, one whole answer per command. A reply is taken for the oldest command
// of its kind that the device may still answer; whatever was sent before that command has been
// answered or was lost, and is struck off. So an identity reply retires every read sent before its
// query, and a block of an image retires the queries sent before its read.
//
// Lost or late: the device begins an answer within its patience of the moment it could begin it: once
// the command was sent and the device was done with everything before it. The patience is twice the
// longest the device has taken to begin such an answer when there was no doubt which command it
// answered, and never less than kQueryPatience for a query or kReadPatience for a read. An answer
// that has begun goes on for as long as its rest takes (its replies at twice the longest pause seen
// between the replies of one answer, whether they arrive or a hang swallows them) and a query's
// patience more; nothing after it begins before it ends. When the device was done is known from its
// last reply. A command struck off was either never answered or answered into the void: if the
// device was heard soon after it was sent (the link passed then), it is taken to have kept the device
// busy for its whole answer; if not (sent into a hang), to have never reached it. A command past its patience
// was lost (a hang swallowed it, or its answer): it is struck off, and no later reply is taken for it. A
// device that is slower than it has ever been, past these bounds, has a reply taken for a later command of
// the same kind.
//
// The clock is the link poll's (10 ms a tick, AdvanceQueryClock), so the rule does not hang on how
// fast a test runs. The command door (device_commands.cpp) records each read and query once its frame
// is queued; the reply dispatcher reports the answers (through CImageReads for the images).

#include <cstdint>
#include <deque>
#include <mutex>

enum class Owed : std::uint8_t { ImageA, ImageB, ImageC, Query };

class CDeviceOwes {
  public:
    static constexpr std::uint64_t kQueryPatience = 200; // 2 s in clock ticks
    static constexpr std::uint64_t kReadPatience = 1200; // 12 s: a read may take 10 s to be answered
    static constexpr std::uint64_t kLongestPace = 1500;  // a begin slower than 15 s is a hiccup, not a pace
    static constexpr std::uint64_t kLongestFlow = 300;   // replies of one answer 3 s apart at most
    static constexpr std::uint64_t kReachWindow = 200;   // 2 s
    static constexpr std::uint64_t kQueryRetry = 60;     // 0.6 s of silence after a query: another goes

    // Command door: a command that owes an answer of at most `replies` replies was queued.
    void Sent(Owed kind, int replies = 1);

    enum class Match { Unasked, Stale, Fresh };
    // A reply that begins an answer of `kind`: what was sent before its command is struck off. Unasked:
    // nothing of that kind is owed; Stale: its command was sent before the device's setup changed.
    // `readsStruck`: set when a read was struck off (lost) on the way.
    Match AnswerBegins(Owed kind, bool* readsStruck = nullptr, int remaining = 0);
    // A further reply of the answer of `kind` that began last (its block, or one it repeats), with at
    // most `remaining` replies of it still to come; `next`: it follows the one before with none lost
    // between, so the pause between them is the device's pace.
    void AnswerGoesOn(Owed kind, int remaining, bool next);
    // An answer of `kind` goes on: it began, has not ended, and its replies have not gone missing.
    bool AnswerGoingOn(Owed kind);
    // The answer of `kind` that began last has ended (its last block, or the next answer began).
    void AnswerEnds(Owed kind);
    // A reply that answers no recorded command (a name, an acknowledgement): the device is busy.
    void Heard();

    // The setup changed: whatever is owed of `kind` holds the setup from before.
    void PassOver(Owed kind);
    // A read of any image is owed and not lost.
    bool ReadsOwed();
    // Owed of `kind` and not lost (of which passed over).
    int Due(Owed kind);
    int Stale(Owed kind);
    // The poll may send an identity query: none is owed and no read either, or a query was sent and
    // the device has said nothing since, for kQueryRetry.
    bool QueryMayGo();
    // Ticks until the oldest command owed is struck off if the device says nothing (0: nothing owed).
    std::uint64_t TicksUntilStrike();
    // Ticks from the identity query a reply was last taken for to that reply: how fast the device
    // answers when asked (rather more, when that query's reply was lost).
    std::uint64_t QueryRoundTrip();
    // The longest the device took to begin an answer to a read of an image (rather more, when the
    // read it was taken for was lost): the pace at which a read-all asks again.
    std::uint64_t ReadPace();

    void Advance(std::uint64_t ticks);
    std::uint64_t Now() const;
    // The link went: nothing of it is owed any more, and a new link may be another device.
    void Forget();

  private:
    struct Entry {
        Owed kind;
        bool stale;
        bool answering;
        bool reached; // a reply came soon after it was sent: the link passed then
        std::uint64_t sent;
        std::uint64_t lastReply;
        int replies; // still to come, at most
    };
    std::uint64_t Patience(Owed kind) const;
    std::uint64_t FlowPatience() const;
    // How long `replies` replies of one answer may keep the device busy.
    std::uint64_t Busy(int replies) const;
    bool Answering(Owed kind) const; // the oldest owed is an answer of `kind` going on
    void NoteHeard();                // a reply came now
    // Strikes off, from the oldest on, what the device can no longer answer. Returns how many of
    // `kind` were struck off; `readsStruck` is set when a read was.
    int Sweep(Owed kind, bool* readsStruck = nullptr);
    void Strike(std::size_t count, bool* readsStruck);

    mutable std::mutex m_mutex;
    std::deque<Entry> m_owed;
    std::uint64_t m_now = 0;
    std::uint64_t m_free = 0;      // the device is done with everything before the oldest owed, at the latest
    std::uint64_t m_lastHeard = 0; // the last reply of any kind
    bool m_heardAny = false;
    std::uint64_t m_lastQuery = 0; // the last identity query sent
    std::uint64_t m_queryTrip = 0;
    std::uint64_t m_readPace = 0;    // QueryRoundTrip
    std::uint64_t m_slowest[4] = {}; // longest begin of an answer without doubt, per kind
    std::uint64_t m_slowestFlow = 0; // longest pause between the replies of one answer
};

extern CDeviceOwes g_deviceOwes;
