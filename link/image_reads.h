#pragma once
// The answers to the reads of one parameter image as they arrive block by block, and whether an answer
// is awaited at all. What the device owes, and which read an answer is taken for, is the ledger's
// (link/device_owes.h): this class tells where one answer ends and the next begins.
//
// Each answer ends with the image's last block; one whose tail was lost ends where the next one
// begins. An answer for a read sent before the device's setup changed (a factory reset, a preset
// recall) is passed over whole, however late it comes; so is one nobody awaits (a retry's answer after
// the image was decoded, one that comes after a reset). Only a taken block reaches the image and its
// shadow, so the upload compares the store only with what the store was decoded from.
//
// The command door (device_commands.cpp) records every read and query once its frame is queued; the
// reply dispatcher takes the blocks. The ledger's mutex orders the two, so a block is never taken for
// an answer that was passed over by then.

#include "link/device_owes.h"
#include "link/link_state.h"

#include <cstdint>
#include <mutex>

class CImageReads {
  public:
    explicit CImageReads(Owed kind) : m_kind(kind) {}
    // A read of the image was queued for the device (the command door says so).
    void Asked();
    // UI thread.
    void Await(bool on); // an answer is awaited (its blocks are stored) or no longer
    void SetupChanged(); // every answer still due holds the setup from before
    // Any thread: the link went, and with it every answer on its way (a new link starts clean).
    void Forget();

    enum class Block { Skip, Take, TakeLast };
    // Dispatcher: block `b` of an image of `count` blocks arrived. Take: store it (marked in `blocks`
    // here); TakeLast: store it, and it ends an awaited answer; Skip: drop it.
    Block Arrived(int b, int count, CBlockMap* blocks);

    // Once after an awaited answer that was passed over (stale) ended: the image is asked again
    // (Lost: it was taken for a read past its patience, so a read still due may have been answered).
    enum class StaleEnd : std::uint8_t { None, Stale, Lost };
    StaleEnd TakeStaleEnded();
    // Answers still due and not lost (the watchdog asks again only while few are), of which passed over.
    int InFlight() const;
    int Stale() const;
    bool FreshAnswerAhead() const; // CDeviceOwes::FreshAnswerAhead

  private:
    int Remaining(int b, int count) const; // replies of an answer still to come after block b
    void NoteStaleEnd();                   // an answer ends: was it an awaited one passed over?
    const Owed m_kind;
    mutable std::mutex m_mutex;
    bool m_awaited = false;
    bool m_inAnswer = false;                // an answer has begun and its last block has not come
    bool m_asked = false;                   // and the ledger took it for a read of this image
    bool m_fresh = false;                   // and for one sent for the setup the device holds now
    int m_lastBlock = -1;                   // the block that came last, for a repeated one
    bool m_lastTaken = false;               // and whether it was taken
    bool m_staleLost = false;               // the answer going on was taken for a read past its patience
    StaleEnd m_staleEnded = StaleEnd::None; // an awaited answer passed over has ended
};

extern CImageReads g_imageAReads;
extern CImageReads g_imageBReads;
extern CImageReads g_imageCReads;

// The poll advances the ledger's clock (10 ms a tick).
void AdvanceQueryClock(int ticks);

// The identity query: the command door once a query was queued; dispatcher on an identity reply.
void IdentityQueried();
// True when the reply answers a query sent before reads still owed: the device works its way towards
// them (false: the reads sent before its query were lost, or none is owed).
bool IdentityAnswered();
// Poll: an identity query may go now (CDeviceOwes::QueryMayGo).
bool IdentityQueryMayGo();
// Queries a reply may still be taken for: a fence is one more.
int IdentityQueriesDue();
// The link went (a USB removal, a new stream connection): nothing of the old one is still due.
void ForgetImageReads();
// Restores the start state of all three (ResetLinkState).
void ResetImageReads();
