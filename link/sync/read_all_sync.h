#pragma once
// The read-all at connection and the periodic upload, without widgets. The main dialog forwards its
// timer ticks and image messages here and refreshes its controls afterwards; a test harness does the
// same without a window.
//
// Read-all: the first identity reply of a link starts it; image A is requested and the progress dialog
// runs; the watchdog requests image A again after 1, 2 and 3 s without an answer to a read and gives
// up after 4.1 s (a device that paces its replies gets twice its pace, the ledger's, in place of each
// second). Its one clock of silence counts from the last
// answer to a read or the fresh request. It does not ask while three reads of the image are due
// already: the device answers in order, and a slow one would only answer each of them whole. Images B
// and C are watched the same way once image A is in. A silent device is asked nothing but the poll's
// queries; once it is heard again (FollowSilence) a fence settles what it owed and the pending image is
// asked for at once. An image is decoded only when it was
// asked for and every one of its blocks arrived; one with holes is asked for again, as long as each
// pass fills a hole (and for at most kMaxPasses passes). A lost link ends a running read-all and stops
// the upload.
//
// A read-all or recall that gives up leaves the console out of step (so does a silent device). The answer it
// waited for stays awaited: one that comes after all, with no setup change since, brings the console into
// step. Once the device owes no read any more, "Import failed" is shown once (never from inside the progress
// dialog, so the next read-all is not held by the box). Otherwise a fresh read-all without a dialog follows
// after a pause, once the device owes no answer any more, until one succeeds or the link goes down. The pause
// doubles with each give-up (a device too slow for any read-all is not asked for everything every few
// seconds) and is short again after a read-all that worked and on a new link; a give-up for a device
// that said nothing is followed by a read-all as soon as it is heard again.
//
// Upload: every 100 ms each image is encoded and its first chunk that differs from the shadow is sent.

#include "link/device_owes.h"
#include "link/link_state.h"
#include "link/sync/chunk_upload.h"
#include "link/sync/sync_host.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

#include "model/param_images.h"

class CImageReads;
class CLinkTransfers;

class CReadAllSync {
  public:
    static constexpr int kRetryTicks[] = {10, 20, 30};
    static constexpr int kGiveUpTicks = 40;           // give up on the tick after this count
    static constexpr int kResyncPauseTicks = 300;     // poll ticks (3 s) from a first give-up to the next try
    static constexpr int kMaxResyncPauseTicks = 3000; // 30 s: the longest pause
    static constexpr int kMaxPassesWithoutGain = 3;   // image passes that fill no hole before a give-up
    static constexpr int kPollTicksPerQuery = 30;     // one identity query per 30 poll ticks (300 ms)
    static constexpr int kMaxPasses = 8;              // image passes with holes before a give-up
    static constexpr int kMaxReadsDue = 3;            // reads of one image due: no more are asked
    static constexpr int kMaxPaceTicks = 50; // the longest pace (watchdog ticks) the asking stretches to
    static constexpr int kMostFence = 24;    // identity queries of one fence: the transmit ring takes them

    // transfers: the firmware transfer whose end the poll tick watches (none in some tests).
    explicit CReadAllSync(ISyncHost& host, CLinkTransfers* transfers = nullptr)
        : m_host(host), m_transfers(transfers) {}

    // Timer work. `ticks`: the link-poll grid ticks this run stands for; the ones before it were skipped
    // because QuietTicksAhead promised they would do nothing, and count as if they had run.
    void OnLinkPollTick(int ticks = 1);
    void OnParamSyncTick();
    void OnWatchdogTick();

    // Image messages. Each returns false (and decodes nothing) when the image was not asked for, or
    // when a block is missing (the image is then asked for again).
    bool OnImageAReceived();
    std::optional<ImageBDecodeResult> OnImageBReceived();
    bool OnImageCReceived();

    // The device's setup changed behind our back (factory reset): read it anew.
    void RequestReadAll();
    // Factory reset: the device forgets its setup and links, and the store the links and the gains
    // its bypasses kept (a restore would write the setup from before the reset into the reset one);
    // then the device is read anew.
    void FactoryReset();
    // The device's link went (USB removal, lost stream): whatever link is up next is identified and
    // read anew, even when the other link takes over before a poll tick sees the link down.
    void OnLinkLost();
    // Preset recall: stops the upload and asks for the slot's image A. False for a slot outside 0..6.
    // A save still waiting for ring room is dropped and reported as failed, as is one a lost link drops
    // (at the next poll tick, never on a link thread).
    bool StartPresetRecall(int slot);
    // Saves the current setup under `slot`: chunks still pending go out first, then the name (0x12), and
    // the next upload tick asks for the slot's name. False for a slot outside 0..6.
    bool SavePreset(int slot, const char* nameBytes, std::size_t nameLength);
    // The whole store was replaced by the user (a PC file): a recall still on its way ends, its answer
    // is passed over, and the store goes to the device.
    void WholeStoreReplaced();
    // Firmware upgrade from a file: no chunk may follow.
    void StopUpload();
    // The window is closing: sends what the transmit ring takes of the edits not sent yet (and a preset
    // save waiting for room). True when nothing is left to send.
    bool FlushUpload();
    // After a firmware upgrade (completed or ended): the device is identified and read anew, also when
    // the link stayed up.
    void ReadAnew();

    // After a poll tick: how many following poll ticks would do nothing at all, so they may be skipped
    // (at most kMaxQuietTicks). Valid until a worker changes the link, the identity or a transfer's
    // end: those wake the skipped ticks (WakeSnoozedTimers); so do the changes made here.
    int QuietTicksAhead() const;
    static constexpr int kMaxQuietTicks = 29; // a tick at least every 300 ms, whatever is missed

    int SyncState() const { return m_nSyncState; }
    bool ReadAllRunning() const { return m_readAllRunning; }
    bool UploadRunning() const { return m_uploadRunning; }
    bool PresetSavePending() const { return m_presetSavePending; }
    // The device's setup could not be read (a read-all or a recall gave up): edits do not reach it.
    bool OutOfStep() const { return m_outOfStep; }
    // The device has left queries unanswered past their patience: what is sent may be lost.
    bool DeviceSilent() const { return m_deviceSilent; }
    // The device of this link has been identified, but images A and B are not both in since it was
    // (last) read: edits do not reach it yet either.
    bool SetupNotInYet() const { return m_nSyncState == 8 && !m_uploadRunning; }

  private:
    enum class Pending : std::uint8_t { None = 0, A = 1, B = 2, C = 4 };
    bool IsPending(Pending p) const { return (m_pending & static_cast<int>(p)) != 0; }
    void SetPending(Pending p, bool on);
    void ClearPending();
    // fresh: a new request (its block map starts empty); otherwise a retry of the running one.
    void RequestImageA(bool fresh);
    void RequestImageB(bool fresh);
    void StartReadAll(bool withDialog);
    void EndReadAll();
    // A read-all or recall gave up: out of step until a read-all succeeds.
    void GiveUp();
    void GiveUpImageA(); // and closes the progress dialog
    // The wait ran out with no answer to a read: tried again once the device is heard.
    void GiveUpSilent(bool imageA);
    // The device's setup changed: the answers of `images` still due are passed over, none is awaited,
    // and the fence follows.
    void PassOverAnswersDue(std::initializer_list<Pending> images);
    // Identity queries whose reply retires every read sent before.
    void SendSetupFence();
    // One identity query more than `due` (as many as the ring takes at once).
    void SendFence(int due);
    // Watchdog: the ticks of silence between two asks (longer for a device that paces its replies),
    // whether `ticks` of silence ask again or give up, and whether asking again is worth it.
    int AskTicks() const;
    bool IsAskTick(int ticks) const;
    bool IsGiveUpTick(int ticks) const;
    enum class Ask { Again, Wait, GiveUp };
    Ask AskAgain(const CBlockMap& blocks, int count, const CImageReads& reads);
    void Watchdog(bool on); // IDT_READALL_WATCHDOG
    void AskOnceSettled();
    void AskAfterStaleAnswer();
    void AskAgainNow(Pending p); // the pending image once more, no pass spent
    void AskForProof();
    bool HoldForSilence();                          // the read waits for a silent device to be heard again
    bool HoldBehindStale(const CImageReads& reads); // and on a slow device for the reads from before a change
    int PendingBlocksIn() const;                    // blocks of the pending image A (else B) in place
    const CImageReads& PendingReads() const;        // the reads of the pending image A (else B)
    void RestartSilenceClock();
    // The pending images are asked for again (or given up on), unless the device is silent.
    void AskForPending();
    // Poll tick: whether the device is silent, and what follows when it is heard again.
    void FollowSilence();
    // Chunks that may not have reached the device go again with the next uploads.
    void SendAgain(const std::vector<WrittenChunk>& writes);
    // After a give-up's pause: a fresh read-all, unless the device still owes an answer that may yet
    // bring it into step (tried again at the next tick).
    void ResyncOrWait();
    // Whether the device is in step may have changed: the host shows it at once.
    void StepChanged();
    // An image came with holes: true when it is worth asking for again.
    bool KeepAskingForHoles(const CBlockMap& blocks, int count);
    void AskForHoles(bool imageA);                             // or gives up
    bool AwaitSwappedTail(const CBlockMap& blocks, int count); // its last two may come the other way round
    void ReportImportFailed();
    void OnLinkDown();
    void CatchUpSkippedTicks(int skipped);
    // Poll tick: a stalled transfer ends and is reported; any end of a transfer reads the device anew.
    void WatchFirmware();
    // One chunk per image: Unchanged when every image equals its shadow, Refused when the ring refused
    // a chunk, else Sent.
    UploadResult UploadOnce();
    void TrySendPendingPresetSave();
    // A save still waiting for ring room will never go out: the user is told at the next chance.
    void DropPendingPresetSave();
    void ReportDroppedPresetSave();

    ISyncHost& m_host;
    CLinkTransfers* m_transfers;
    int m_nSyncState = 0;
    bool m_linkWasUp = false;
    bool m_readAllRunning = false; // from the read-all start until its progress dialog has closed
    bool m_inProgressDialog = false;
    bool m_recall = false;        // image A is asked for from a preset slot
    bool m_uploadRunning = false; // IDT_PARAM_SYNC runs
    bool m_presetSavePending = false;
    bool m_presetSaveDropped = false; // not reported yet
    // The slots the user chose for a save and a recall (an identity reply may move g_curPreset).
    int m_presetSaveSlot = 0;
    int m_recallSlot = 0;
    bool m_outOfStep = false;
    bool m_deviceSilent = false;
    bool m_watchdogOn = false;
    bool m_askWhenSettled = false;     // back from a silence: ask once the reads owed are settled
    bool m_passedOverOwed = false;     // an answer passed over while a read was owed, none asked since
    bool m_askAtOnce = false;          // and the device went silent after it: that read was the one answered
    int m_blocksAtReturn = 0;          // of the pending image then
    std::uint64_t m_tailHeardAt = 0;   // an answer ended short of its last block but one: heard then
    bool m_resyncWhenHeard = false;    // the last give-up found the device saying nothing
    std::uint64_t m_heardAtGiveUp = 0; // when it was last heard then
    int m_resyncTicks = 0;             // poll ticks until the next read-all after a give-up
    int m_resyncPause = kResyncPauseTicks; // the pause after the next give-up
    bool m_failureShown = false;           // "Import failed" was shown since the last good read-all
    bool m_importFailedToReport = false;
    std::uint64_t m_answersSeen = 0; // g_readAnswers at the last watchdog tick
    std::uint64_t m_lostSeen = 0;    // g_readsFoundLost at the last poll tick
    int m_silentTicks = 0;           // watchdog ticks since the last answer to a read or fresh request
    int m_blocksBeforePass = 0;      // blocks of the pending image in place when it was last asked for
    int m_passesWithoutGain = 0;
    int m_passes = 0; // of the pending image since it was asked for anew
    int m_pending = 0;
    // Image A as the device held it when the read began (the shadow then, before any block came): the
    // decoder tells by it whether the device brought back that setup. A read whose image A was never
    // decoded may have left blocks in the shadow, so the read after it keeps the copy taken before.
    std::array<std::uint8_t, kImageACapacity> m_heldImageA{};
    // The model class of the device the shadow's image A was read from (set at each decode): the
    // device that held m_heldImageA. Before the first read the shadow holds no device's setup.
    int m_heldModelClass = kNoModelClass;
    bool m_imageAReadOpen = false;
};
