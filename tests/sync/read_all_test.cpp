#include "link/sync/read_all_sync.h"

#include "link/device_commands.h"
#include "link/image_reads.h"
#include "link/sync/close_drain.h"

#include "framework/message_ids.h"
#include "framework/timer_wake.h"
#include "sync_test_support.h"
#include "tests/support/process_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>

namespace {

using Codes_ = std::vector<std::uint8_t>;

// The codes of the commands queued since the last call; a device that answers each identity query
// at once.
Codes_ CodesAnswered() {
    Codes_ codes = Codes(TakeQueuedCommands());
    for (std::uint8_t code : codes)
        if (code == kCmdIdentityQuery)
            IdentityAnswered();
    return codes;
}

class ReadAll : public KoraTest {
  protected:
    void SetUp() override {
        KoraTest::SetUp();
        g_modelClass = 3; // image A of 2371 bytes: 75 blocks
        g_firmwareDate = 201007;
    }

    // Identity reply seen, then one poll tick: the read-all starts.
    void Identify() {
        g_deviceIdentified = 1;
        sync.OnLinkPollTick();
    }
    // The read-all has finished and the device holds exactly what the console would send.
    void InStepAfterReadAll() {
        Identify();
        ImageAArrives();
        ImageBArrives();
        SerializeImageA();
        std::memcpy(g_imageAShadow, g_imageA, sizeof g_imageA);
        SerializeImageB(0);
        std::memcpy(g_imageBShadow, g_imageB, sizeof g_imageB);
        TakeQueuedCommands();
    }
    void Watchdog(int ticks) {
        for (int i = 0; i < ticks; ++i)
            sync.OnWatchdogTick();
    }
    // Poll ticks until "Import failed" is shown (-1: not within `limit`): once the silent device owes
    // no read any more.
    int TicksUntilImportFailed(int limit = 2000) {
        const int before = host.importFailed;
        for (int t = 1; t <= limit; ++t) {
            sync.OnLinkPollTick();
            if (host.importFailed != before)
                return t;
        }
        return -1;
    }
    // The whole of image A (B) arrived (as the dispatcher would announce it).
    bool ImageAArrives() {
        AllBlocksIn();
        return sync.OnImageAReceived();
    }
    bool ImageBArrives() {
        AllBlocksIn();
        return sync.OnImageBReceived().has_value();
    }

    FakeSyncHost host;
    CReadAllSync sync{host};
};

// The identity query goes out every 30th tick while the device answers; while it says nothing, one
// every 60th tick, so a device that comes back is known within a second, however long the silence.
TEST_F(ReadAll, IdentityQueryEveryThirtiethTickWhileTheLinkIsUp) {
    std::vector<int> answered, unanswered;
    for (int t = 0; t < 61; ++t) {
        sync.OnLinkPollTick();
        if (!CodesAnswered().empty())
            answered.push_back(t);
    }
    EXPECT_EQ(answered, (std::vector<int>{0, 30, 60}));
    for (int t = 61; t < 61 + 1000; ++t) {
        sync.OnLinkPollTick();
        if (!TakeQueuedCommands().empty())
            unanswered.push_back(t);
    }
    ASSERT_EQ(unanswered.size(), 17u);
    for (std::size_t i = 0; i < unanswered.size(); ++i)
        EXPECT_EQ(unanswered[i], 90 + 60 * static_cast<int>(i));
    EXPECT_LE(IdentityQueriesDue(), 4) << "the silent ones are struck off";
    // The device is back: its first query is answered at once. The lost ones it may still answer are
    // struck off within 2 s, and the 300 ms rhythm goes on.
    int back = -1;
    std::vector<int> later;
    for (int t = 0; t < 1000; ++t) {
        sync.OnLinkPollTick();
        if (CodesAnswered().empty())
            continue;
        if (back < 0)
            back = t;
        else
            later.push_back(t);
    }
    EXPECT_LE(back, 60);
    EXPECT_EQ(IdentityQueriesDue(), 0);
    ASSERT_GE(later.size(), 3u);
    EXPECT_EQ(later[later.size() - 1] - later[later.size() - 2], 30);
    host.linkUp = false;
    sync.OnLinkPollTick();
    host.linkUp = true;
    ForgetImageReads();    // as the link does for its new connection
    sync.OnLinkPollTick(); // first tick of the new link
    EXPECT_EQ(Codes(TakeQueuedCommands()), (Codes_{kCmdIdentityQuery}));
}

TEST_F(ReadAll, StartRequestsImageAAndRunsTheProgressDialogOncePerLink) {
    g_progress = 1000;
    Identify();
    const auto cmds = TakeQueuedCommands();
    ASSERT_EQ(cmds.size(), 2u); // identity query, then the request
    EXPECT_EQ(cmds[1], (Payload{0x0F, 75, 0xFF}));
    EXPECT_EQ(g_progress, 0);
    EXPECT_EQ(host.progressDialogs, 1);
    EXPECT_TRUE(host.Running(IDT_READALL_WATCHDOG));
    EXPECT_EQ(sync.SyncState(), 8);
    for (int i = 0; i < 100; ++i)
        sync.OnLinkPollTick();
    EXPECT_EQ(host.progressDialogs, 1);
}

// A device that does not answer is asked again after 1 and 2 s; a third read would only queue behind
// the two still due (a slow device answers each one whole). It gives up after 4.1 s.
TEST_F(ReadAll, WatchdogRetriesAtTenAndTwentyAndGivesUpAtFortyOne) {
    g_importRetry = 25; // left over from an earlier read-all: must not count
    Identify();
    TakeQueuedCommands();
    std::vector<int> retryTicks;
    int gaveUpAt = 0;
    for (int t = 1; t <= 45 && !gaveUpAt; ++t) {
        sync.OnWatchdogTick();
        if (!TakeQueuedCommands().empty())
            retryTicks.push_back(t);
        if (!host.Running(IDT_READALL_WATCHDOG))
            gaveUpAt = t;
    }
    EXPECT_EQ(retryTicks, (std::vector<int>{10, 20}));
    EXPECT_EQ(gaveUpAt, 41);
    EXPECT_EQ(g_progress, 1000);
    EXPECT_FALSE(host.Running(IDT_PARAM_SYNC));
    EXPECT_TRUE(sync.OutOfStep());
    // The box comes from the poll tick, outside the progress dialog, once the reads cannot be
    // answered any more.
    EXPECT_GT(TicksUntilImportFailed(), static_cast<int>(CDeviceOwes::kReadPatience));
    EXPECT_EQ(host.importFailed, 1);
}

// The box never opens inside the progress dialog (it would hold the read-all until OK); a read-all or
// recall that gives up is tried again, quietly, after a pause, and reported once.
TEST_F(ReadAll, AGiveUpIsReportedOnceAndTriedAgainAfterAPause) {
    int failedInsideDialog = -1;
    host.insideProgressDialog = [&] {
        Watchdog(41);
        sync.OnLinkPollTick(); // a nested tick
        failedInsideDialog = host.importFailed;
    };
    Identify();
    EXPECT_EQ(failedInsideDialog, 0);
    EXPECT_EQ(host.importFailed, 0) << "not while the device may still answer";
    for (const bool recall : {false, true}) {
        ASSERT_TRUE(sync.OutOfStep());
        TakeQueuedCommands();
        // The second give-up in a row waits twice as long (ThePauseAfterAGiveUpDoubles...), and no
        // fresh read goes while the silent device may still answer the reads it owes.
        const int pause =
            std::max<int>(recall ? 2 * CReadAllSync::kResyncPauseTicks : CReadAllSync::kResyncPauseTicks,
                          CDeviceOwes::kReadPatience + 1);
        for (int t = 2; t < pause; ++t)
            sync.OnLinkPollTick();
        const auto waiting = Codes(TakeQueuedCommands());
        EXPECT_EQ(std::count(waiting.begin(), waiting.end(), 0x0F), 0);
        std::vector<Payload> sent;
        for (int t = 0; t < 300 && sent.empty(); ++t) {
            sync.OnLinkPollTick();
            sent = TakeQueuedCommands();
            std::erase_if(sent, [](const Payload& p) { return p[0] == 0x01; }); // the poll, held no more
        }
        EXPECT_EQ(sent, (std::vector<Payload>{{0x0F, 75, 0xFF}})) << "after the pause";
        EXPECT_EQ(host.importFailed, 1) << "told before the fresh read-all";
        EXPECT_TRUE(host.Running(IDT_READALL_WATCHDOG));
        if (recall) { // the read-all works; a recall then gives up
            ImageAArrives();
            ImageBArrives();
            EXPECT_FALSE(sync.OutOfStep());
            ASSERT_TRUE(sync.StartPresetRecall(5));
        }
        Watchdog(41);
        if (recall)
            EXPECT_GT(TicksUntilImportFailed(), 0);
        else
            sync.OnLinkPollTick();
        EXPECT_EQ(host.importFailed, recall ? 2 : 1) << "once per run of failures";
    }
    EXPECT_EQ(host.progressDialogs, 1);
    EXPECT_FALSE(host.Running(IDT_PARAM_SYNC));
}

// A device too slow for any read-all is not asked for the whole image every few seconds for ever: the
// pause doubles with each give-up up to 30 s, and starts at 3 s again after a read-all that worked and
// on a new link. No fresh read goes while the device may still answer one it owes (12 s here).
TEST_F(ReadAll, ThePauseAfterAGiveUpDoublesUpToThirtySeconds) {
    auto giveUpAndWait = [&] {
        Watchdog(CReadAllSync::kGiveUpTicks + 1);
        TakeQueuedCommands();
        for (int t = 1; t <= 5000; ++t) {
            sync.OnLinkPollTick();
            const auto sent = Codes(TakeQueuedCommands());
            if (std::count(sent.begin(), sent.end(), kCmdReadImageA) != 0)
                return t;
        }
        return -1;
    };
    Identify();
    std::vector<int> pauses;
    for (int i = 0; i < 6; ++i)
        pauses.push_back(giveUpAndWait());
    // The reads of a silent device are owed 12 s and a little more (each may have taken the device
    // its whole answer's time: it was heard, once, just before them).
    const int owed = CDeviceOwes::kReadPatience + 1;
    const std::vector<int> doubling{300, 600, 1200, 2400, 3000, 3000};
    ASSERT_EQ(pauses.size(), doubling.size());
    for (std::size_t i = 0; i < pauses.size(); ++i) {
        EXPECT_GE(pauses[i], std::max(owed, doubling[i])) << i;
        EXPECT_LE(pauses[i], std::max(owed + 300, doubling[i])) << i;
    }

    ImageAArrives();
    ImageBArrives();
    ASSERT_FALSE(sync.OutOfStep());
    ASSERT_TRUE(sync.StartPresetRecall(2)); // a recall that gives up after the good read-all
    EXPECT_LE(giveUpAndWait(), owed + 300);
    EXPECT_LE(giveUpAndWait(), owed + 300);

    host.linkUp = false;
    sync.OnLinkPollTick();
    host.linkUp = true;
    Identify();
    EXPECT_LE(giveUpAndWait(), owed + 300) << "a new link";
}

// An image counts only when every block is in: one with a hole is asked for again, not decoded.
TEST_F(ReadAll, AnImageWithAMissingBlockIsAskedForAgain) {
    Identify();
    TakeQueuedCommands();
    for (int b = 0; b < 75; ++b)
        if (b != 40)
            g_imageABlocks.Mark(b);
    EXPECT_FALSE(sync.OnImageAReceived());
    EXPECT_EQ(TakeQueuedCommands(), (std::vector<Payload>{{0x0F, 75, 0xFF}}));
    g_imageABlocks.Mark(40); // the retry fills the hole; the blocks in place stay
    EXPECT_TRUE(sync.OnImageAReceived());
    EXPECT_EQ(Codes(TakeQueuedCommands()), (Codes_{0x13, 0x1A}));
    for (int b = 0; b + 1 < (GetImageBSize() + 55) / 56; ++b) // all but the last
        g_imageBBlocks.Mark(b);
    EXPECT_FALSE(sync.OnImageBReceived().has_value());
    EXPECT_EQ(Codes(TakeQueuedCommands()), (Codes_{0x13}));
    EXPECT_FALSE(host.Running(IDT_PARAM_SYNC));
    EXPECT_TRUE(ImageBArrives());
}

// The last two blocks of an answer may come the other way round: the answer is whole once the one
// before the last comes after it, and the image is not asked for again meanwhile. Anything else the
// device says first shows the block lost, and it is asked for. While another read of the image is
// owed, that block may be the head of its answer (the rest lost): it is not taken for this one's.
TEST_F(ReadAll, AnAnswerWhoseLastTwoBlocksCameSwappedIsWhole) {
    enum class Next { Swapped, Lost, AnotherReadOwed };
    for (const Next next : {Next::Swapped, Next::Lost, Next::AnotherReadOwed}) {
        SCOPED_TRACE(static_cast<int>(next));
        ResetLinkState();
        FakeSyncHost fresh;
        CReadAllSync sync{fresh};
        g_deviceIdentified = 1;
        sync.OnLinkPollTick();
        const auto reads = [] {
            const Codes_ codes = Codes(TakeQueuedCommands());
            return std::count(codes.begin(), codes.end(), 0x0F);
        };
        EXPECT_EQ(reads(), 1);
        if (next == Next::AnotherReadOwed)
            SendReadImageA(kReadCurrentSetup);
        TakeQueuedCommands();
        for (int b = 0; b < 73; ++b)
            g_imageAReads.Arrived(b, 75, &g_imageABlocks);
        ASSERT_EQ(g_imageAReads.Arrived(74, 75, &g_imageABlocks), CImageReads::Block::TakeLast);
        EXPECT_FALSE(sync.OnImageAReceived());
        sync.OnLinkPollTick();
        EXPECT_EQ(reads(), 0) << "the block before the last may come next";
        if (next == Next::Lost) {
            g_deviceOwes.Heard(); // a name: the block went missing
            sync.OnLinkPollTick();
            EXPECT_EQ(reads(), 1);
            continue;
        }
        const auto taken = g_imageAReads.Arrived(73, 75, &g_imageABlocks);
        if (next == Next::AnotherReadOwed) {
            EXPECT_EQ(taken, CImageReads::Block::Skip);
            EXPECT_FALSE(g_imageABlocks.Has(73));
            continue;
        }
        ASSERT_EQ(taken, CImageReads::Block::TakeLast);
        EXPECT_TRUE(sync.OnImageAReceived());
        EXPECT_EQ(Codes(TakeQueuedCommands()), (Codes_{0x13, 0x1A}));
    }
}

// A reply that proves the pending image's answer over, its tail lost (a short hang), asks for the
// image at once: the watchdog's next ask may be a second or more away.
TEST_F(ReadAll, AnAnswerProvedCutShortIsAskedForAgainAtOnce) {
    Identify();
    const auto reads = [] {
        const Codes_ codes = Codes(TakeQueuedCommands());
        return std::count(codes.begin(), codes.end(), 0x0F);
    };
    EXPECT_EQ(reads(), 1);
    for (int b = 0; b < 10; ++b)
        g_imageAReads.Arrived(b, 75, &g_imageABlocks);
    SendIdentityQuery(); // sent after the read: its reply comes after the whole answer
    TakeQueuedCommands();
    IdentityAnswered();
    sync.OnLinkPollTick();
    EXPECT_EQ(reads(), 1);
}

// An answer passed over as one to a read from before a factory reset while the reset's read is still
// owed, then nothing from the device for longer than it takes to begin an answer: the answer was most
// likely the reset's read's own, and the image is asked for once more at once, not when the read's
// patience runs out.
TEST_F(ReadAll, AnAnswerPassedOverAndThenSilenceAsksAgainAtOnce) {
    const auto reads = [] {
        const Codes_ codes = Codes(TakeQueuedCommands());
        return std::count(codes.begin(), codes.end(), kCmdReadImageA);
    };
    Identify();
    EXPECT_EQ(reads(), 1);
    sync.FactoryReset();
    sync.OnLinkPollTick();
    EXPECT_EQ(reads(), 1) << "the reset's read";
    for (int b = 0; b < 75; ++b) // taken for the read from before the reset
        g_imageAReads.Arrived(b, 75, &g_imageABlocks);
    for (int n = 0; n < 23; ++n)
        g_deviceOwes.Heard(); // its names
    for (int t = 0; t < 1000 && !sync.DeviceSilent(); ++t)
        sync.OnLinkPollTick();
    ASSERT_TRUE(sync.DeviceSilent());
    EXPECT_EQ(reads(), 0);
    for (int t = 0; t < 1000 && Codes(TakeQueuedCommands()).empty(); ++t)
        sync.OnLinkPollTick(); // the queries asked into the silence
    IdentityAnswered();        // the device is back
    sync.OnLinkPollTick();
    EXPECT_EQ(reads(), 1);
}

// A read of image A struck off by a repeated identity reply may still be answered, and after a factory
// reset its answer would pass for the reset's read: that read goes behind one of image C, whose answer
// comes after the old one and shows it done. An old read still owed needs none: its answer is taken for it.
class ReadAllAfterReset : public ReadAll, public ::testing::WithParamInterface<bool> {};

TEST_P(ReadAllAfterReset, AReadAfterAChangeGoesBehindImageCWhileAnOldReadMayBeAnswered) {
    const bool repeated = GetParam();
    Identify(); // a query, then the read
    SendIdentityQuery();
    TakeQueuedCommands();
    IdentityAnswered();
    if (repeated)
        IdentityAnswered(); // taken for the query after the read: it is struck off without proof
    sync.FactoryReset();
    const Codes_ codes = Codes(TakeQueuedCommands());
    const auto read = std::find(codes.begin(), codes.end(), kCmdReadImageA);
    ASSERT_NE(read, codes.end());
    EXPECT_EQ(read != codes.begin() && read[-1] == kCmdRequestImageC, repeated);
}

INSTANTIATE_TEST_SUITE_P(ReplyCameTwice, ReadAllAfterReset, ::testing::Bool());

// A device that keeps losing the same block is not asked forever: it ends like a silent one.
TEST_F(ReadAll, AnImageThatKeepsItsHoleGivesUp) {
    Identify();
    TakeQueuedCommands();
    for (int b = 0; b < 75; ++b)
        if (b != 40)
            g_imageABlocks.Mark(b);
    for (int pass = 0; pass < 4; ++pass)
        EXPECT_FALSE(sync.OnImageAReceived());
    EXPECT_EQ(Codes(TakeQueuedCommands()), (Codes_{0x0F, 0x0F, 0x0F}));
    EXPECT_TRUE(sync.OutOfStep());
    EXPECT_FALSE(host.Running(IDT_READALL_WATCHDOG));
    EXPECT_EQ(g_progress, 1000);
}

// While an image is pending and the device answers, the identity poll holds; a device that says
// nothing for 0.6 s is asked whether it is there, with as many queries as prove the read answered or
// lost (a query costs it one reply). An answer to a read counts as life for the watchdog.
TEST_F(ReadAll, PollHoldsWhileAnImageIsPendingAndAnAnswerIsLife) {
    Identify();
    CodesAnswered();
    for (int t = 0; t < 50; ++t) {
        ++g_readAnswers;
        g_deviceOwes.Heard();
        sync.OnLinkPollTick();
    }
    EXPECT_TRUE(TakeQueuedCommands().empty()) << "the device answers";
    for (int t = 0; t < 100; ++t)
        sync.OnLinkPollTick();
    const auto asked = Codes(TakeQueuedCommands());
    EXPECT_EQ(asked, (Codes_(asked.size(), kCmdIdentityQuery)));
    EXPECT_GE(asked.size(), 1u);
    for (int t = 0; t < 100; ++t) {
        ++g_readAnswers; // a name reply, say, every other tick
        Watchdog(2);
    }
    EXPECT_TRUE(TakeQueuedCommands().empty()) << "no retry while the device answers";
    Watchdog(10);
    EXPECT_EQ(Codes(TakeQueuedCommands()), (Codes_{0x0F}));
}

TEST_F(ReadAll, EveryBlockRestartsTheWatchdogCount) {
    Identify();
    TakeQueuedCommands();
    Watchdog(4);
    ++g_readAnswers; // a block of image A arrived
    Watchdog(9);
    EXPECT_EQ(g_importRetry, 9);
    EXPECT_TRUE(TakeQueuedCommands().empty());
    Watchdog(1);
    EXPECT_EQ(Codes(TakeQueuedCommands()), (Codes_{kCmdReadImageA}));
}

TEST_F(ReadAll, LinkLossEndsTheReadAllAndTheUpload) {
    Identify();
    host.SetTimer(IDT_PARAM_SYNC, 100); // as if an earlier link had started it
    host.linkUp = false;
    sync.OnLinkPollTick();
    EXPECT_EQ(g_progress, 1000);
    EXPECT_EQ(g_deviceIdentified, 0);
    EXPECT_FALSE(host.Running(IDT_READALL_WATCHDOG));
    EXPECT_FALSE(host.Running(IDT_PARAM_SYNC));
    EXPECT_FALSE(sync.ReadAllRunning());
    EXPECT_FALSE(ImageAArrives()); // nothing is asked for any more
    host.linkUp = true;
    ForgetImageReads(); // as the link does for its new connection
    TakeQueuedCommands();
    Identify();
    EXPECT_EQ(host.progressDialogs, 2);
    EXPECT_EQ(Codes(TakeQueuedCommands()), (Codes_{kCmdIdentityQuery, kCmdReadImageA}));
}

TEST_F(ReadAll, NoSecondReadAllInsideTheFirstOnesDialog) {
    int nested = 0;
    host.insideProgressDialog = [&] {
        host.insideProgressDialog = nullptr;
        host.linkUp = false;
        sync.OnLinkPollTick(); // link drops ...
        host.linkUp = true;
        g_deviceIdentified = 1;
        for (int i = 0; i < 5; ++i)
            sync.OnLinkPollTick(); // ... and comes back while the dialog is still open
        nested = host.progressDialogs;
    };
    Identify();
    EXPECT_EQ(nested, 1);
    sync.OnLinkPollTick(); // the first dialog has closed: now the new link is read
    EXPECT_EQ(host.progressDialogs, 2);
}

TEST_F(ReadAll, ImagesAreDecodedOnlyWhenAskedForAndBAndCFollowA) {
    EXPECT_FALSE(ImageAArrives()); // late blocks of nothing we asked for
    Identify();
    TakeQueuedCommands();
    EXPECT_TRUE(ImageAArrives());
    EXPECT_EQ(Codes(TakeQueuedCommands()), (Codes_{kCmdRequestImageB, kCmdRequestImageC}));
    EXPECT_FALSE(ImageAArrives()); // a second, stale completion
    EXPECT_TRUE(ImageBArrives());
    EXPECT_TRUE(host.Running(IDT_PARAM_SYNC));
    EXPECT_FALSE(ImageBArrives());
    EXPECT_TRUE(sync.OnImageCReceived());
    EXPECT_EQ(g_imageCEnabled, 1);
    sync.OnWatchdogTick();
    EXPECT_FALSE(host.Running(IDT_READALL_WATCHDOG));
}

TEST_F(ReadAll, MissingImagesBAndCAreAskedForAgain) {
    Identify();
    ImageAArrives();
    TakeQueuedCommands();
    Watchdog(10);
    EXPECT_EQ(Codes(TakeQueuedCommands()), (Codes_{kCmdRequestImageB, kCmdRequestImageC}));
    sync.OnImageCReceived();
    Watchdog(10);
    EXPECT_EQ(Codes(TakeQueuedCommands()), (Codes_{kCmdRequestImageB}));
    Watchdog(21);
    EXPECT_GT(TicksUntilImportFailed(), 0); // without image B the upload can never start
    EXPECT_FALSE(host.Running(IDT_READALL_WATCHDOG));
}

TEST_F(ReadAll, UnchangedDeviceGetsNoChunkAndARepairedValueGoesBackOnce) {
    Identify();
    // The device's image A as received: every byte 0xFF, many values out of range.
    std::memset(g_imageA, 0xFF, sizeof g_imageA);
    std::memcpy(g_imageAShadow, g_imageA, sizeof g_imageA);
    ImageAArrives();
    SerializeImageB(0);
    std::memcpy(g_imageBShadow, g_imageB, sizeof g_imageB); // image B as the device holds it
    ImageBArrives();
    TakeQueuedCommands();

    std::vector<std::size_t> offsets;
    for (int tick = 0; tick < 100; ++tick) {
        sync.OnParamSyncTick();
        for (const auto& p : TakeQueuedCommands()) {
            ASSERT_EQ(p[0], kCmdImageAChunk);
            offsets.push_back(static_cast<std::size_t>(p[1] << 8 | p[2]));
        }
    }
    ASSERT_FALSE(offsets.empty());
    auto sorted = offsets;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a chunk went twice";
    EXPECT_TRUE(std::is_sorted(offsets.begin(), offsets.end()));
    EXPECT_EQ(std::memcmp(g_imageA, g_imageAShadow, static_cast<std::size_t>(GetImageASize())), 0);
}

// A read whose image A never came whole may have left another device's blocks in the shadow: the read
// after it still judges the setup it brings against what the device held before, and forgets the gains
// the bypasses kept.
TEST_F(ReadAll, AReadLeftUnfinishedDoesNotMakeAnotherSetupLookHeld) {
    InStepAfterReadAll();
    g_eqGainBypassSave[0][4] = 180;
    const auto linkLost = [&] {
        host.linkUp = false;
        sync.OnLinkPollTick();
        host.linkUp = true;
    };
    // Another device, differing in CH2's band 12: the block holding it arrives, then the link drops.
    constexpr int kOtherGainLow = 19 + 194 + 62 + 2 * 11 + 1;
    linkLost();
    Identify();
    g_imageA[kOtherGainLow] = g_imageAShadow[kOtherGainLow] = 130;
    linkLost();
    Identify();
    ASSERT_TRUE(ImageAArrives());
    EXPECT_EQ(g_eqGain[1][11], 130);
    EXPECT_EQ(g_eqGainBypassSave[0][4], kEqGainFlat);
}

TEST_F(ReadAll, ChunksOfImagesAAndBGoOutInTheSameTick) {
    InStepAfterReadAll();
    g_chGain[0] = 100;
    g_routeMask[0] ^= 1;
    sync.OnParamSyncTick();
    EXPECT_EQ(Codes(TakeQueuedCommands()), (Codes_{kCmdImageAChunk, kCmdImageBChunk}));
    sync.OnParamSyncTick();
    EXPECT_TRUE(TakeQueuedCommands().empty());
}

TEST_F(ReadAll, RefusedChunkIsSentAgainOnceTheRingHasRoom) {
    InStepAfterReadAll();
    while (!g_sockTxRing.Full())
        g_sockTxRing.TryEnqueue(std::span<const std::uint8_t>(Payload{0x5A, 1, 0x01, 0x01}));
    g_chGain[0] = 100;
    sync.OnParamSyncTick();
    TakeQueuedCommands();
    sync.OnParamSyncTick();
    EXPECT_EQ(Codes(TakeQueuedCommands()), (Codes_{kCmdImageAChunk}));
}

// Closing the window: every chunk not sent yet goes out as fast as the ring takes it, not one per tick.
TEST_F(ReadAll, FlushSendsEveryPendingChunkAsTheRingTakesThem) {
    EXPECT_TRUE(sync.FlushUpload()) << "never read: nothing goes to the device";
    EXPECT_TRUE(TakeQueuedCommands().empty());
    InStepAfterReadAll();
    std::memset(g_imageAShadow, 0xAA, sizeof g_imageAShadow); // every chunk of A and B differs
    std::memset(g_imageBShadow, 0xAA, sizeof g_imageBShadow);
    std::vector<Payload> sent;
    int calls = 0;
    for (bool done = false; !done && calls < 10; ++calls) {
        done = sync.FlushUpload();
        const auto taken = TakeQueuedCommands(); // the transmitter empties the ring between calls
        sent.insert(sent.end(), taken.begin(), taken.end());
    }
    EXPECT_EQ(calls, 2) << "more chunks than ring slots";
    const auto codes = Codes(sent);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), kCmdImageAChunk), 43);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), kCmdImageBChunk), (GetImageBSize() + 55) / 56);
    EXPECT_EQ(std::memcmp(g_imageA, g_imageAShadow, static_cast<std::size_t>(GetImageASize())), 0);
}

// The wait before the window closes: it ends when all is sent, at once when the link goes, and after
// 3 s of a link that takes nothing; the window hides only when there is something to wait for.
TEST(CloseDrain, EndsWhenSentWhenTheLinkGoesOrAfterTheLimit) {
    using namespace std::chrono;
    struct Case {
        const char* name;
        int sentAfter; // calls of allSent until it says true (-1 never)
        int linkUpFor; // calls of linkUp that find the link up (-1 always)
        bool result;
        int pauses;
    } cases[] = {
        {"nothing pending", 1, -1, true, 0},
        {"sent after two pauses", 3, -1, true, 2},
        {"link lost", -1, 2, false, 2},
        {"limit", -1, -1, false, static_cast<int>(kCloseDrainLimit / kCloseDrainStep)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        steady_clock::time_point clock{};
        int sentCalls = 0, upCalls = 0, pauses = 0, hidden = 0;
        const CloseDrainSteps steps{
            .linkUp = [&] { return c.linkUpFor < 0 || upCalls++ < c.linkUpFor; },
            .allSent = [&] { return ++sentCalls == c.sentAfter; },
            .beforeWait = [&] { ++hidden; },
            .now = [&] { return clock; },
            .sleep = [&](milliseconds ms) { clock += ms, ++pauses; },
        };
        EXPECT_EQ(DrainBeforeClose(steps), c.result);
        EXPECT_EQ(pauses, c.pauses);
        EXPECT_EQ(hidden, c.pauses > 0 ? 1 : 0);
    }
}

TEST_F(ReadAll, PresetRecallStopsTheUploadAndReadsTheSlotWithoutImageC) {
    EXPECT_FALSE(sync.StartPresetRecall(7));
    EXPECT_FALSE(sync.StartPresetRecall(-1));
    EXPECT_TRUE(TakeQueuedCommands().empty());
    host.SetTimer(IDT_PARAM_SYNC, 100);
    ASSERT_TRUE(sync.StartPresetRecall(6));
    EXPECT_FALSE(host.Running(IDT_PARAM_SYNC));
    // The fence: its reply retires every read sent before the recall.
    EXPECT_EQ(TakeQueuedCommands(), (std::vector<Payload>{{0x01, 0x02}, {0x0F, 75, 6}}));
    g_deviceIdentified = 1;
    EXPECT_TRUE(ImageAArrives());
    EXPECT_EQ(Codes(TakeQueuedCommands()), (Codes_{kCmdRequestImageB}));
    EXPECT_EQ(host.progressDialogs, 0);
}

TEST_F(ReadAll, RecallRightAfterTheReadAllStillTakesTheImageCItAskedFor) {
    Identify();
    ImageAArrives(); // B and C requested
    ASSERT_TRUE(sync.StartPresetRecall(2));
    EXPECT_TRUE(sync.OnImageCReceived());
    EXPECT_EQ(g_imageCEnabled, 1);
    EXPECT_TRUE(ImageAArrives());
    EXPECT_TRUE(ImageBArrives());
    EXPECT_TRUE(host.Running(IDT_PARAM_SYNC));
}

TEST_F(ReadAll, PresetSaveSendsPendingChunksFirstThenNameThenQuery) {
    Identify();
    ImageAArrives();
    ImageBArrives();
    sync.OnImageCReceived();
    SerializeImageA();
    std::memcpy(g_imageAShadow, g_imageA, sizeof g_imageA);
    SerializeImageB(0);
    std::memcpy(g_imageBShadow, g_imageB, sizeof g_imageB);
    SerializeImageC();
    std::memcpy(g_imageCShadow, g_imageC, sizeof g_imageC);
    TakeQueuedCommands();

    EXPECT_FALSE(sync.SavePreset(7, "x", 1));
    EXPECT_TRUE(TakeQueuedCommands().empty());
    g_chGain[0] = 100;
    g_chGain[11] = 200; // far apart: two chunks at least
    ASSERT_TRUE(sync.SavePreset(3, "Bass", 4));
    const auto cmds = TakeQueuedCommands();
    ASSERT_FALSE(cmds.empty());
    EXPECT_EQ(cmds.back()[0], kCmdPresetName);
    const auto codes = Codes(cmds);
    EXPECT_TRUE(std::all_of(codes.begin(), codes.end() - 1, [](auto c) { return c == kCmdImageAChunk; }));
    EXPECT_GE(codes.size(), 3u);
    EXPECT_EQ(std::memcmp(g_imageA, g_imageAShadow, static_cast<std::size_t>(GetImageASize())), 0);
    Payload name{0x12, 3, 'B', 'a', 's', 's'};
    name.resize(22, 0);
    EXPECT_EQ(cmds.back(), name);
    g_curPreset = 0; // an identity reply names the device's current slot before the query goes out
    sync.OnParamSyncTick();
    EXPECT_EQ(TakeQueuedCommands(), (std::vector<Payload>{{0x0D, 3}}));
}

TEST_F(ReadAll, PresetSaveWaitingForRoomKeepsItsSlotWhenAnIdentityReplyMovesTheCurrentOne) {
    Identify();
    ImageAArrives();
    ImageBArrives();
    TakeQueuedCommands();
    while (!g_sockTxRing.Full())
        g_sockTxRing.TryEnqueue(std::span<const std::uint8_t>(Payload{0x5A, 1, 0x01, 0x01}));
    ASSERT_TRUE(sync.SavePreset(3, "Bass", 4));
    ASSERT_TRUE(sync.PresetSavePending());
    TakeQueuedCommands();
    g_curPreset = 0; // the device's identity reply names its current slot
    std::vector<Payload> sent;
    for (int tick = 0; tick < 200 && sync.PresetSavePending(); ++tick) {
        sync.OnParamSyncTick();
        for (auto& p : TakeQueuedCommands())
            sent.push_back(std::move(p));
    }
    ASSERT_FALSE(sync.PresetSavePending());
    const auto name =
        std::find_if(sent.begin(), sent.end(), [](const Payload& p) { return p[0] == kCmdPresetName; });
    ASSERT_NE(name, sent.end());
    EXPECT_EQ((*name)[1], 3);
}

TEST_F(ReadAll, PresetSaveStillWaitingForRoomIsReportedFailedWhenARecallOrALinkLossDropsIt) {
    struct Case {
        const char* name;
        bool ringFull; // the save waits for room
        std::function<void(FakeSyncHost&, CReadAllSync&)> follow;
        int reports;
    } cases[] = {
        {"recall", true, [](FakeSyncHost&, CReadAllSync& s) { s.StartPresetRecall(1); }, 1},
        {"link loss", true, [](FakeSyncHost& h, CReadAllSync& s) { h.linkUp = false, s.OnLinkPollTick(); },
         1},
        {"link lost, reported by the link", true, [](FakeSyncHost&, CReadAllSync& s) { s.OnLinkLost(); }, 1},
        {"recall after a sent save", false, [](FakeSyncHost&, CReadAllSync& s) { s.StartPresetRecall(1); },
         0},
    };
    for (const auto& c : cases) {
        ResetProcessState();
        g_modelClass = 3;
        FakeSyncHost h;
        CReadAllSync s{h};
        g_deviceIdentified = 1;
        s.OnLinkPollTick();
        AllBlocksIn();
        s.OnImageAReceived();
        AllBlocksIn();
        s.OnImageBReceived();
        TakeQueuedCommands();
        if (c.ringFull)
            while (!g_sockTxRing.Full())
                g_sockTxRing.TryEnqueue(std::span<const std::uint8_t>(Payload{0x5A, 1, 0x01, 0x01}));
        ASSERT_TRUE(s.SavePreset(3, "Bass", 4)) << c.name;
        ASSERT_EQ(s.PresetSavePending(), c.ringFull) << c.name;
        TakeQueuedCommands();
        c.follow(h, s);
        std::vector<std::uint8_t> codes;
        for (int tick = 0; tick < 50; ++tick) { // the report comes at the next poll tick at the latest
            s.OnLinkPollTick();
            s.OnParamSyncTick();
            for (auto code : Codes(TakeQueuedCommands()))
                codes.push_back(code);
        }
        EXPECT_EQ(h.presetSaveFailed, c.reports) << c.name;
        EXPECT_FALSE(s.PresetSavePending()) << c.name;
        EXPECT_EQ(std::count(codes.begin(), codes.end(), kCmdPresetName), 0)
            << c.name; // never half-sent later
    }
}

TEST_F(ReadAll, RemovalEndsTheUploadAndTheNextLinkIsReadEvenWithoutAPollTickSeeingItDown) {
    Identify();
    ImageAArrives();
    ImageBArrives();
    ASSERT_TRUE(host.Running(IDT_PARAM_SYNC));
    // The USB device goes; the TCP link is up before the next poll tick.
    g_deviceIdentified = 0;
    sync.OnLinkLost();
    EXPECT_FALSE(host.Running(IDT_PARAM_SYNC));
    EXPECT_FALSE(sync.UploadRunning());
    TakeQueuedCommands();
    Identify();
    EXPECT_EQ(host.progressDialogs, 2);
    EXPECT_EQ(Codes(TakeQueuedCommands()), (Codes_{kCmdReadImageA}));
}

// After a firmware upgrade the device is identified at the next poll tick, however its last query fared
// while the upgrade ran (the device talked all along: block requests).
TEST_F(ReadAll, AfterAnUpgradeTheDeviceIsAskedAtOnce) {
    InStepAfterReadAll();
    ForgetImageReads(); // the read-all's answers all came
    for (int t = 0; t < 30; ++t)
        sync.OnLinkPollTick(); // a query the upgrading device leaves unanswered
    ASSERT_EQ(Codes(TakeQueuedCommands()), (Codes_{kCmdIdentityQuery}));
    for (int t = 0; t < 100; ++t) {
        g_deviceOwes.Heard(); // a block request
        sync.OnLinkPollTick();
    }
    ASSERT_TRUE(TakeQueuedCommands().empty()) << "no query while the talking device owes one";
    sync.ReadAnew();
    sync.OnLinkPollTick();
    EXPECT_EQ(Codes(TakeQueuedCommands()), (Codes_{kCmdIdentityQuery}));
}

// A PC file loaded once a reset's image A is in but before its image B wins whole: image B's answer is
// passed over and the whole store, routing and all, goes to the device.
TEST_F(ReadAll, AFileLoadedBeforeImageBOfAResetWinsWhole) {
    InStepAfterReadAll();
    sync.FactoryReset();
    sync.OnLinkPollTick(); // the reset's read-all
    ASSERT_TRUE(ImageAArrives());
    ASSERT_TRUE(sync.SetupNotInYet());
    TakeQueuedCommands();
    sync.WholeStoreReplaced();
    EXPECT_TRUE(sync.UploadRunning());
    EXPECT_FALSE(sync.SetupNotInYet());
    const auto fence = Codes(TakeQueuedCommands());
    EXPECT_EQ(fence, (Codes_(fence.size(), kCmdIdentityQuery))) << "only the fence";
    EXPECT_FALSE(ImageBArrives()) << "the answer for the setup before the file is passed over";
    std::vector<std::uint8_t> sent;
    for (int t = 0; t < 60; ++t) {
        sync.OnParamSyncTick();
        for (std::uint8_t code : Codes(TakeQueuedCommands()))
            sent.push_back(code);
    }
    EXPECT_EQ(std::count(sent.begin(), sent.end(), kCmdImageBChunk), (GetImageBSize() + 55) / 56);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), kCmdImageAChunk),
              ChunkCount(GetImageASize(), kImageAChunks));
}

TEST_F(ReadAll, FactoryResetReadsTheDeviceAnew) {
    Identify();
    ImageAArrives();
    ImageBArrives(); // image C, of the setup before the reset, is still on its way
    TakeQueuedCommands();
    g_chGain[0] = 100; // an edit not sent yet
    sync.RequestReadAll();
    EXPECT_FALSE(host.Running(IDT_PARAM_SYNC));
    EXPECT_FALSE(host.Running(IDT_READALL_WATCHDOG));
    EXPECT_FALSE(sync.OnImageCReceived());
    sync.OnLinkPollTick();
    EXPECT_EQ(Codes(TakeQueuedCommands()), (Codes_{kCmdReadImageA}));
    EXPECT_EQ(host.progressDialogs, 2);
}

// A device that answers in order, one reply after another, as slow as its kind is: its replies go
// through the reads' bookkeeping and reach the read-all as the reply dispatcher would pass them.
class InOrderDevice {
  public:
    enum class Kind { LateReads, Paced, NoImageB };
    explicit InOrderDevice(Kind kind) : m_kind(kind) {}

    // The commands the console queued since the last call, in order.
    void Take() {
        for (const Payload& p : TakeQueuedCommands()) {
            m_log.push_back(p.at(0));
            if (p[0] == kCmdReadImageA) {
                const int count = ImageABlockCount(GetImageASize());
                for (int b = 0; b < count; ++b)
                    m_out.push_back({Reply::A, b, b == 0 && m_kind == Kind::LateReads ? 35 : 0});
                if (p.at(2) == kReadCurrentSetup)
                    for (int n = 0; n < 23; ++n)
                        m_out.push_back({Reply::Name, n, 0});
            } else if (p[0] == kCmdRequestImageB && m_kind != Kind::NoImageB) {
                for (int b = 0; b < (GetImageBSize() + 55) / 56; ++b)
                    m_out.push_back({Reply::B, b, 0});
            } else if (p[0] == kCmdRequestImageC) {
                m_out.push_back({Reply::C, 0, 0});
            } else if (p[0] == kCmdIdentityQuery) {
                m_out.push_back({Reply::Identity, 0, 0});
            }
        }
    }
    // One watchdog tick (100 ms) of the device: what is due goes out.
    void Tick(CReadAllSync& sync) {
        while (!m_out.empty()) {
            Reply& r = m_out.front();
            const int cost = m_kind == Kind::Paced ? 15 : r.extraTicks;
            if (++r.waited < cost)
                return;
            const Reply sent = r;
            m_out.pop_front();
            Deliver(sent, sync);
            if (cost > 0)
                return; // one paced reply per tick at most
        }
    }
    const std::vector<std::uint8_t>& Log() const { return m_log; }
    bool imageBDecoded = false;

  private:
    struct Reply {
        enum Code { A, B, C, Name, Identity } code;
        int block;
        int extraTicks; // before it leaves, after the reply before it
        int waited = 0;
    };
    void Deliver(const Reply& r, CReadAllSync& sync) {
        if (r.code == Reply::Identity) {
            if (IdentityAnswered())
                ++g_readAnswers; // as the dispatcher counts it
            return;
        }
        ++g_readAnswers;
        if (r.code == Reply::Name) {
            g_deviceOwes.Heard();
            return;
        }
        if (r.code == Reply::C) {
            if (g_imageCReads.Arrived(0, 1, nullptr) != CImageReads::Block::Skip)
                sync.OnImageCReceived();
            return;
        }
        const bool a = r.code == Reply::A;
        const int count = a ? ImageABlockCount(GetImageASize()) : (GetImageBSize() + 55) / 56;
        const auto taken = (a ? g_imageAReads : g_imageBReads)
                               .Arrived(r.block, count, a ? &g_imageABlocks : &g_imageBBlocks);
        if (taken != CImageReads::Block::TakeLast)
            return;
        if (a)
            sync.OnImageAReceived();
        else
            imageBDecoded = sync.OnImageBReceived().has_value() || imageBDecoded;
    }
    Kind m_kind;
    std::deque<Reply> m_out;
    std::vector<std::uint8_t> m_log;
};

// Ten link-poll ticks and one watchdog tick: 100 ms of the console against the device.
void RunTick(CReadAllSync& sync, FakeSyncHost& host, InOrderDevice& device) {
    for (int i = 0; i < 10; ++i) {
        sync.OnLinkPollTick();
        device.Take();
    }
    if (host.Running(IDT_READALL_WATCHDOG))
        sync.OnWatchdogTick();
    device.Take();
    device.Tick(sync);
}

// A slow device that answers in order is not flooded: a read asked while the answers it waits for
// are still to come would cost it a whole answer more. The header says "Connected" only once images A
// and B are in, and a missing image B ends in the give-up.
TEST_F(ReadAll, ASlowDeviceThatAnswersInOrderIsNotFlooded) {
    const auto countBefore = [](const std::vector<std::uint8_t>& log, std::size_t from, std::uint8_t code,
                                std::uint8_t until) {
        int n = 0;
        for (std::size_t i = from; i < log.size() && log[i] != until; ++i)
            n += log[i] == code;
        return n;
    };
    {
        SCOPED_TRACE("each read of image A answered 3.5 s late, then a factory reset");
        InOrderDevice device(InOrderDevice::Kind::LateReads);
        g_deviceIdentified = 1;
        for (int t = 0; t < 300 && !sync.UploadRunning(); ++t)
            RunTick(sync, host, device);
        ASSERT_TRUE(sync.UploadRunning());
        for (int t = 0; t < 200; ++t)
            RunTick(sync, host, device); // the leftover answers drain
        const std::size_t resetAt = device.Log().size();
        sync.FactoryReset();
        bool connectedEarly = false;
        for (int t = 0; t < 600 && !sync.UploadRunning(); ++t) {
            RunTick(sync, host, device);
            connectedEarly |= !sync.SetupNotInYet() && !device.imageBDecoded;
        }
        EXPECT_TRUE(sync.UploadRunning());
        EXPECT_FALSE(connectedEarly);
        EXPECT_LE(countBefore(device.Log(), resetAt, kCmdReadImageA, kCmdRequestImageB), 3);
        EXPECT_EQ(host.importFailed, 0);
    }
    for (const auto kind : {InOrderDevice::Kind::Paced, InOrderDevice::Kind::NoImageB}) {
        SCOPED_TRACE(kind == InOrderDevice::Kind::Paced ? "every reply 1.5 s after the one before"
                                                        : "image B never answered");
        ResetProcessState();
        g_modelClass = 3;
        g_firmwareDate = 201007;
        FakeSyncHost h;
        CReadAllSync s{h};
        InOrderDevice device(kind);
        g_deviceIdentified = 1;
        bool connectedEarly = false;
        int t = 0;
        for (; t < 8000 && !s.UploadRunning() && !s.OutOfStep(); ++t) {
            RunTick(s, h, device);
            connectedEarly |= !s.SetupNotInYet() && !device.imageBDecoded;
            if (t == 1300) {
                EXPECT_LE(countBefore(device.Log(), 0, kCmdReadImageA, 0xFF), 5) << "in the first 130 s";
            }
        }
        EXPECT_FALSE(connectedEarly);
        if (kind == InOrderDevice::Kind::Paced) {
            EXPECT_TRUE(s.UploadRunning());
            EXPECT_EQ(h.importFailed, 0);
        } else {
            EXPECT_TRUE(s.OutOfStep()) << "without image B the console is not in step";
            EXPECT_FALSE(s.UploadRunning());
        }
    }
}

// The poll tick skips the ticks QuietTicksAhead calls idle (the clock wakes it early on a link event);
// the device and the user must see exactly what a tick every 10 ms gives: the identity query on the
// first tick of a link and every 30th after, the read-all on the tick after the identity reply, the
// report of a give-up at the next tick and the quiet retry 300 ticks later.
TEST_F(ReadAll, SkippingQuietPollTicksChangesNothingTheDeviceOrTheUserSees) {
    using Log = std::vector<std::pair<int, int>>; // (tick, command code, or -1 for the report)
    auto run = [](bool skip, int* runs) {
        ResetProcessState();
        g_modelClass = 3;
        FakeSyncHost h;
        CReadAllSync s{h};
        // The image never comes: the read-all gives up inside its dialog, and again after each pause.
        h.insideProgressDialog = [&] {
            for (int i = 0; i < 41; ++i)
                s.OnWatchdogTick();
        };
        h.linkUp = false;
        Log log;
        int lastRun = -1, snoozedTo = -1;
        std::uint64_t snoozedAt = 0; // the wake serial when the snooze was set: a wake since ends it
        *runs = 0;
        for (int t = 0; t < 1600; ++t) {
            bool woken = false; // events between ticks, each with the wake its link thread gives
            if (t == 40 || t == 1000 || t == 1207)
                h.linkUp = true, woken = true;
            if (t == 900 || t == 1200)
                h.linkUp = false, woken = true;
            if (t == 117 || t == 1100) // the first identity reply
                g_deviceIdentified = 1, woken = true;
            if (t % 50 == 0 && h.Running(IDT_READALL_WATCHDOG)) { // its own timer, squeezed
                for (int i = 0; i < 41; ++i)
                    s.OnWatchdogTick();
                for (auto code : CodesAnswered())
                    log.emplace_back(t, code);
            }
            if (skip && t <= snoozedTo && !woken && timer_wake::g_serial.load() == snoozedAt)
                continue;
            const int failedBefore = h.importFailed;
            const std::uint64_t began = timer_wake::g_serial.load();
            s.OnLinkPollTick(lastRun < 0 ? 1 : t - lastRun);
            ++*runs;
            lastRun = t;
            snoozedAt = timer_wake::g_serial.load();
            snoozedTo = snoozedAt == began ? t + s.QuietTicksAhead() : t; // a wake during the tick voids it
            for (auto code : CodesAnswered())
                log.emplace_back(t, code);
            if (h.importFailed != failedBefore)
                log.emplace_back(t, -1);
        }
        return log;
    };
    int everyTick = 0, skipping = 0;
    const Log expected = run(false, &everyTick);
    const Log seen = run(true, &skipping);
    EXPECT_EQ(seen, expected);
    ASSERT_GE(expected.size(), 3u);
    EXPECT_EQ(expected[0], (std::pair{40, int{kCmdIdentityQuery}}));
    EXPECT_EQ(expected[1], (std::pair{70, int{kCmdIdentityQuery}}));
    EXPECT_TRUE(std::count(expected.begin(), expected.end(), std::pair{117, int{kCmdReadImageA}}));
    EXPECT_LT(skipping * 8, everyTick) << "the quiet ticks are skipped";
}

// The same inside the progress dialog of a read-all that succeeds (its poll ticks run nested in the
// dialog's loop): the identity query holds while an image is pending and comes again at the 30th tick,
// with or without the ticks between.
TEST(ReadAllQuietTicks, InsideTheProgressDialogSkippingChangesNothingTheDeviceSees) {
    using Log = std::vector<std::pair<int, int>>; // (tick, command code)
    auto run = [](bool skip, int* runs) {
        ResetProcessState();
        g_modelClass = 3;
        FakeSyncHost h;
        CReadAllSync s{h};
        Log log;
        int t = 0, lastRun = -1, snoozedTo = -1;
        std::uint64_t runSerial = 0, snoozedAt = 0;
        *runs = 0;
        auto take = [&] {
            for (auto code : CodesAnswered())
                log.emplace_back(t, code);
        };
        // Between two ticks: the images arrive as the dispatcher announces them (no wake).
        auto between = [&] {
            if (t == 137) {
                AnswerArrives(g_imageAReads, ImageABlockCount(GetImageASize()), &g_imageABlocks);
                s.OnImageAReceived();
            } else if (t == 161) {
                AnswerArrives(g_imageBReads, (GetImageBSize() + 55) / 56, &g_imageBBlocks);
                s.OnImageBReceived();
            } else if (t == 166) {
                AnswerArrives(g_imageCReads, 1, nullptr);
                s.OnImageCReceived();
            }
            take();
        };
        auto tick = [&] {
            const bool woken = t == 117; // the first identity reply
            if (woken)
                g_deviceIdentified = 1;
            if (skip && t <= snoozedTo && !woken && timer_wake::g_serial.load() == snoozedAt)
                return;
            // As the clock does: the tick's place on the grid is taken before it runs, and a snooze
            // counts from the last tick that ran (after the dialog, one nested in it), unless a wake
            // came since that tick began.
            const int ticks = lastRun < 0 ? 1 : t - lastRun;
            lastRun = t;
            runSerial = timer_wake::g_serial.load();
            s.OnLinkPollTick(ticks);
            ++*runs;
            snoozedAt = timer_wake::g_serial.load();
            snoozedTo = snoozedAt == runSerial ? lastRun + s.QuietTicksAhead() : lastRun;
            take();
        };
        h.insideProgressDialog = [&] {
            const int end = t + 200; // the dialog closes at its own poll, well after the images
            while (++t < end) {
                between();
                tick();
            }
        };
        for (; t < 600; ++t) {
            between();
            tick();
        }
        EXPECT_EQ(s.SyncState(), 8);
        EXPECT_TRUE(s.UploadRunning());
        return log;
    };
    int everyTick = 0, skipping = 0;
    const Log expected = run(false, &everyTick);
    const Log seen = run(true, &skipping);
    EXPECT_EQ(seen, expected);
    // Queries up to the reply, the read-all, none while the images are pending, then every 30th tick.
    Log queries;
    for (const auto& entry : expected)
        if (entry.second == kCmdIdentityQuery && entry.first > 117)
            queries.push_back(entry);
    ASSERT_GE(queries.size(), 3u);
    EXPECT_GT(queries[0].first, 166);
    EXPECT_EQ(queries[1].first - queries[0].first, 30);
    EXPECT_LT(skipping * 8, everyTick) << "the quiet ticks are skipped";
}

} // namespace
