#include "link/sync/read_all_sync.h"

#include "framework/message_target.h"
#include "link/device_commands.h"
#include "link/image_reads.h"
#include "link/link_state.h"
#include "link/sync/link_transfers.h"
#include "link/sync/sync_state.h"
#include "model/device_info.h"
#include "model/eq_bypass.h"
#include "model/param_images.h"
#include "model/propagation.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr unsigned kParamSyncMs = 100;
constexpr unsigned kWatchdogMs = 100;

CImageReads& ReadsOf(int image) {
    return image == 1 ? g_imageAReads : image == 2 ? g_imageBReads : g_imageCReads;
}

} // namespace

void CReadAllSync::SetPending(Pending p, bool on) {
    if (on)
        m_pending |= static_cast<int>(p);
    else
        m_pending &= ~static_cast<int>(p);
    // The dispatcher stores only the blocks of an image that is waited for.
    ReadsOf(static_cast<int>(p)).Await(on);
}

void CReadAllSync::ClearPending() {
    for (Pending p : {Pending::A, Pending::B, Pending::C})
        SetPending(p, false);
}

void CReadAllSync::RequestImageA(bool fresh) {
    SetPending(Pending::A, true);
    if (fresh) {
        m_silentTicks = 0; // the device's pauses count from what it was asked, not from our own wait
        if (!m_imageAReadOpen)
            std::memcpy(m_heldImageA.data(), g_imageAShadow, kImageACapacity);
        m_imageAReadOpen = true;
        g_imageABlocks.Clear();
        m_blocksBeforePass = 0;
        m_passesWithoutGain = 0;
        m_passes = 0;
    }
    // A retry keeps the progress: the dispatcher counts the blocks in place, and a 1000 set by a
    // give-up in the same tick must stay for the dialog to close.
    if (!m_recall && fresh) {
        g_imageALoaded = 0;
        g_presetNamesLoaded = 0;
        g_progress = 0;
    }
    // The read that recalls a preset goes at once: it is the recall.
    if (!HoldForSilence() && ((m_recall && fresh) || !HoldBehindStale(g_imageAReads))) {
        m_passedOverOwed = m_askAtOnce = false;
        // An answer of image A from before the change may still come, and nothing owed would tell it
        // from this read's: image C's answer, asked for first, comes after it and shows it done.
        if (!(m_recall && fresh) && g_deviceOwes.StaleMayAnswer(Owed::ImageA))
            SendRequestImageC();
        SendReadImageA(m_recall ? m_recallSlot : kReadCurrentSetup);
    }
}

bool CReadAllSync::HoldForSilence() {
    // A silent device would lose the read, and its answer could come at any time after: it is asked
    // once it is heard again and what it owed is settled.
    if (!m_deviceSilent)
        return false;
    m_askWhenSettled = true;
    return true;
}

bool CReadAllSync::HoldBehindStale(const CImageReads& reads) {
    // A slow device answers the reads from before the change first, whenever this one is sent: sent
    // once they are done, it is not one more whole answer behind them should the setup change again.
    if (g_deviceOwes.Quick() || reads.Stale() == 0)
        return false;
    if (!m_askWhenSettled) {
        m_askWhenSettled = true;
        m_blocksAtReturn = PendingBlocksIn();
    }
    return true;
}

void CReadAllSync::WatchFirmware() {
    if (!m_transfers)
        return;
    const auto end = m_transfers->TakeFirmwareEnd();
    if (end == CLinkTransfers::FirmwareEnd::None)
        return;
    ReadAnew();
    if (end == CLinkTransfers::FirmwareEnd::Stalled)
        m_host.ShowFirmwareStalled();
}

void CReadAllSync::ReadAnew() {
    m_nSyncState = 0;
    ClearPending();
    m_resyncTicks = 0; // the read-all starts at the next poll tick
    Watchdog(false);
    StopUpload();
    // The new firmware may identify itself differently: decode its identity as a new link's, and
    // wait for nothing the old one owed (a query it left unanswered would hold the next one).
    g_deviceIdentified = 0;
    g_pollTick = 0;
    ForgetImageReads();
    WakeSnoozedTimers();
}

void CReadAllSync::RequestImageB(bool fresh) {
    SetPending(Pending::B, true);
    if (fresh) {
        m_silentTicks = 0; // the device's pauses count from what it was asked, not from our own wait
        g_imageBBlocks.Clear();
        m_blocksBeforePass = 0;
        m_passesWithoutGain = 0;
        m_passes = 0;
    }
    if (!HoldForSilence() && !HoldBehindStale(g_imageBReads)) {
        m_passedOverOwed = m_askAtOnce = false;
        SendRequestImageB();
    }
}

int CReadAllSync::QuietTicksAhead() const {
    // A read-all in progress leaves the poll tick nothing to do until the next identity query, which
    // holds while a read is owed: the images arrive as messages, the watchdog and the progress dialog
    // tick on their own timers, and a lost link wakes the tick.
    if (m_presetSaveDropped)
        return 0;
    int most = kMaxQuietTicks;
    if (m_importFailedToReport) {
        // Told once the device owes no read any more: up to when the oldest owed may be struck off.
        if (g_imageAReads.InFlight() == 0 && g_imageBReads.InFlight() == 0)
            return 0;
        const std::uint64_t strike = g_deviceOwes.TicksUntilStrike();
        most = strike == 0 ? 0 : static_cast<int>(std::min<std::uint64_t>(strike - 1, kMaxQuietTicks));
    }
    if (m_transfers && m_transfers->FirmwareBusy())
        return 0;
    if (m_askWhenSettled)
        return 0; // the fence's replies settle it at any tick
    const bool up = m_host.IsLinkUp();
    if (up != m_linkWasUp)
        return 0;
    if (!up)
        return most;
    if (m_nSyncState == 0 && g_deviceIdentified == 1)
        return 0;                                                      // the read-all starts at the next tick
    int quiet = g_pollTick == 0 ? 0 : kPollTicksPerQuery - g_pollTick; // up to the next identity query
    if (m_resyncTicks > 0 && g_deviceIdentified == 1)
        quiet = std::min(quiet, m_resyncTicks - 1); // up to the tick that reads the device again
    return std::min(quiet, most);
}

void CReadAllSync::CatchUpSkippedTicks(int skipped) {
    // Each skipped tick saw the link as the last run did (a change would have woken the poll).
    if (skipped <= 0 || !m_linkWasUp)
        return;
    g_pollTick = (g_pollTick + skipped) % kPollTicksPerQuery;
    if (m_resyncTicks > 0 && g_deviceIdentified == 1 && !m_readAllRunning)
        m_resyncTicks = std::max(1, m_resyncTicks - skipped);
}

void CReadAllSync::OnLinkPollTick(int ticks) {
    AdvanceQueryClock(ticks);
    CatchUpSkippedTicks(ticks - 1);
    ReportDroppedPresetSave();
    WatchFirmware();
    const bool up = m_host.IsLinkUp();
    if (up && g_deviceIdentified == 1) {
        FollowSilence();
        AskForProof();
        AskOnceSettled();
        AskAfterStaleAnswer();
    }
    if (up) {
        // A query goes once the one before was answered, or soon while the device says nothing; not while
        // a slow device works on an answer (device_owes.h).
        if (g_pollTick == 0 && IdentityQueryMayGo())
            SendIdentityQuery();
        if (++g_pollTick >= kPollTicksPerQuery)
            g_pollTick = 0;
    } else {
        g_pollTick = 0;
        g_deviceIdentified = 0;
        g_presetNamesLoaded = 0;
        m_nSyncState = 0;
        if (m_linkWasUp)
            OnLinkDown();
    }
    m_linkWasUp = up;

    // m_readAllRunning keeps a nested tick (inside the progress dialog) from starting a second read-all
    // after the link dropped and came back while the first dialog is still open.
    if (m_nSyncState == 0 && g_deviceIdentified == 1 && !m_readAllRunning)
        StartReadAll(true);
    else if (m_resyncTicks > 0 && up && g_deviceIdentified == 1 && !m_readAllRunning && --m_resyncTicks == 0)
        ResyncOrWait();
    ReportImportFailed();
}

void CReadAllSync::Watchdog(bool on) {
    m_watchdogOn = on;
    if (on)
        m_host.SetTimer(IDT_READALL_WATCHDOG, kWatchdogMs);
    else
        m_host.KillTimer(IDT_READALL_WATCHDOG);
}

void CReadAllSync::FollowSilence() {
    std::vector<WrittenChunk> writes;
    bool silent = false;
    const bool back = g_deviceOwes.TakeReturn(&writes, &silent);
    if (m_uploadRunning)
        SendAgain(writes);
    if (silent != m_deviceSilent) {
        m_deviceSilent = silent;
        StepChanged();
    }
    // A read-all that gave up for a device that said nothing is tried again once it is heard.
    if (m_resyncWhenHeard && m_outOfStep && m_resyncTicks > 0 && !m_readAllRunning && !silent &&
        g_deviceOwes.LastHeard() > m_heardAtGiveUp) {
        m_resyncWhenHeard = false;
        m_resyncTicks = 1;
        m_importFailedToReport = false; // not final: the device is read again at once
        m_failureShown = false;
    }
    if (!back)
        return;
    // Back from a silence: a fence of one query more than a reply may still be taken for settles what
    // was sent into the silence, a read on its way whose reads the device no longer owes asks at once,
    // one with an answer on its way waits for it.
    SendFence(g_deviceOwes.QueryCandidates());
    if (m_pending != 0 && m_watchdogOn) {
        RestartSilenceClock();
        m_askWhenSettled = true;
        // Silent right after an answer passed over while a read was owed: had that read been another,
        // its answer would have followed.
        m_askAtOnce = m_passedOverOwed;
        m_blocksAtReturn = PendingBlocksIn();
    } else if (m_outOfStep && m_resyncTicks > 0 && !m_readAllRunning) {
        m_resyncTicks = 1; // a read-all that gave up is tried again as soon as the fence settles
        m_askWhenSettled = true;
        m_importFailedToReport = false;
        m_failureShown = false;
    }
}

void CReadAllSync::AskOnceSettled() {
    // After a silence: as soon as the fence shows the device owes none of the pending image's reads.
    // After an answer that ended one block short (AwaitSwappedTail): once the device said something else.
    // After a reply that proved the pending image's reads lost (a short hang took an answer or its
    // tail): at once, not at the watchdog's next ask (a retry: the watchdog's clock goes on).
    const std::uint64_t lost = g_readsFoundLost.load();
    if (lost != m_lostSeen && m_pending != 0 && m_watchdogOn && !m_askWhenSettled && !m_deviceSilent &&
        !(m_outOfStep && !m_readAllRunning)) {
        const CImageReads& reads = PendingReads();
        if (reads.InFlight() == 0 && !reads.FreshAnswerAhead())
            AskForPending();
    }
    m_lostSeen = lost;
    if (!m_askWhenSettled)
        m_tailHeardAt = 0;
    if (!m_askWhenSettled || (m_outOfStep && !m_readAllRunning))
        return; // (a read-all that gave up waits in ResyncOrWait)
    if (m_pending == 0 || !m_watchdogOn || m_deviceSilent) {
        m_askWhenSettled = m_deviceSilent && m_pending != 0 && m_watchdogOn;
        return;
    }
    // Blocks taken since: an answer comes (the dispatcher marks them before the ledger lets the read
    // go), and the watchdog goes on as ever.
    const bool a = IsPending(Pending::A);
    const int blocks = PendingBlocksIn();
    const int count = a ? ImageABlockCount(GetImageASize()) : ImageBBlockCount(GetImageBSize());
    if (blocks > m_blocksAtReturn || blocks == count) {
        m_askWhenSettled = false;
        m_tailHeardAt = 0;
        return;
    }
    if (m_tailHeardAt != 0) {
        if (g_deviceOwes.LastHeard() <= m_tailHeardAt)
            return;
        m_askWhenSettled = false;
        m_tailHeardAt = 0;
        AskForHoles(a);
        return;
    }
    const CImageReads& reads = PendingReads();
    if ((reads.InFlight() > 0 && !m_askAtOnce) || reads.FreshAnswerAhead())
        return;
    m_askWhenSettled = false;
    RestartSilenceClock();
    if (m_askAtOnce)
        AskAgainNow(a ? Pending::A : Pending::B); // the read owed is answered: nothing queues behind it
    else
        AskForPending();
}

void CReadAllSync::AskAgainNow(Pending p) {
    // No pass spent: the answer came, it only could not be taken.
    if (!IsPending(p))
        return;
    if (p == Pending::A)
        RequestImageA(false);
    else if (!IsPending(Pending::A))
        RequestImageB(false);
}

void CReadAllSync::AskForProof() {
    // A read that is late from a device that answers: the queries that prove it answered or lost go
    // now, and the read asks again once they did (its answer, if it comes first, ends the wait); a
    // read-all that gave up and waits for the reads owed starts again then.
    const bool reading = m_pending != 0 && m_watchdogOn;
    const bool waiting = m_outOfStep && m_resyncTicks > 0 && !m_readAllRunning;
    if (!reading && !waiting)
        return;
    const int queries = g_deviceOwes.ProofWanted();
    if (queries == 0)
        return;
    SendFence(queries - 1);
    if (waiting && !reading)
        m_resyncTicks = 1;
    if (!m_askWhenSettled) {
        m_askWhenSettled = true;
        m_askAtOnce = false;
        m_blocksAtReturn = reading ? PendingBlocksIn() : 0;
    }
}

void CReadAllSync::AskAfterStaleAnswer() {
    // An answer from before the setup changed was passed over whole: once the device owes no other
    // read of the image, nothing is on its way, and it is asked again at once (no pass spent). Taken
    // for a read past its patience, it was most likely the answer to the read still due: on a device
    // that answers at once a read too many costs a moment (on a slow one a whole answer).
    for (Pending p : {Pending::A, Pending::B}) {
        CImageReads& reads = ReadsOf(static_cast<int>(p));
        const CImageReads::StaleEnd end = reads.TakeStaleEnded();
        const bool doubt = end == CImageReads::StaleEnd::Lost && g_deviceOwes.Quick();
        if (end == CImageReads::StaleEnd::None || !IsPending(p) || !m_watchdogOn || m_deviceSilent)
            continue;
        if (!doubt && reads.InFlight() > 0) {
            // Maybe the read still owed was the one answered: a silence now tells (FollowSilence).
            m_passedOverOwed = true;
            continue;
        }
        // The answer it most likely still owes comes before one asked now: asked once it goes quiet.
        if (reads.FreshAnswerAhead()) {
            m_askWhenSettled = true;
            m_askAtOnce = false;
            m_blocksAtReturn = PendingBlocksIn();
            continue;
        }
        RestartSilenceClock();
        AskAgainNow(p);
    }
}

const CImageReads& CReadAllSync::PendingReads() const {
    return IsPending(Pending::A) ? g_imageAReads : g_imageBReads;
}

int CReadAllSync::PendingBlocksIn() const {
    return IsPending(Pending::A) ? g_imageABlocks.Count(ImageABlockCount(GetImageASize()))
                                 : g_imageBBlocks.Count(ImageBBlockCount(GetImageBSize()));
}

void CReadAllSync::SendAgain(const std::vector<WrittenChunk>& writes) {
    // The shadow set apart from the store where the chunk lies: the upload sends the store there again
    // (however often the same chunk is named, and whatever the shadow held).
    for (const WrittenChunk& w : writes) {
        std::uint8_t* shadow = w.image == 0 ? g_imageAShadow : w.image == 1 ? g_imageBShadow : g_imageCShadow;
        const std::uint8_t* store = w.image == 0 ? g_imageA : w.image == 1 ? g_imageB : g_imageC;
        const std::size_t capacity = w.image == 0   ? kImageACapacity
                                     : w.image == 1 ? kImageBCapacity
                                                    : kImageCSize;
        for (std::size_t i = w.offset; i < std::min(w.offset + w.length, capacity); ++i)
            shadow[i] = static_cast<std::uint8_t>(~store[i]);
    }
}

void CReadAllSync::StartReadAll(bool withDialog) {
    m_nSyncState = 8;
    m_readAllRunning = true;
    m_resyncTicks = 0;
    StopUpload();
    m_recall = false;
    ClearPending();
    RestartSilenceClock();
    RequestImageA(true);
    Watchdog(true);
    StepChanged();
    if (!withDialog)
        return;
    m_inProgressDialog = true;
    m_host.RunProgressDialog();
    m_inProgressDialog = false;
    // A read-all that gave up keeps its image awaited, but asks no more.
    m_readAllRunning = IsPending(Pending::A) && !m_outOfStep;
}

bool CReadAllSync::KeepAskingForHoles(const CBlockMap& blocks, int count) {
    // Each pass that fills a hole earns another; a device that keeps losing the same blocks does not
    // get asked forever.
    const int have = blocks.Count(count);
    if (++m_passes > kMaxPasses)
        return false; // the holes keep coming: the read-all ends and is tried again later
    if (have > m_blocksBeforePass)
        m_passesWithoutGain = 0;
    else if (++m_passesWithoutGain >= kMaxPassesWithoutGain)
        return false;
    m_blocksBeforePass = have;
    return true;
}

void CReadAllSync::GiveUp() {
    // What is pending stays awaited: an answer that comes after all, with no setup change since,
    // brings the console into step. Only the asking stops.
    m_resyncWhenHeard = false;
    EndReadAll();
    m_outOfStep = true;
    m_resyncTicks = m_resyncPause;
    m_resyncPause = std::min(2 * m_resyncPause, kMaxResyncPauseTicks);
    if (!m_failureShown) {
        m_failureShown = true;
        m_importFailedToReport = true;
    }
    StepChanged();
    WakeSnoozedTimers();
}

void CReadAllSync::ResyncOrWait() {
    // An answer the device still owes may yet come and bring it into step; a fresh read now would only
    // queue behind it (a silent device is read once it is heard again). The owed reads are struck off once
    // the device is past its patience; then the failure is told (this tick), and the fresh read-all follows.
    if (g_imageAReads.InFlight() > 0 || g_imageBReads.InFlight() > 0 || m_importFailedToReport ||
        m_deviceSilent) {
        // Back from a silence the fence settles it within a moment: every tick looks.
        m_resyncTicks = m_askWhenSettled ? 1
                                         : static_cast<int>(std::clamp<std::uint64_t>(
                                               g_deviceOwes.TicksUntilStrike(), 1, kMaxResyncPauseTicks));
        return;
    }
    m_askWhenSettled = false;
    StartReadAll(false);
}

void CReadAllSync::ReportImportFailed() {
    // A box inside the progress dialog's loop would keep that dialog, and so the read-all state, alive
    // until the user clicks OK.
    if (!m_importFailedToReport || m_inProgressDialog)
        return;
    if (!m_outOfStep) {
        m_importFailedToReport = false; // in step again: nothing to tell
        return;
    }
    // An answer the device may still send would bring the console into step after all: the failure
    // is told once it cannot come any more (or not at all, when it comes).
    if (g_imageAReads.InFlight() > 0 || g_imageBReads.InFlight() > 0)
        return;
    m_importFailedToReport = false; // before the box: its modal loop runs further ticks
    m_host.ShowImportFailed();
}

void CReadAllSync::OnLinkDown() {
    // Whatever was asked for will not come; an open progress dialog must close.
    if (m_pending != 0 || m_inProgressDialog)
        g_progress = 1000;
    ClearPending();
    m_readAllRunning = m_inProgressDialog;
    Watchdog(false);
    StopUpload();
    DropPendingPresetSave();
    // The next link is read at its start; what failed on this one is history.
    m_resyncTicks = 0;
    m_resyncPause = kResyncPauseTicks;
    m_outOfStep = false;
    m_failureShown = false;
    m_deviceSilent = false;
    m_resyncWhenHeard = false;
    m_askWhenSettled = false;
    StepChanged();
}

void CReadAllSync::EndReadAll() {
    Watchdog(false);
    if (!m_inProgressDialog)
        m_readAllRunning = false;
}

int CReadAllSync::AskTicks() const {
    // A device that paces its replies is given twice its pace before it is asked again (a pace of more
    // than kMaxPaceTicks is a hiccup). The pace is the ledger's, in watchdog ticks of ten poll ticks.
    const auto pace = static_cast<int>(std::min<std::uint64_t>(g_deviceOwes.Pace() / 10, kMaxPaceTicks));
    return std::max(kRetryTicks[0], 2 * pace);
}

bool CReadAllSync::IsAskTick(int ticks) const {
    // Each retry tick stretched by the device's pace: kRetryTicks as they stand for a quick device.
    const int unit = AskTicks();
    return std::any_of(std::begin(kRetryTicks), std::end(kRetryTicks),
                       [&](int retry) { return ticks == retry * unit / kRetryTicks[0]; });
}

bool CReadAllSync::IsGiveUpTick(int ticks) const {
    return ticks > kGiveUpTicks * AskTicks() / kRetryTicks[0];
}

CReadAllSync::Ask CReadAllSync::AskAgain(const CBlockMap& blocks, int count, const CImageReads& reads) {
    // The device answers in order: a read asked while several are due already only queues behind them
    // and costs a slow device a whole answer more (one that is slow to begin or to go on, or not seen
    // quick since a silence, waits for the one due). A tick that asks nothing spends no pass.
    const int most = g_deviceOwes.QuickSinceSilence() ? kMaxReadsDue : 1;
    if (reads.InFlight() >= most)
        return Ask::Wait;
    // The blocks in place count as a pass whose tail was lost; a pass that fills no hole earns none.
    if (blocks.Count(count) > 0 && !KeepAskingForHoles(blocks, count))
        return Ask::GiveUp;
    return Ask::Again;
}

void CReadAllSync::OnWatchdogTick() {
    if (g_deviceIdentified != 1)
        return;
    // One clock of silence (g_importRetry): watchdog ticks since the last reply that answers a read or
    // shows the device on its way to one (a block of an earlier answer, names, an identity reply to a
    // query sent before reads still owed; not one that found them lost), or since the pending image
    // was asked for anew. Retries do not restart it.
    // A slow device that talks and most likely still owes a fresh answer is on its way to it.
    const std::uint64_t answers = g_readAnswers.load();
    const CImageReads& reads = PendingReads();
    if (answers != m_answersSeen || (m_pending != 0 && reads.FreshAnswerAhead())) {
        m_answersSeen = answers;
        m_silentTicks = 0;
    }
    g_importRetry = ++m_silentTicks;
    if (m_pending == 0) {
        EndReadAll();
        return;
    }
    const int ticks = m_silentTicks;
    if (IsAskTick(ticks))
        AskForPending();
    else if (IsGiveUpTick(ticks) && IsPending(Pending::A))
        GiveUpSilent(true);
    else if (IsGiveUpTick(ticks) && IsPending(Pending::B))
        GiveUpSilent(false);
    else if (IsGiveUpTick(ticks)) {
        // Without image B the upload cannot start: out of step. A device without image C just keeps it
        // out of the upload.
        if (IsPending(Pending::B)) {
            GiveUp();
        } else {
            ClearPending();
            EndReadAll();
        }
    }
}

void CReadAllSync::AskForPending() {
    // A silent device is not asked again (the poll's queries find out when it is back; then it is).
    if (m_deviceSilent)
        return;
    if (IsPending(Pending::A)) {
        const Ask ask = AskAgain(g_imageABlocks, ImageABlockCount(GetImageASize()), g_imageAReads);
        if (ask == Ask::Again)
            RequestImageA(false);
        else if (ask == Ask::GiveUp)
            GiveUpImageA();
        return;
    }
    if (IsPending(Pending::B)) {
        const Ask ask = AskAgain(g_imageBBlocks, ImageBBlockCount(GetImageBSize()), g_imageBReads);
        if (ask == Ask::Again)
            RequestImageB(false);
        else if (ask == Ask::GiveUp)
            GiveUp();
    }
    if (IsPending(Pending::C) && g_imageCReads.InFlight() < kMaxReadsDue)
        SendRequestImageC();
}

void CReadAllSync::GiveUpSilent(bool imageA) {
    // Nothing answered a read for the whole wait: once the device is heard again it is read anew.
    m_heardAtGiveUp = g_deviceOwes.LastHeard();
    if (imageA)
        GiveUpImageA();
    else
        GiveUp();
    m_resyncWhenHeard = true;
    g_deviceOwes.WakeOnReply(); // the tick after the device is heard reads it
}

void CReadAllSync::GiveUpImageA() {
    g_progress = 1000;
    GiveUp();
}

void CReadAllSync::AskForHoles(bool imageA) {
    // The blocks in place stay; the watchdog goes on. An image no longer waited for (a change passed
    // its answers over) keeps none worth filling.
    if (!IsPending(imageA ? Pending::A : Pending::B))
        return;
    if (imageA && KeepAskingForHoles(g_imageABlocks, ImageABlockCount(GetImageASize())))
        RequestImageA(false);
    else if (imageA)
        GiveUpImageA();
    else if (KeepAskingForHoles(g_imageBBlocks, ImageBBlockCount(GetImageBSize())))
        RequestImageB(false);
    else
        GiveUp();
}

bool CReadAllSync::AwaitSwappedTail(const CBlockMap& blocks, int count) {
    // Only the block before the last missing: the device may have sent the two the other way round,
    // and it comes next. Asked for once the device says something else (or by the watchdog).
    if (count < 2 || blocks.Count(count) != count - 1 || blocks.Has(count - 2))
        return false;
    m_askWhenSettled = true;
    m_blocksAtReturn = count - 1;
    m_tailHeardAt = g_deviceOwes.LastHeard();
    return true;
}

bool CReadAllSync::OnImageAReceived() {
    if (!IsPending(Pending::A))
        return false;
    if (!g_imageABlocks.Complete(ImageABlockCount(GetImageASize()))) {
        if (!AwaitSwappedTail(g_imageABlocks, ImageABlockCount(GetImageASize())))
            AskForHoles(true);
        return false;
    }
    SetPending(Pending::A, false);
    // The decoder forgets the kept gains when the device holds another setup than the one held when
    // this read began; a recall brings a setup of its own even where it looks like the one held.
    DecodeImageA({m_heldImageA.data(), m_heldModelClass});
    m_heldModelClass = g_modelClass;
    m_imageAReadOpen = false;
    if (m_recall)
        ForgetKeptGains(kEveryChannel);
    RestartSilenceClock();
    RequestImageB(true);
    if (!m_recall && g_imageALoaded == 0) {
        g_imageALoaded = 1;
        SetPending(Pending::C, true);
        SendRequestImageC();
    }
    if (!m_inProgressDialog)
        m_readAllRunning = false;
    // The watchdog goes on for B and C; it stops itself when both are in.
    Watchdog(true);
    return true;
}

std::optional<ImageBDecodeResult> CReadAllSync::OnImageBReceived() {
    if (!IsPending(Pending::B))
        return std::nullopt;
    if (!g_imageBBlocks.Complete(ImageBBlockCount(GetImageBSize()))) {
        if (!AwaitSwappedTail(g_imageBBlocks, ImageBBlockCount(GetImageBSize())))
            AskForHoles(false);
        return std::nullopt;
    }
    SetPending(Pending::B, false);
    const ImageBDecodeResult result = DecodeImageB();
    m_uploadRunning = true;
    m_outOfStep = false;
    m_failureShown = false;
    m_importFailedToReport = false; // a late answer came: nothing failed
    m_resyncTicks = 0;
    m_resyncPause = kResyncPauseTicks;
    m_host.SetTimer(IDT_PARAM_SYNC, kParamSyncMs);
    if (m_pending == 0)
        EndReadAll();
    StepChanged();
    return result;
}

bool CReadAllSync::OnImageCReceived() {
    if (!IsPending(Pending::C))
        return false;
    SetPending(Pending::C, false);
    DecodeImageC();
    if (m_pending == 0)
        EndReadAll();
    return true;
}

void CReadAllSync::OnLinkLost() {
    m_nSyncState = 0;
    OnLinkDown();
    WakeSnoozedTimers();
}

void CReadAllSync::FactoryReset() {
    DissolveAllLinks();
    ForgetKeptGains(kEveryChannel);
    SendSimpleCommand(kCmdFactoryReset);
    PassOverAnswersDue({Pending::A, Pending::B, Pending::C});
    RequestReadAll();
}

void CReadAllSync::PassOverAnswersDue(std::initializer_list<Pending> images) {
    // What the device still owes for reads sent before the change holds the setup it had.
    for (Pending p : images) {
        SetPending(p, false);
        ReadsOf(static_cast<int>(p)).SetupChanged();
    }
    SendSetupFence();
}

void CReadAllSync::SendSetupFence() {
    // The reply to a query sent after the change retires every read sent before it, also one the
    // device never answers. A reply is taken for the oldest query it may answer: with n of them, the
    // (n+1)-th reply is one to the fence however many were lost. More than the ring takes at once only
    // settles less (device_owes.h).
    SendFence(IdentityQueriesDue());
}

void CReadAllSync::SendFence(int due) {
    const int queries = std::min(due + 1, g_deviceOwes.FenceRoom(kMostFence));
    for (int i = 0; i < queries; ++i)
        SendIdentityQuery();
}

void CReadAllSync::RestartSilenceClock() {
    m_silentTicks = 0;
    m_answersSeen = g_readAnswers.load();
}

void CReadAllSync::WholeStoreReplaced() {
    // The user's last change wins over a read still on its way (a recall's, a reset's, image B of a
    // read-all): its answer is passed over and the store goes to the device whole (what the device
    // holds now is neither the old setup nor known).
    if (!IsPending(Pending::A) && !IsPending(Pending::B))
        return;
    m_recall = false;
    PassOverAnswersDue({Pending::A, Pending::B});
    if (m_pending == 0)
        EndReadAll();
    if (m_outOfStep)
        return; // the device's setup was never read: edits do not reach it
    SerializeImageA();
    // What the device holds from now on is the store; the shadow is set apart from it everywhere, so
    // a read that follows keeps this copy, not the shadow, as what the device held.
    std::memcpy(m_heldImageA.data(), g_imageA, kImageACapacity);
    m_imageAReadOpen = true;
    SerializeImageB(m_host.OverlayMask());
    const auto setApart = [](const std::uint8_t* image, std::uint8_t* shadow, std::size_t size) {
        std::transform(image, image + size, shadow,
                       [](std::uint8_t b) { return static_cast<std::uint8_t>(~b); });
    };
    setApart(g_imageA, g_imageAShadow, kImageACapacity);
    setApart(g_imageB, g_imageBShadow, kImageBCapacity);
    m_uploadRunning = true;
    m_host.SetTimer(IDT_PARAM_SYNC, kParamSyncMs);
    StepChanged();
}

void CReadAllSync::RequestReadAll() {
    // No chunk of the old setup may follow the reset before the device has been read.
    m_resyncTicks = 0;
    ClearPending();
    StopUpload();
    if (m_readAllRunning) {
        // A read-all on its way asks anew; its progress dialog, if up, waits for the new answer.
        m_recall = false;
        RequestImageA(true);
        Watchdog(true);
    } else {
        m_nSyncState = 0;
        Watchdog(false);
    }
    WakeSnoozedTimers();
}

bool CReadAllSync::StartPresetRecall(int slot) {
    if (slot < 0 || slot >= kPresetSlotCount)
        return false;
    StopUpload();
    DropPendingPresetSave();
    g_curPreset = slot;
    m_recallSlot = slot;
    m_recall = true;
    // A recall does not ask for image C; one the read-all still waits for stays welcome.
    PassOverAnswersDue({Pending::A, Pending::B});
    RestartSilenceClock();
    RequestImageA(true);
    Watchdog(true);
    ReportDroppedPresetSave();
    WakeSnoozedTimers(); // the poll's quiet ticks were counted without this read
    return true;
}

void CReadAllSync::DropPendingPresetSave() {
    if (m_presetSavePending) {
        m_presetSaveDropped = true;
        WakeSnoozedTimers();
    }
    m_presetSavePending = false;
}

void CReadAllSync::ReportDroppedPresetSave() {
    if (!m_presetSaveDropped)
        return;
    m_presetSaveDropped = false; // before the box: its modal loop runs further ticks
    m_host.ShowPresetSaveFailed();
}

void CReadAllSync::StopUpload() {
    const bool was = m_uploadRunning;
    m_uploadRunning = false;
    m_host.KillTimer(IDT_PARAM_SYNC);
    if (was)
        StepChanged();
}

void CReadAllSync::StepChanged() {
    m_host.SyncStepChanged();
}

UploadResult CReadAllSync::UploadOnce() {
    UploadResult result = UploadResult::Unchanged;
    auto upload = [&](const std::uint8_t* image, std::uint8_t* shadow, int size, ChunkLayout layout,
                      SendResult (*send)(std::size_t, std::size_t)) {
        const auto r = UploadFirstChangedChunk(
            image, shadow, static_cast<std::size_t>(size), layout,
            [&](const Chunk& c) { return send(c.offset, c.length) == SendResult::Queued; });
        if (r == UploadResult::Refused || (r == UploadResult::Sent && result == UploadResult::Unchanged))
            result = r;
    };
    SerializeImageA();
    upload(g_imageA, g_imageAShadow, GetImageASize(), kImageAChunks, &SendImageAChunk);
    SerializeImageB(m_host.OverlayMask());
    upload(g_imageB, g_imageBShadow, GetImageBSize(), kImageBChunks, &SendImageBChunk);
    if (g_imageCEnabled == 1) {
        SerializeImageC();
        upload(g_imageC, g_imageCShadow, kImageCSize, kImageCChunks, &SendImageCChunk);
    }
    return result;
}

void CReadAllSync::TrySendPendingPresetSave() {
    if (SendPresetName(m_presetSaveSlot) != SendResult::Queued)
        return; // tried again at the next tick
    m_presetSavePending = false;
    g_presetNameAskPending = 1;
}

void CReadAllSync::OnParamSyncTick() {
    const bool clean = UploadOnce() == UploadResult::Unchanged;
    if (m_presetSavePending && clean)
        TrySendPendingPresetSave();
    if (g_presetNameAskPending == 1 && !m_presetSavePending) {
        g_presetNameAskPending = 0;
        // The saved slot, whatever slot an identity reply has named since.
        if (SendPresetNameQuery(m_presetSaveSlot) != SendResult::Queued)
            g_presetNameAskPending = 1;
    }
}

bool CReadAllSync::SavePreset(int slot, const char* nameBytes, std::size_t nameLength) {
    if (slot < 0 || slot >= kPresetSlotCount)
        return false;
    g_curPreset = slot;
    m_presetSaveSlot = slot;
    std::memset(g_presetName[slot], 0, kNameBytes);
    std::memcpy(g_presetName[slot], nameBytes, std::min<std::size_t>(nameLength, kNameBytes));
    m_presetSavePending = true;
    if (!m_uploadRunning) {
        TrySendPendingPresetSave();
        return true;
    }
    // Send what the ring takes now; whatever is left goes out tick by tick before the name.
    const std::size_t rounds = ChunkCount(kImageACapacity, kImageAChunks) + 1;
    for (std::size_t i = 0; i < rounds; ++i) {
        if (UploadOnce() == UploadResult::Unchanged) {
            TrySendPendingPresetSave();
            break;
        }
    }
    return true;
}

bool CReadAllSync::FlushUpload() {
    if (!m_uploadRunning)
        return true; // the device's setup was never read: nothing goes to it
    const std::size_t rounds = ChunkCount(kImageACapacity, kImageAChunks) + 1;
    for (std::size_t i = 0; i < rounds; ++i) {
        const UploadResult r = UploadOnce();
        if (r == UploadResult::Refused)
            return false; // the ring is full: more at the next call
        if (r == UploadResult::Unchanged) {
            if (m_presetSavePending)
                TrySendPendingPresetSave();
            return !m_presetSavePending;
        }
    }
    return false;
}
