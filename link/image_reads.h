#pragma once
// The reads of one parameter image that the console has sent and the device has not answered to the
// end yet, and whether an answer is awaited at all.
//
// The device answers in order, one whole answer per read, each ending with the image's last block.
// A command that changes its setup (a factory reset, a preset recall) makes every answer still due
// for a read sent before it an answer for a setup the device no longer holds: those are the first
// answers to come, and they are passed over whole. An answer nobody awaits (a retry's answer after
// the image was decoded, one that comes after a reset) is passed over too. Only a taken block reaches
// the image and its shadow, so the upload compares the store only with what the store was decoded
// from.
//
// A read the device never answers (the link was hung for a while) must not be waited for after a
// setup change: the identity query is the barrier that retires it. Once the reply to a query has come,
// every read sent before that query has been answered or never will be. A reply is taken for the
// oldest query still due, which retires nothing still due even when earlier queries were lost. The
// poll sends a query only once the one before was answered or has waited a while (longer each time
// none comes), so a hung link leaves few queries behind. A setup change sends a fence of one query
// more than are due (SendSetupFence): however many of those were lost, the reply that takes the first
// fence query off the list retires whatever was sent before the change.
//
// The command door (device_commands.cpp) counts every read and query once its frame is queued; the
// reply dispatcher takes the blocks. One mutex per image orders the two, so a block is never taken
// for an answer that was passed over by then.

#include "link/link_state.h"

#include <cstdint>
#include <mutex>

class CImageReads {
  public:
    // A read of the image was queued for the device (the command door says so).
    void Asked();
    // UI thread.
    void Await(bool on); // an answer is awaited (its blocks are stored) or no longer
    void SetupChanged(); // every answer still due holds the setup from before
    // Any thread: the link went, and with it every answer still due (a new link starts clean).
    void Forget();

    enum class Block { Skip, Take, TakeLast };
    // Dispatcher: block `b` of an image of `count` blocks arrived. Take: store it (marked in `blocks`
    // here); TakeLast: store it, and it ends an awaited answer; Skip: drop it.
    Block Arrived(int b, int count, CBlockMap* blocks);

    // Reads asked so far, and retiring those up to `asked` (the count at an answered barrier).
    std::uint64_t AskedSoFar() const;
    void RetireUpTo(std::uint64_t asked);

    // Answers still due (the watchdog asks again only while few are), of which passed over.
    int InFlight() const;
    int Stale() const;

  private:
    void EndAnswer(); // under m_mutex
    mutable std::mutex m_mutex;
    std::uint64_t m_asked = 0;
    std::uint64_t m_ended = 0; // answered to the end, or retired
    int m_stale = 0;           // of the oldest still due
    bool m_awaited = false;
    int m_lastBlock = -1;     // the block that came last, for a repeated one
    bool m_lastTaken = false; // and whether it was taken
};

extern CImageReads g_imageAReads;
extern CImageReads g_imageBReads;
extern CImageReads g_imageCReads;

// An identity query unanswered for this many link-poll ticks (1 s, doubling up to 8 s while none is
// answered) lets the poll send the next one. The poll advances the clock (AdvanceQueryClock), so the
// rule does not hang on how fast a test runs.
inline constexpr std::uint64_t kQueryWaitTicks = 100;
void AdvanceQueryClock(int ticks);

// The identity query as a barrier: the command door once a query was queued; dispatcher on an
// identity reply (it retires what was asked before the oldest query still due).
void IdentityQueried();
void IdentityAnswered();
// Poll: true when the last query was answered, or has waited its pause.
bool IdentityQueryMayGo();
// Clock ticks from the last answered query to its reply: how fast the device answers when idle.
std::uint64_t IdentityRoundTripTicks();
// Queries due now (tests, and the size of a fence).
int IdentityQueriesDue();
// The link went (a USB removal, a new stream connection): no answer of the old one is still due.
void ForgetImageReads();
// Restores the start state of all three (ResetLinkState).
void ResetImageReads();
