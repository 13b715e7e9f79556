// The console and the device never drift apart without the user being told: lost, duplicated and
// reordered blocks, a recall or a read-all that gives up, and a slow device, against the simulated
// device over loopback TCP and the in-process HID backend.

#include "link/image_reads.h"
#include "tests/support/held_reply.h"
#include "tests/support/sim_console.h"
#include "sync_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

using namespace std::chrono_literals;

// What the console believes the device holds (its store, encoded) against what the device holds.
bool ConsoleMatchesDevice(CSimulatedDevice& sim) {
    SerializeImageA();
    SerializeImageB(0);
    const auto a = sim.Device().Image(SimImage::A);
    const auto b = sim.Device().Image(SimImage::B);
    return std::memcmp(g_imageA, a.data(), a.size()) == 0 && std::memcmp(g_imageB, b.data(), b.size()) == 0;
}

std::string TransportName(const ::testing::TestParamInfo<Transport>& info) {
    return info.param == Transport::Tcp ? "tcp" : "usb";
}

class Resync : public KoraTest, public ::testing::WithParamInterface<Transport> {};

struct BlockFault {
    const char* name;
    int dropEvery;
    int duplicateEvery;
    int swapEvery;
};

class ResyncBlockFaults : public KoraTest,
                          public ::testing::WithParamInterface<std::tuple<BlockFault, Transport>> {};

// An image counts only when every block arrived; a hole is asked for again, never decoded from stale
// bytes (which image and shadow would then agree on for good).
TEST_P(ResyncBlockFaults, ReadAllEndsWithTheDevicesSetup) {
    const auto& [fault, transport] = GetParam();
    // 50 blocks of image A: an even number, so swapping pairs puts the last block ahead of the one
    // before it; and with the 23 names a pass of 73 replies, so each pass drops other blocks.
    CSimulatedDevice sim({.modelClass = 1, .firmwareDate = 190820});
    ASSERT_TRUE(sim.StartTcp());
    sim.Faults().SetDropEvery(fault.dropEvery);
    sim.Faults().SetDuplicateEvery(fault.duplicateEvery);
    sim.Faults().SetSwapEvery(fault.swapEvery);
    CTestConsole console(sim, transport);
    ASSERT_TRUE(console.WaitReadAll(60s));
    EXPECT_EQ(g_progress.load(), 1000) << "the progress dialog closes";
    sim.Faults().Reset();
    console.loop.RunFor(500ms);
    EXPECT_TRUE(ConsoleMatchesDevice(sim));
    // The device's own setup needs no repair: a chunk means stale bytes went back to it.
    EXPECT_EQ(sim.Log().Count(0x11) + sim.Log().Count(0x16), 0u);
    EXPECT_EQ(console.loop.importFailed, 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, ResyncBlockFaults,
                         ::testing::Combine(::testing::Values(BlockFault{"drop7", 7, 0, 0},
                                                              BlockFault{"duplicate3", 0, 3, 0},
                                                              BlockFault{"swap2", 0, 0, 2}),
                                            ::testing::Values(Transport::Tcp, Transport::Usb)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Transport::Tcp ? "_tcp" : "_usb");
                         });

// A recall the device never answers ends in a fresh read-all, after which edits reach the device.
TEST_P(Resync, AFailedRecallIsFollowedByAFreshReadAll) {
    CSimulatedDevice sim({.modelClass = 0, .firmwareDate = 210416});
    auto console = ConsoleAfterReadAll(sim, GetParam());
    ASSERT_TRUE(console);
    sim.Faults().SetSilent(true);
    ASSERT_TRUE(console->sync.StartPresetRecall(4));
    ASSERT_TRUE(console->loop.RunUntil([&] { return console->loop.importFailed > 0; }, 40s));
    sim.Faults().SetSilent(false);
    ASSERT_TRUE(console->loop.RunUntil([&] { return console->sync.UploadRunning(); }, 20s));
    g_chGain[1] = 250;
    EXPECT_TRUE(console->loop.RunUntil([&] { return ConsoleMatchesDevice(sim); }, 5s));
    EXPECT_EQ(console->loop.importFailed, 1);
}

// The retry of a recall asks for the slot the user chose, whatever slot identity replies report
// meanwhile; the recall then brings that slot's setup.
TEST_P(Resync, RecallRetryAsksForTheChosenSlot) {
    CSimulatedDevice sim({.modelClass = 0, .firmwareDate = 210416});
    auto console = ConsoleAfterReadAll(sim, GetParam());
    ASSERT_TRUE(console);
    // Slot 4 holds a level of 111, slot 0 (the device's current slot afterwards) one of 222.
    for (const auto& [slotToSave, gain] : {std::pair{4, 111}, std::pair{0, 222}}) {
        const int slot = slotToSave; // clang 14 cannot capture a structured binding
        g_chGain[2] = gain;
        ASSERT_TRUE(console->sync.SavePreset(slot, "Name", 4));
        ASSERT_TRUE(console->loop.RunUntil(
            [&] { return sim.Device().PresetImage(slot, SimImage::A) == sim.Device().Image(SimImage::A); },
            5s));
        ASSERT_TRUE(console->loop.RunUntil([&] { return ConsoleMatchesDevice(sim); }, 5s));
    }

    // The first request of the recall goes unanswered; the device answers again from the next command
    // on (the listener runs before the device acts on a command).
    const std::size_t before = sim.Log().Count(0x0F);
    std::atomic<int> seen{0};
    sim.Log().SetListener([&](const SimCommandRecord& r) {
        if (seen == 0 && r.payload.at(0) == 0x0F)
            seen = 1, sim.Faults().SetSilent(true);
        else if (seen == 1)
            seen = 2, sim.Faults().SetSilent(false);
    });
    ASSERT_TRUE(console->sync.StartPresetRecall(4));
    ASSERT_TRUE(console->loop.RunUntil([&] { return console->sync.UploadRunning(); }, 10s));
    sim.Log().SetListener(nullptr);
    const auto requests = sim.Log().PayloadsWithCode(0x0F);
    ASSERT_GT(requests.size(), before + 1);
    for (std::size_t i = before; i < requests.size(); ++i)
        EXPECT_EQ(requests[i].at(2), 4) << "request " << i;
    EXPECT_EQ(g_chGain[2], 111);
    EXPECT_EQ(sim.Device().CurrentPreset(), 4);
}

// A read-all that gives up says so once, shows "not in step" and is tried again after a pause.
TEST_P(Resync, AReadAllThatGivesUpIsTriedAgain) {
    CSimulatedDevice sim({.modelClass = 0, .firmwareDate = 210416});
    ASSERT_TRUE(sim.StartTcp());
    CTestConsole console(sim, GetParam());
    console.loop.onMessage = [&, inner = console.loop.onMessage](unsigned msg, WPARAM w, LPARAM l) {
        if (msg == WM_DEVICE_IDENTIFIED)
            sim.Faults().SetSilent(true);
        return inner(msg, w, l);
    };
    ASSERT_TRUE(console.loop.RunUntil([&] { return console.loop.importFailed > 0; }, 40s));
    EXPECT_TRUE(console.sync.OutOfStep());
    EXPECT_FALSE(console.sync.UploadRunning());
    sim.Faults().SetSilent(false);
    ASSERT_TRUE(console.WaitReadAll());
    EXPECT_FALSE(console.sync.OutOfStep());
    EXPECT_TRUE(ConsoleMatchesDevice(sim));
    EXPECT_EQ(console.loop.importFailed, 1);
    EXPECT_EQ(console.loop.progressDialogs, 1);
}

// A link that hangs (commands and replies lost both ways) through a factory reset and the read-alls
// after it: the reads it swallowed are not waited for, and a reset once it is back comes into step
// with one read of image A after the 17, and one more for each read the hang swallowed (an answer
// that may be one of theirs holds the setup from before the reset and is passed over).
TEST_P(Resync, AResetAfterAHangTakesTheFirstAnswer) {
    CSimulatedDevice sim({.modelClass = 0, .firmwareDate = 210416});
    const SimBytes factoryA =
        CSimulatedDevice({.modelClass = 0, .firmwareDate = 210416}).Device().Image(SimImage::A);
    auto console = ConsoleAfterReadAll(sim, GetParam());
    ASSERT_TRUE(console);
    g_chGain[1] = 250;
    ASSERT_TRUE(console->loop.RunUntil([&] { return ConsoleMatchesDevice(sim); }, 5s));

    sim.Faults().SetSilent(true);
    const std::size_t hangFrom = sim.Log().Records().size();
    console->sync.FactoryReset(); // lost, as is the read-all after it
    ASSERT_TRUE(console->loop.RunUntil([&] { return console->loop.importFailed > 0; }, 40s));
    ASSERT_TRUE(console->sync.DeviceSilent()) << "queries the hung device never answered";
    console->loop.RunFor(5s); // a silent device is asked nothing but queries
    EXPECT_FALSE(console->sync.ReadAllRunning());
    sim.Faults().SetSilent(false);

    const std::size_t before = sim.Log().Records().size();
    console->sync.FactoryReset();
    ASSERT_TRUE(console->loop.RunUntil([&] { return console->sync.UploadRunning(); }, 20s));
    const auto records = sim.Log().Records();
    const auto readsOfA = [&](std::size_t from, std::size_t to) {
        return std::count_if(records.begin() + static_cast<std::ptrdiff_t>(from),
                             records.begin() + static_cast<std::ptrdiff_t>(to),
                             [](const auto& r) { return r.payload.at(0) == kCmdReadImageA; });
    };
    const auto swallowed = readsOfA(hangFrom, before);
    EXPECT_GE(swallowed, 1);
    const auto reads = readsOfA(before, records.size());
    EXPECT_GE(reads, 1);
    EXPECT_LE(reads, 1 + swallowed);
    std::vector<std::uint8_t> codes;
    for (std::size_t i = before; i < records.size(); ++i)
        codes.push_back(records[i].payload.at(0));
    EXPECT_EQ(codes.front(), kCmdFactoryReset);
    EXPECT_TRUE(sim.Device().Image(SimImage::A) == factoryA);
    EXPECT_TRUE(ConsoleMatchesDevice(sim));
}

// A device whose answers keep their holes (the same replies lost each pass, or every other one): each
// give-up closes the progress dialog and is reported once; the console reads the device again later
// and is in step once the losses stop.
class LossyReadAll : public KoraTest, public ::testing::WithParamInterface<int> {};

TEST_P(LossyReadAll, TheDialogClosesAndALaterReadAllComesIntoStep) {
    // 50 blocks of image A and 23 names: every 7th reply lost leaves holes no pass fills.
    CSimulatedDevice sim({.modelClass = 0, .firmwareDate = 201007});
    ASSERT_TRUE(sim.StartTcp());
    sim.Faults().SetDropEvery(GetParam());
    CTestConsole console(sim, Transport::Tcp);
    ASSERT_TRUE(console.loop.RunUntil(
        [&] { return console.loop.progressDialogs > 0 && !console.sync.ReadAllRunning(); }, 90s));
    EXPECT_EQ(console.loop.progressDialogsLeftOpen, 0);
    EXPECT_EQ(g_progress.load(), 1000);
    if (console.sync.OutOfStep()) {
        EXPECT_EQ(console.loop.importFailed, 1);
        const std::size_t reads = sim.Log().Count(kCmdReadImageA);
        sim.Faults().SetDropEvery(0);
        ASSERT_TRUE(console.loop.RunUntil([&] { return sim.Log().Count(kCmdReadImageA) > reads; }, 20s))
            << "a later read-all";
    }
    sim.Faults().SetDropEvery(0);
    ASSERT_TRUE(console.loop.RunUntil(
        [&] {
            return console.sync.UploadRunning() && !console.sync.OutOfStep() && ConsoleMatchesDevice(sim);
        },
        30s));
    EXPECT_EQ(console.loop.progressDialogs, 1);
}

INSTANTIATE_TEST_SUITE_P(Drops, LossyReadAll, ::testing::Values(7, 2),
                         [](const auto& info) { return "every" + std::to_string(info.param); });

// While "Import failed" waits for OK, a device that comes back is read.
TEST_P(Resync, TheImportFailedBoxDoesNotHoldTheNextReadAll) {
    const bool usb = GetParam() == Transport::Usb;
    CSimulatedDevice sim({.modelClass = 0, .firmwareDate = 210416});
    ASSERT_TRUE(sim.StartTcp());
    CTestConsole console(sim, GetParam());
    console.loop.onMessage = [&, inner = console.loop.onMessage](unsigned msg, WPARAM w, LPARAM l) {
        if (msg == WM_DEVICE_IDENTIFIED && console.loop.importFailed == 0)
            sim.Faults().SetSilent(true);
        return inner(msg, w, l);
    };
    bool readWhileOpen = false;
    console.loop.insideImportFailed = [&] {
        sim.Faults().SetSilent(false);
        if (usb) {
            sim.SetUsbPresent(false);
            console.loop.RunUntil([&] { return !console.loop.IsLinkUp(); }, 5s);
            sim.SetUsbPresent(true);
        } else {
            sim.CloseConnection();
        }
        readWhileOpen = console.WaitReadAll();
    };
    ASSERT_TRUE(console.loop.RunUntil([&] { return console.loop.importFailed > 0; }, 40s));
    EXPECT_TRUE(readWhileOpen);
    EXPECT_TRUE(ConsoleMatchesDevice(sim));
}

// A slow device that answers every request is read in one go: B and C are asked for once.
TEST_P(Resync, ASlowDeviceCompletesItsReadAll) {
    CSimulatedDevice sim({.modelClass = 0, .firmwareDate = 210416});
    ASSERT_TRUE(sim.StartTcp());
    sim.Faults().SetReplyDelay(200ms);
    CTestConsole console(sim, GetParam());
    ASSERT_TRUE(console.WaitReadAll(90s));
    EXPECT_EQ(console.loop.importFailed, 0);
    EXPECT_EQ(sim.Log().Count(0x13), 1u);
    EXPECT_EQ(sim.Log().Count(0x1A), 1u);
}

INSTANTIATE_TEST_SUITE_P(Links, Resync, ::testing::Values(Transport::Tcp, Transport::Usb), TransportName);

// A slow link: the device answers reads seconds late, in order, and a read-all has given up on them
// (or is still waiting for the first). A factory reset or a recall then changes the device's setup
// while those answers are still on their way. The window ends with the setup the device now holds,
// never one of the late answers; nothing of the old setup goes back to the device, and the next edit
// sends only itself.
enum class SetupChange { ResetAfterAGiveUp, ResetDuringARead, Recall };

struct LateAnswerCase {
    const char* name;
    SetupChange change;
    Transport transport;
};

class LateAnswers : public KoraTest, public ::testing::WithParamInterface<LateAnswerCase> {};

TEST_P(LateAnswers, AnAnswerSentBeforeASetupChangeIsNotTakenForTheNewSetup) {
    const LateAnswerCase& c = GetParam();
    const SimConfig config{.modelClass = 1, .firmwareDate = 201007};
    const SimBytes factoryA = CSimulatedDevice(config).Device().Image(SimImage::A);
    CSimulatedDevice sim(config);
    auto console = ConsoleAfterReadAll(sim, c.transport);
    ASSERT_TRUE(console);
    const int factoryGain = g_chGain[1];
    // Slot 2 holds CH2 at 100; the device at 250, CH4 at 200, the master at 30.
    g_chGain[1] = 100;
    ASSERT_TRUE(console->loop.RunUntil([&] { return ConsoleMatchesDevice(sim); }, 5s));
    ASSERT_TRUE(console->sync.SavePreset(2, "Low", 3));
    ASSERT_TRUE(console->loop.RunUntil(
        [&] { return sim.Device().PresetImage(2, SimImage::A) == sim.Device().Image(SimImage::A); }, 5s));
    g_chGain[1] = 250;
    g_chGain[3] = 200;
    g_masterAtten = 30;
    ASSERT_TRUE(console->loop.RunUntil([&] { return ConsoleMatchesDevice(sim); }, 5s));
    const SimBytes slot2 = sim.Device().PresetImage(2, SimImage::A);

    // The device takes the next reads but answers them only once released; the read-all gives up, or
    // the reset comes inside its dialog while the first read is held.
    const std::size_t chunksBefore = sim.Log().Count(kCmdImageAChunk) + sim.Log().Count(kCmdImageBChunk);
    CHeldReply held(sim, kCmdReadImageA);
    bool resetInside = false;
    if (c.change == SetupChange::ResetDuringARead) {
        console->loop.insideProgressDialog = [&] {
            if (resetInside)
                return;
            resetInside = true;
            ASSERT_TRUE(console->loop.RunUntil([&] { return held.Holding(); }, 5s));
            console->sync.FactoryReset();
            held.Release();
        };
    }
    console->sync.RequestReadAll();
    if (c.change != SetupChange::ResetDuringARead) { // the change comes while the device may still answer
        ASSERT_TRUE(console->loop.RunUntil([&] { return console->sync.OutOfStep(); }, 20s));
    }

    // The late answers come once the console has asked for the new setup: with the progress dialog
    // of the read-all that follows, or at once when the read was asked for here.
    if (c.change == SetupChange::ResetDuringARead) {
        ASSERT_TRUE(console->loop.RunUntil([&] { return resetInside; }, 10s));
    } else if (c.change == SetupChange::Recall) {
        console->loop.insideProgressDialog = [&] { held.Release(); };
        ASSERT_TRUE(console->sync.StartPresetRecall(2));
        held.Release();
    } else {
        console->loop.insideProgressDialog = [&] { held.Release(); };
        const bool askedAtOnce = console->sync.ReadAllRunning();
        console->sync.FactoryReset();
        if (askedAtOnce)
            held.Release();
    }
    ASSERT_TRUE(console->loop.RunUntil(
        [&] { return console->sync.UploadRunning() && !console->sync.OutOfStep(); }, 30s));
    console->loop.RunFor(500ms); // upload ticks: none may find anything to send

    const SimBytes expected = c.change == SetupChange::Recall ? slot2 : factoryA;
    EXPECT_TRUE(sim.Device().Image(SimImage::A) == expected) << "the device holds the new setup";
    EXPECT_TRUE(ConsoleMatchesDevice(sim)) << "the store shows it";
    EXPECT_EQ(g_chGain[1], c.change == SetupChange::Recall ? 100 : factoryGain);
    EXPECT_EQ(sim.Log().Count(kCmdImageAChunk) + sim.Log().Count(kCmdImageBChunk), chunksBefore);

    g_chGain[0] = 240; // CH1's level: one chunk, and only its own change
    ASSERT_TRUE(console->loop.RunUntil([&] { return ConsoleMatchesDevice(sim); }, 5s));
    console->loop.RunFor(300ms);
    EXPECT_EQ(sim.Log().Count(kCmdImageAChunk) + sim.Log().Count(kCmdImageBChunk), chunksBefore + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LateAnswers,
    ::testing::Values(LateAnswerCase{"reset_after_a_give_up", SetupChange::ResetAfterAGiveUp, Transport::Tcp},
                      LateAnswerCase{"reset_after_a_give_up_usb", SetupChange::ResetAfterAGiveUp,
                                     Transport::Usb},
                      LateAnswerCase{"reset_during_a_read", SetupChange::ResetDuringARead, Transport::Tcp},
                      LateAnswerCase{"recall", SetupChange::Recall, Transport::Tcp}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
