#pragma once
// Process-wide link state: the four rings and the flags the worker threads, the UI thread and the
// read-all/sync code share. Everything here is atomic or guarded inside the ring.

#include "link/frame_codec.h"
#include "link/frame_ring.h"

#include <array>
#include <atomic>
#include <cstdint>

using UsbRing = CFrameRing<kUsbReportSize>;                   // one whole 65-byte report per slot
using StreamTxRing = CFrameRing<kStreamFrameMax>;             // one stream frame to the device per slot
using StreamRxRing = CFrameRing<kStreamMaxPayloadFromDevice>; // one received payload per slot

extern UsbRing g_usbTxRing;
extern UsbRing g_usbRxRing;
extern StreamTxRing g_sockTxRing;
extern StreamRxRing g_rxFrameRing;

extern std::atomic<int> g_usbConnected;      // 1 while a HID device is open
extern std::atomic<int> g_usbWritePending;   // 1 while a report write is outstanding
extern std::atomic<std::int64_t> g_progress; // permille shown by the progress dialog; 1000 closes it
extern std::atomic<int> g_importRetry;       // the read-all watchdog's clock of silence (its only writer)
extern std::atomic<int> g_presetNamesLoaded; // 1 once slot 6's name arrived
extern std::atomic<int> g_deleteAck;         // 1 when the device confirmed a preset deletion
extern std::atomic<int> g_sceneSaveProgress; // scene export blocks received + 1
extern std::atomic<int> g_sceneLoadProgress; // scene import blocks confirmed + 1

// 1 while a firmware upgrade runs: only firmware commands reach the device then. Read-only: it goes on
// only through ClaimUpgradeMode and off only through ReleaseUpgradeMode, so no late store of one side
// can undo what the other did.
extern const std::atomic<std::uint8_t>& g_upgradeMode;
// Upgrade mode goes on for the one caller that finds it off: false when it was on already. Any thread.
bool ClaimUpgradeMode();
// Upgrade mode goes off (the transfer ended, or the claim is given up). Any thread.
void ReleaseUpgradeMode();

// The blocks of one image that arrived since it was last asked for anew (bit b: block b). The reply
// dispatcher marks a block when it takes it (CImageReads::Arrived), before the UI thread copies its
// bytes, which run ahead of the image's message; the UI thread clears the map when it asks for the
// image anew and decodes the image only when every block is in.
class CBlockMap {
  public:
    static constexpr int kMaxBlocks = 128;
    void Clear();
    void Mark(int block);
    bool Has(int block) const;
    int Count(int blocks) const; // of blocks 0..blocks-1
    bool Complete(int blocks) const { return Count(blocks) == blocks; }

  private:
    std::array<std::atomic<std::uint64_t>, kMaxBlocks / 64> m_bits{};
};

extern CBlockMap g_imageABlocks;
extern CBlockMap g_imageBBlocks;
// Replies that move a pending image on (image blocks, image C, names, and identity replies to queries
// sent before every read still owed) since the start: the read-all watchdog takes them as signs of
// life (the device answers in order).
extern std::atomic<std::uint64_t> g_readAnswers;
// Identity replies that proved reads lost (their answers, or what was left of them, never came).
extern std::atomic<std::uint64_t> g_readsFoundLost;

// Queues one input report as hidapi read it (1..64 bytes, no report id) in the 65-byte slot layout.
// The slot keeps the length read: a short report is parsed from its own bytes, never completed by what
// an earlier report left in the slot. False when the ring is full.
bool EnqueueUsbInputReport(const std::uint8_t* data, std::size_t size);

// Empties the rings and restores the flags' start values (tests; never while a link object runs).
void ResetLinkState();
