// Presets, firmware upgrade and scene transfer against the simulated device.

#include "tests/support/sim_console.h"
#include "link/sync/sync_state.h"
#include "sync_test_support.h"
#include "tests/support/firmware_file.h"
#include "tests/support/process_state.h"
#include "model/file_read.h"
#include "tests/support/scene_file.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace std::chrono_literals;

class EndToEndTransfer : public KoraTest, public ::testing::WithParamInterface<Transport> {};

std::string Trimmed(const SimName& name) {
    return std::string(reinterpret_cast<const char*>(name.data()),
                       strnlen(reinterpret_cast<const char*>(name.data()), 20));
}

TEST_P(EndToEndTransfer, PresetSaveRecallNamesAndDelete) {
    CSimulatedDevice sim({.modelClass = 3, .firmwareDate = 201007});
    auto console = ConsoleAfterReadAll(sim, GetParam());
    ASSERT_TRUE(console);
    auto& dev = sim.Device();

    // The latest edit goes out before the save, so slot 3 holds it.
    g_chGain[2] = 77;
    ASSERT_TRUE(console->sync.SavePreset(3, "Bass", 4));
    ASSERT_TRUE(console->loop.RunUntil(
        [&] { return console->presetSaved == 1 && sim.Log().Count(kCmdPresetNameQuery) >= 1; }, 5s));
    EXPECT_EQ(Trimmed(dev.PresetName(3)), "Bass");
    EXPECT_EQ(dev.PresetImage(3, SimImage::A), dev.Image(SimImage::A));
    const auto saved = dev.PresetImage(3, SimImage::A);
    EXPECT_EQ(std::memcmp(g_imageA, saved.data(), saved.size()), 0);
    // The name query of the next tick refreshes the slot's name from the device.
    console->loop.RunFor(300ms);
    std::memset(g_presetName[3], 'x', 20);
    g_presetNameAskPending = 1;
    ASSERT_TRUE(console->loop.RunUntil([&] { return std::strncmp(g_presetName[3], "Bass", 5) == 0; }, 5s));

    // Recall brings slot 3's values back into the store and the upload resumes.
    g_chGain[2] = 300;
    ASSERT_TRUE(console->loop.RunUntil([&] { return dev.Image(SimImage::A) != saved; }, 5s));
    ASSERT_TRUE(console->sync.StartPresetRecall(3));
    EXPECT_FALSE(console->sync.UploadRunning());
    ASSERT_TRUE(console->loop.RunUntil([&] { return console->sync.UploadRunning(); }, 5s));
    EXPECT_EQ(g_chGain[2], 77);
    EXPECT_EQ(g_curPreset, 3);

    // Delete slot 3: the device confirms.
    g_deleteAck = 0;
    SendDeletePresets(1u << 2);
    ASSERT_TRUE(console->loop.RunUntil([&] { return g_deleteAck == 1; }, 5s));
    EXPECT_EQ(Trimmed(dev.PresetName(3)), "");
}

TEST_P(EndToEndTransfer, FirmwareUpgradeOfASmallImage) {
    CSimulatedDevice sim({.modelClass = 4, .firmwareDate = 210416});
    auto console = ConsoleAfterReadAll(sim, GetParam());
    ASSERT_TRUE(console);
    const auto image = FirmwareImage(1000);
    ASSERT_EQ(console->transfers.Firmware().LoadBytes("system_Norra.img", image), FirmwareLoad::Ok);
    console->sync.StopUpload();
    ASSERT_TRUE(console->transfers.RequestUpgradeMode());
    ASSERT_TRUE(console->loop.RunUntil([&] { return sim.Device().UpgradesCompleted() == 1; }, 20s));
    ASSERT_TRUE(console->loop.RunUntil([&] { return g_upgradeMode == 0; }, 5s));
    EXPECT_EQ(sim.Device().FirmwareImage(), image);
    EXPECT_TRUE(sim.Device().FirmwareChecksumOk());
    EXPECT_EQ(g_progress, 1000);
    EXPECT_FALSE(console->transfers.Firmware().HasImage());
    // Nothing but firmware commands went out while the transfer ran.
    bool inTransfer = false;
    for (const auto& r : sim.Log().Records()) {
        if (r.payload[0] == kCmdFirmwareStart)
            inTransfer = true;
        if (inTransfer && r.payload[0] == kCmdFirmwareDone)
            break;
        if (inTransfer) {
            EXPECT_GT(r.payload[0], kLastOrdinaryCommand) << HexBytes(r.payload);
        }
    }
}

class EndToEndFirmware : public KoraTest {};

TEST_F(EndToEndFirmware, RemovalDuringTheUpgradeEndsItAndTheReturningDeviceIsServedAgain) {
    CSimulatedDevice sim({.modelClass = 1, .firmwareDate = 210416});
    auto console = ConsoleAfterReadAll(sim, Transport::Usb);
    ASSERT_TRUE(console);
    const auto image = FirmwareImage(56 * 400 + 1);
    ASSERT_EQ(console->transfers.Firmware().LoadBytes("system_Ilmar.img", image), FirmwareLoad::Ok);
    console->sync.StopUpload();
    sim.Faults().SetReplyDelay(std::chrono::milliseconds(2));
    ASSERT_TRUE(console->transfers.RequestUpgradeMode());
    ASSERT_TRUE(console->loop.RunUntil([&] { return g_progress > 300 && g_progress < 1000; }, 20s));
    sim.SetUsbPresent(false);
    // The removal reaches the transfer through the UI loop, a little after the link reads down.
    ASSERT_TRUE(console->loop.RunUntil(
        [&] { return g_usbConnected == 0 && !console->transfers.FirmwareRunning(); }, 5s));
    EXPECT_EQ(g_upgradeMode, 0);
    EXPECT_EQ(g_progress, 1000); // an open progress dialog closes
    EXPECT_FALSE(console->transfers.FirmwareRunning());
    EXPECT_TRUE(console->transfers.Firmware().HasImage());
    sim.Faults().SetReplyDelay(std::chrono::milliseconds(0));
    sim.SetUsbPresent(true);
    ASSERT_TRUE(console->loop.RunUntil([&] { return sim.Device().UpgradesCompleted() == 1; }, 30s));
    EXPECT_EQ(sim.Device().FirmwareImage(), image);
    EXPECT_EQ(console->firmwareRequests, 2);
}

// Links that stay up through an upgrade: TCP, and USB on a device that answers 0xFE on the open link
// instead of re-enumerating.
SimConfig StaysUpConfig() {
    return {.modelClass = 4, .firmwareDate = 210416, .usbUpgradeReenumerates = false};
}

// The USB link has claimed upgrade mode for the device's waiting reply, and the device is removed before
// the link's start (0xFC) goes out: the lost link ends the claim and nothing turns it on again. The next
// device, plugged in after it, gets its ordinary commands: it is identified and read.
TEST_F(EndToEndFirmware, ADeviceRemovedBetweenTheClaimAndTheStartLeavesNoUpgradeMode) {
    CSimulatedDevice sim(StaysUpConfig());
    bool lost = false;
    CTestConsole* console = nullptr;
    // Both hooks run on this thread: the reply is dispatched here, and the loss is taken by the loop
    // the seam runs, as the window's thread takes it while a dispatcher waits.
    const auto seam = [&](LinkHooks& hooks) {
        hooks.linkLost = [&, taken = hooks.linkLost] {
            taken();
            lost = true;
        };
        hooks.firmwareWaiting = [&, claim = hooks.firmwareWaiting](LinkKind kind, unsigned generation) {
            const FirmwareWaitingAnswer answer = claim(kind, generation);
            EXPECT_EQ(answer, FirmwareWaitingAnswer::Start);
            sim.SetUsbPresent(false);
            sim.Device().RestartWaitingForFirmware(false); // the next device does not wait
            EXPECT_TRUE(console->loop.RunUntil([&] { return lost; }, 10s));
            return answer;
        };
    };
    CTestConsole linked(sim, Transport::Usb, seam);
    console = &linked;
    ASSERT_TRUE(linked.WaitReadAll());
    ASSERT_EQ(linked.transfers.Firmware().LoadBytes("system_Norra.img", FirmwareImage(1000)),
              FirmwareLoad::Ok);
    linked.sync.StopUpload();
    linked.link->DispatchReply(Payload{kReplyFirmwareWaiting}, LinkKind::Usb);
    ASSERT_TRUE(lost);
    EXPECT_EQ(g_upgradeMode, 0);
    const std::size_t reads = sim.Log().Count(kCmdReadImageA);
    sim.SetUsbPresent(true);
    EXPECT_TRUE(linked.loop.RunUntil(
        [&] { return sim.Log().Count(kCmdReadImageA) > reads && linked.sync.UploadRunning(); }, 20s))
        << "the next device is read";
    EXPECT_EQ(g_upgradeMode, 0);
    EXPECT_EQ(sim.Log().Count(kCmdFirmwareStart), 0u);
    EXPECT_FALSE(linked.transfers.FirmwareRunning());
}

std::size_t FirmwareBlocks(const std::vector<std::uint8_t>& image, Transport transport) {
    const std::size_t block = transport == Transport::Usb ? 56 : 512;
    return (image.size() - 1 + block - 1) / block;
}

struct UpgradeEndCase {
    Transport transport;
    bool reboot; // the device restarts (drops the link) once the upgrade completes
};

class EndToEndUpgradeEnd : public KoraTest, public ::testing::WithParamInterface<UpgradeEndCase> {};

// After an upgrade the device is identified and read anew and edits reach it again, whether the link
// dropped with the device's restart or stayed up.
TEST_P(EndToEndUpgradeEnd, TheDeviceIsReadAnewAndEditsReachIt) {
    const auto [transport, reboot] = GetParam();
    CSimulatedDevice sim(StaysUpConfig());
    sim.Faults().SetRebootAfterUpgrade(reboot);
    auto console = ConsoleAfterReadAll(sim, transport);
    ASSERT_TRUE(console);
    const auto image = FirmwareImage(1500);
    ASSERT_EQ(console->transfers.Firmware().LoadBytes("system_Norra.img", image), FirmwareLoad::Ok);
    console->sync.StopUpload();
    ASSERT_TRUE(console->transfers.RequestUpgradeMode());
    ASSERT_TRUE(console->loop.RunUntil([&] { return sim.Device().UpgradesCompleted() == 1; }, 20s));
    const std::size_t reads = sim.Log().Count(kCmdReadImageA);
    ASSERT_TRUE(console->loop.RunUntil(
        [&] { return sim.Log().Count(kCmdReadImageA) > reads && console->sync.UploadRunning(); }, 20s))
        << "the device is read anew after the upgrade";
    EXPECT_EQ(console->loop.progressDialogs, 2);
    g_chGain[1] = 99;
    EXPECT_TRUE(console->loop.RunUntil(
        [&] {
            SerializeImageA();
            const auto a = sim.Device().Image(SimImage::A);
            return std::memcmp(g_imageA, a.data(), a.size()) == 0;
        },
        5s));
}

INSTANTIATE_TEST_SUITE_P(Links, EndToEndUpgradeEnd,
                         ::testing::Values(UpgradeEndCase{Transport::Tcp, false},
                                           UpgradeEndCase{Transport::Usb, false},
                                           UpgradeEndCase{Transport::Tcp, true},
                                           UpgradeEndCase{Transport::Usb, true}),
                         [](const auto& info) {
                             return std::string(info.param.transport == Transport::Tcp ? "tcp" : "usb") +
                                    (info.param.reboot ? "_reboot" : "_staysUp");
                         });

// Firmware replies while no transfer runs change nothing: a stray "complete" neither closes a
// progress dialog (progress 1000) nor releases the chosen image nor answers the device.
TEST_P(EndToEndTransfer, StrayFirmwareRepliesOutsideATransferChangeNothing) {
    CSimulatedDevice sim(StaysUpConfig());
    auto console = ConsoleAfterReadAll(sim, GetParam());
    ASSERT_TRUE(console);
    const auto image = FirmwareImage(1000);
    ASSERT_EQ(console->transfers.Firmware().LoadBytes("system_Norra.img", image), FirmwareLoad::Ok);
    g_progress = 500;
    const LinkKind kind = GetParam() == Transport::Usb ? LinkKind::Usb : LinkKind::Stream;
    for (const Payload& stray :
         {Payload{0xFF, 0x00, 0x00}, Payload{0xFF, 0x00, 0x11}, Payload{0xFF, 0xFF, 0xFF}})
        console->link->DispatchReply(stray, kind);
    console->loop.RunFor(300ms);
    EXPECT_EQ(g_progress, 500);
    EXPECT_EQ(g_upgradeMode, 0);
    EXPECT_TRUE(console->transfers.Firmware().HasImage());
    EXPECT_EQ(console->transfers.Firmware().Path(), "system_Norra.img");
    for (std::uint8_t code : {0xFD, 0xFE, 0xFF})
        EXPECT_EQ(sim.Log().Count(code), 0u) << int(code);
}

// A transfer started by the device's own 0xFE (no progress dialog) that stops getting requests ends
// by itself: upgrade mode is left, the user is told, identity polls go out again, and a new start
// sends the image from its first block (nothing of the stalled run survives, not even the flag of the
// last block sent).
TEST_P(EndToEndTransfer, AStalledTransferEndsByItselfAndCanStartAgain) {
    CSimulatedDevice sim(StaysUpConfig());
    auto console = ConsoleAfterReadAll(sim, GetParam());
    ASSERT_TRUE(console);
    console->transfers.Firmware().SetStallLimit(1s);
    const auto image = FirmwareImage(GetParam() == Transport::Usb ? 56 * 5 + 1 : 512 * 3 + 1);
    // The device takes every block, then never asks for the final byte.
    sim.Faults().SetStallAfterBlocks(static_cast<int>(FirmwareBlocks(image, GetParam())));
    ASSERT_EQ(console->transfers.Firmware().LoadBytes("system_Norra.img", image), FirmwareLoad::Ok);
    console->sync.StopUpload();
    ASSERT_TRUE(console->transfers.RequestUpgradeMode());
    ASSERT_TRUE(console->loop.RunUntil([&] { return console->loop.firmwareStalled == 1; }, 20s));
    EXPECT_EQ(g_upgradeMode, 0);
    EXPECT_FALSE(console->transfers.FirmwareRunning());
    EXPECT_TRUE(console->transfers.Firmware().HasImage());
    const std::size_t polls = sim.Log().Count(kCmdIdentityQuery);
    EXPECT_TRUE(console->loop.RunUntil([&] { return sim.Log().Count(kCmdIdentityQuery) > polls; }, 5s));

    sim.Faults().SetStallAfterBlocks(0);
    ASSERT_TRUE(ClaimUpgradeMode() && console->transfers.StartFirmwareTransfer());
    ASSERT_TRUE(console->loop.RunUntil([&] { return sim.Device().UpgradesCompleted() == 1; }, 20s));
    EXPECT_EQ(sim.Device().FirmwareImage(), image);
    EXPECT_EQ(console->loop.firmwareStalled, 1);
}

INSTANTIATE_TEST_SUITE_P(Links, EndToEndTransfer, ::testing::Values(Transport::Tcp, Transport::Usb),
                         [](const auto& info) { return info.param == Transport::Tcp ? "tcp" : "usb"; });

class EndToEndScene : public KoraTest, public ::testing::WithParamInterface<int> {};

TEST_P(EndToEndScene, ExportThenImportIntoASecondDeviceGivesTheSameScene) {
    const int date = GetParam();
    std::vector<std::uint8_t> file;
    SimBytes original;
    {
        CSimulatedDevice sim({.modelClass = 2, .firmwareDate = date});
        auto console = ConsoleAfterReadAll(sim, Transport::Tcp);
        ASSERT_TRUE(console);
        original = sim.Device().SceneData();
        console->transfers.StartSceneExport(g_firmwareDate);
        ASSERT_TRUE(console->loop.RunUntil([&] { return console->transfers.Export().Complete(); }, 20s));
        EXPECT_EQ(g_sceneSaveProgress, SceneFormatFor(date).blocks);
        const SceneFileParse exported = ParseSceneFile(EncodeSceneFile(console->transfers.Export().Text()));
        ASSERT_TRUE(exported.ok) << exported.error;
        ASSERT_EQ(exported.bytes, original);
        // Every byte changed, so the second device (which starts with the same pattern) shows the import.
        std::string text = "2\r\n" + std::to_string(exported.format.code) + "\r\n";
        for (auto& b : original) {
            b = static_cast<std::uint8_t>(255 - b);
            text += std::to_string(b) + "\r\n";
        }
        file = EncodeSceneFile(text);
    }
    ResetProcessState();
    CSimulatedDevice second({.modelClass = 2, .firmwareDate = date});
    ASSERT_NE(second.Device().SceneData(), original);
    auto console = ConsoleAfterReadAll(second, Transport::Tcp);
    ASSERT_TRUE(console);
    std::string error;
    ASSERT_TRUE(console->transfers.StartSceneImport(file, g_firmwareDate, &error)) << error;
    ASSERT_TRUE(console->loop.RunUntil(
        [&] { return console->transfers.Import().GetState() != SceneImport::State::Running; }, 30s));
    EXPECT_EQ(console->transfers.Import().GetState(), SceneImport::State::Done);
    EXPECT_EQ(second.Device().SceneData(), original);
    EXPECT_EQ(second.Log().Count(kCmdSceneBlock), static_cast<std::size_t>(SceneFormatFor(date).blocks));
}

INSTANTIATE_TEST_SUITE_P(Formats, EndToEndScene, ::testing::Values(191013, 201006, 210416));

class EndToEndSceneFile : public KoraTest {};

TEST_F(EndToEndSceneFile, ABadLineIsRefusedBeforeAnythingIsSent) {
    CSimulatedDevice sim({.modelClass = 0, .firmwareDate = 191013});
    auto console = ConsoleAfterReadAll(sim, Transport::Tcp);
    ASSERT_TRUE(console);
    std::string text = "2\r\n16706\r\n";
    for (int i = 0; i < 522 * 32; ++i)
        text += (i == 40 * 32 + 5 ? "300" : "7") + std::string("\r\n");
    std::string error;
    EXPECT_FALSE(console->transfers.StartSceneImport(EncodeSceneFile(text), g_firmwareDate, &error));
    EXPECT_NE(error.find("line 1288"), std::string::npos) << error;
    console->loop.RunFor(200ms);
    EXPECT_EQ(sim.Log().Count(kCmdSceneBlock), 0u);
}

TEST_F(EndToEndSceneFile, ASilentDeviceIsReported) {
    CSimulatedDevice sim({.modelClass = 0, .firmwareDate = 191013});
    auto console = ConsoleAfterReadAll(sim, Transport::Tcp);
    ASSERT_TRUE(console);
    std::string text = "2\r\n16706\r\n";
    for (int i = 0; i < 522 * 32; ++i)
        text += "9\r\n";
    sim.Faults().SetSilent(true);
    ASSERT_TRUE(console->transfers.StartSceneImport(EncodeSceneFile(text), g_firmwareDate, nullptr));
    ASSERT_TRUE(console->loop.RunUntil(
        [&] { return console->transfers.Import().Poll() == SceneImport::State::Silent; }, 15s));
    EXPECT_EQ(sim.Log().Count(kCmdSceneBlock), 1u);
}

// An import the device leaves ends failed through the reply dispatcher's own path: at once after a cut
// (the import's clock stands still), after the silence once its acknowledgements stall; no block
// follows its end.
TEST_F(EndToEndSceneFile, ACutOrStalledImportFailsAndSendsNoMore) {
    static SceneImport::Clock::time_point s_now;
    for (const bool cut : {true, false}) {
        SCOPED_TRACE(cut ? "cut" : "stall");
        ResetProcessState();
        CSimulatedDevice sim({.modelClass = 0, .firmwareDate = 191013});
        auto console = ConsoleAfterReadAll(sim, Transport::Tcp);
        ASSERT_TRUE(console);
        s_now = SceneImport::Clock::time_point(std::chrono::hours(1));
        console->transfers.SetSceneClock([] { return s_now; });
        if (!cut)
            sim.Faults().SetStallAfterBlocks(40);
        const CSceneFile file(191013);
        std::vector<std::uint8_t> bytes;
        ASSERT_EQ(ReadRegularFile(file.Path(), kMaxSceneFileBytes, &bytes), FileRead::Ok);
        ASSERT_TRUE(console->transfers.StartSceneImport(bytes, g_firmwareDate, nullptr));
        ASSERT_TRUE(console->loop.RunUntil([&] { return sim.Log().Count(kCmdSceneBlock) > 40; }, 10s));
        if (cut) {
            sim.CloseConnection();
            ASSERT_TRUE(console->loop.RunUntil(
                [&] { return console->transfers.PollSceneImport() != SceneImport::State::Running; }, 10s));
            EXPECT_EQ(console->transfers.PollSceneImport(), SceneImport::State::Failed);
        } else {
            s_now += SceneImport::kSilenceLimit - 1ms;
            EXPECT_EQ(console->transfers.PollSceneImport(), SceneImport::State::Running);
            s_now += 1ms;
            EXPECT_EQ(console->transfers.PollSceneImport(), SceneImport::State::Silent);
        }
        const std::size_t sent = sim.Log().Count(kCmdSceneBlock);
        EXPECT_LT(sent, static_cast<std::size_t>(SceneFormatFor(191013).blocks));
        console->transfers.OnSceneImportAck(static_cast<int>(sent) - 1); // late: nothing follows
        console->loop.RunFor(100ms);
        EXPECT_EQ(sim.Log().Count(kCmdSceneBlock), sent);
        console->transfers.SetSceneClock(nullptr);
    }
}

// An export whose blocks stop coming ends like a silent import, over both links.
TEST_P(EndToEndTransfer, AnExportThatStopsReceivingBlocksEnds) {
    CSimulatedDevice sim({.modelClass = 0, .firmwareDate = 191013});
    ASSERT_TRUE(sim.StartTcp());
    CTestConsole console(sim, GetParam());
    ASSERT_TRUE(console.WaitReadAll());
    sim.Faults().SetStallAfterBlocks(100);
    ASSERT_TRUE(console.transfers.StartSceneExport(g_firmwareDate));
    ASSERT_TRUE(console.loop.RunUntil([] { return g_sceneSaveProgress == 100; }, 10s));
    ASSERT_TRUE(console.loop.RunUntil(
        [&] { return console.transfers.Export().Poll() == SceneTransferState::Silent; }, 15s));
    EXPECT_FALSE(console.transfers.Export().Running());
    EXPECT_TRUE(console.transfers.Export().Text().empty());
}

} // namespace
