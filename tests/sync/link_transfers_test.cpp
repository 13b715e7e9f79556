#include "link/sync/link_transfers.h"

#include "sync_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

class LinkTransfers : public KoraTest {
  protected:
    CLinkTransfers transfers;
};

TEST_F(LinkTransfers, SceneExportProgressCountsStoredBlocksOnly) {
    transfers.StartSceneExport(191013);
    EXPECT_EQ(TakeQueuedCommands(), (std::vector<Payload>{{0x18, 0}}));
    std::array<std::uint8_t, 32> data{};
    transfers.OnSceneExportBlock(521, data); // the last block first: not the end of the export
    EXPECT_EQ(g_sceneSaveProgress, 1);
    transfers.OnSceneExportBlock(521, data); // twice: counted once
    transfers.OnSceneExportBlock(9999, data);
    EXPECT_EQ(g_sceneSaveProgress, 1);
    for (int b = 0; b < 521; ++b)
        transfers.OnSceneExportBlock(b, data);
    EXPECT_EQ(g_sceneSaveProgress, 522);
    EXPECT_TRUE(transfers.Export().Complete());
}

TEST_F(LinkTransfers, StalledFirmwareTransferEndsAndLeavesUpgradeMode) {
    std::vector<std::uint8_t> image(300, 1);
    image.back() = sum8(image.data(), image.size() - 1);
    ASSERT_EQ(transfers.Firmware().LoadBytes("system_Marka.img", image), FirmwareLoad::Ok);
    const auto start = FirmwareTransfer::Clock::now();
    ASSERT_TRUE(ClaimUpgradeMode() && transfers.StartFirmwareTransfer());
    EXPECT_EQ(g_upgradeMode, 1);
    EXPECT_EQ(Codes(TakeQueuedCommands()), (std::vector<std::uint8_t>{kCmdFirmwareStart}));
    EXPECT_FALSE(transfers.EndIfStalled(start + std::chrono::seconds(5)));
    EXPECT_TRUE(transfers.EndIfStalled(start + std::chrono::seconds(11)));
    EXPECT_EQ(g_upgradeMode, 0);
    EXPECT_EQ(g_progress, 1000);
    EXPECT_TRUE(transfers.Firmware().HasImage()); // kept for another try
}

TEST_F(LinkTransfers, BlockRequestsGoOutAsCommandsAndCompletionLeavesUpgradeMode) {
    std::vector<std::uint8_t> image(100, 2);
    image.back() = sum8(image.data(), image.size() - 1);
    transfers.Firmware().LoadBytes("system_Marka.img", image);
    ASSERT_TRUE(ClaimUpgradeMode() && transfers.StartFirmwareTransfer());
    TakeQueuedCommands();
    transfers.OnFirmwareBlockRequest(0, 0, LinkKind::Usb); // no USB device: framed for the stream ring
    transfers.OnFirmwareBlockRequest(0, 1, LinkKind::Usb);
    transfers.OnFirmwareBlockRequest(0, 7, LinkKind::Usb); // after the last block: the final byte
    transfers.OnFirmwareBlockRequest(0xFF, 0xFF, LinkKind::Usb);
    EXPECT_EQ(Codes(TakeQueuedCommands()),
              (std::vector<std::uint8_t>{kCmdFirmwareBlock, kCmdFirmwareBlock, kCmdFirmwareLastByte,
                                         kCmdFirmwareDone}));
    EXPECT_EQ(g_upgradeMode, 0);
    EXPECT_EQ(g_progress, 1000);
}

std::vector<std::uint8_t> SmallImage() {
    std::vector<std::uint8_t> image(100, 2);
    image.back() = sum8(image.data(), image.size() - 1);
    return image;
}

std::vector<std::uint8_t> SceneFileBytes() {
    std::string text = "2\r\n16706\r\n";
    for (int i = 0; i < 522 * 32; ++i)
        text += "9\r\n";
    return EncodeSceneFile(text);
}

// The console is ending: no way starts a transfer any more, and nothing goes to the device for one; a
// transfer that runs goes on to its end.
TEST_F(LinkTransfers, OnceRefusedNoTransferStartsAndARunningOneGoesOn) {
    struct Case {
        const char* name;
        std::function<bool(CLinkTransfers&)> start;
    };
    const Case cases[] = {
        {"upgrade with a loaded image",
         [](CLinkTransfers& t) { return ClaimUpgradeMode() && t.StartFirmwareTransfer(); }},
        {"upgrade mode asked for", [](CLinkTransfers& t) { return t.RequestUpgradeMode(); }},
        {"USB device waits for firmware",
         [](CLinkTransfers& t) {
             return t.OnFirmwareWaiting(LinkKind::Usb, 0) != FirmwareWaitingAnswer::None;
         }},
        {"stream device waits for firmware",
         [](CLinkTransfers& t) {
             return t.OnFirmwareWaiting(LinkKind::Stream, 0) != FirmwareWaitingAnswer::None;
         }},
        {"scene import",
         [](CLinkTransfers& t) { return t.StartSceneImport(SceneFileBytes(), 191013, nullptr); }},
    };
    for (const Case& c : cases) {
        CLinkTransfers t;
        ASSERT_EQ(t.Firmware().LoadBytes("system_Marka.img", SmallImage()), FirmwareLoad::Ok);
        t.RefuseNewTransfers();
        EXPECT_FALSE(c.start(t)) << c.name;
        EXPECT_FALSE(t.UnbreakableTransferRunning()) << c.name;
        EXPECT_EQ(g_upgradeMode, 0) << c.name;
        EXPECT_TRUE(TakeQueuedCommands().empty()) << c.name;
    }
    ASSERT_EQ(transfers.Firmware().LoadBytes("system_Marka.img", SmallImage()), FirmwareLoad::Ok);
    ASSERT_TRUE(ClaimUpgradeMode() && transfers.StartFirmwareTransfer());
    transfers.RefuseNewTransfers();
    transfers.OnFirmwareBlockRequest(0, 0, LinkKind::Usb);
    EXPECT_TRUE(transfers.FirmwareRunning());
    EXPECT_EQ(Codes(TakeQueuedCommands()), (std::vector<std::uint8_t>{kCmdFirmwareStart, kCmdFirmwareBlock}));
}

// USB answers each command with 0xFE while the device waits: the link starts a transfer for one of
// them only, never while the user is asked for an image or the window answers the device's request
// (upgrade mode is on then), nor for a reply of a link that has gone since, and asks the window when
// no image is held. The stream leaves every request to the window.
TEST_F(LinkTransfers, TheDevicesWaitingRepliesStartOneTransfer) {
    using Answer = FirmwareWaitingAnswer;
    struct Case {
        const char* name;
        bool image;
        bool asking;
        bool upgradeMode;
        LinkKind kind;
        unsigned generation; // of the reply; the attached link's is 0
        Answer answer;
    };
    const Case cases[] = {
        {"USB, an image held", true, false, false, LinkKind::Usb, 0, Answer::Start},
        {"USB, no image", false, false, false, LinkKind::Usb, 0, Answer::AskWindow},
        {"USB, the user is asked", false, true, true, LinkKind::Usb, 0, Answer::None},
        {"USB, the firmware button's dialog is up", true, true, false, LinkKind::Usb, 0, Answer::None},
        {"USB, the window answers a request", true, false, true, LinkKind::Usb, 0, Answer::None},
        {"USB, a reply of a link gone", true, false, false, LinkKind::Usb, 1, Answer::None},
        {"stream", true, false, false, LinkKind::Stream, 0, Answer::AskWindow},
    };
    CDeviceLink idle(nullptr, LinkConfig{.useUsb = false, .useTcp = false}, nullptr);
    for (const Case& c : cases) {
        CLinkTransfers t;
        t.Attach(&idle);
        if (c.image) {
            ASSERT_EQ(t.Firmware().LoadBytes("system_Marka.img", SmallImage()), FirmwareLoad::Ok);
        }
        t.SetAskingForImage(c.asking);
        ReleaseUpgradeMode();
        if (c.upgradeMode)
            ClaimUpgradeMode();
        EXPECT_EQ(t.OnFirmwareWaiting(c.kind, c.generation), c.answer) << c.name;
        EXPECT_EQ(t.FirmwareRunning(), c.answer == Answer::Start) << c.name;
        EXPECT_EQ(g_upgradeMode.load() == 1, c.upgradeMode || c.answer == Answer::Start) << c.name;
        if (c.answer == Answer::Start) {
            EXPECT_EQ(t.OnFirmwareWaiting(c.kind, c.generation), Answer::None)
                << c.name << ": the next reply";
        }
        EXPECT_TRUE(TakeQueuedCommands().empty()) << c.name; // the link itself sends 0xFC
    }
}

// A device that identifies itself does not wait for firmware: an image held for another is forgotten,
// one whose transfer runs is kept.
TEST_F(LinkTransfers, AnIdentifiedDeviceForgetsAnImageThatIsNotRunning) {
    ASSERT_EQ(transfers.Firmware().LoadBytes("system_Marka.img", SmallImage()), FirmwareLoad::Ok);
    transfers.OnDeviceIdentified();
    EXPECT_FALSE(transfers.Firmware().HasImage());
    ASSERT_EQ(transfers.Firmware().LoadBytes("system_Marka.img", SmallImage()), FirmwareLoad::Ok);
    ASSERT_TRUE(ClaimUpgradeMode() && transfers.StartFirmwareTransfer());
    transfers.OnDeviceIdentified();
    EXPECT_TRUE(transfers.Firmware().HasImage());
    EXPECT_TRUE(transfers.FirmwareRunning());
}

// A lost link ends a running upgrade at once (its image kept for the device that comes back waiting for
// it) and fails a running scene import and export.
TEST_F(LinkTransfers, ALostLinkEndsTheUpgradeAndFailsTheSceneTransfers) {
    ASSERT_EQ(transfers.Firmware().LoadBytes("system_Marka.img", SmallImage()), FirmwareLoad::Ok);
    ASSERT_TRUE(transfers.StartSceneImport(SceneFileBytes(), 191013, nullptr));
    ASSERT_TRUE(transfers.StartSceneExport(191013));
    transfers.OnSceneExportBlock(0, std::array<std::uint8_t, 32>{});
    ASSERT_TRUE(ClaimUpgradeMode() && transfers.StartFirmwareTransfer());
    transfers.OnLinkLost();
    EXPECT_EQ(transfers.Export().Poll(), SceneTransferState::Failed);
    EXPECT_EQ(transfers.Export().Text(), "");
    EXPECT_FALSE(transfers.FirmwareRunning());
    EXPECT_EQ(g_upgradeMode, 0);
    EXPECT_EQ(g_progress, 1000);
    EXPECT_TRUE(transfers.Firmware().HasImage());
    EXPECT_EQ(transfers.Import().GetState(), SceneImport::State::Failed);
    EXPECT_FALSE(transfers.UnbreakableTransferRunning());
    EXPECT_EQ(transfers.TakeFirmwareEnd(), CLinkTransfers::FirmwareEnd::None); // nothing stalled
}

// Upgrade mode that is on only because the user is being asked for the image survives a lost link:
// the device that comes back still waits, and its request must not ask a second time. A whole scene
// export is still written.
TEST_F(LinkTransfers, ALostLinkKeepsTheUpgradeModeOfThePromptAndACompleteExport) {
    ASSERT_TRUE(transfers.StartSceneExport(191013));
    for (int b = 0; b < 522; ++b)
        transfers.OnSceneExportBlock(b, std::array<std::uint8_t, 32>{});
    ASSERT_TRUE(ClaimUpgradeMode());
    transfers.SetAskingForImage(true);
    transfers.OnLinkLost();
    EXPECT_EQ(g_upgradeMode, 1);
    EXPECT_EQ(transfers.Export().Poll(), SceneTransferState::Done);
    transfers.SetAskingForImage(false);
    transfers.OnLinkLost(); // no prompt: an upgrade mode that stayed on by itself would hold forever
    EXPECT_EQ(g_upgradeMode, 0);
    // A transfer that runs while the firmware button's dialog asks ends all the same.
    ASSERT_EQ(transfers.Firmware().LoadBytes("system_Marka.img", SmallImage()), FirmwareLoad::Ok);
    ASSERT_TRUE(ClaimUpgradeMode() && transfers.StartFirmwareTransfer());
    transfers.SetAskingForImage(true);
    transfers.OnLinkLost();
    EXPECT_FALSE(transfers.FirmwareRunning());
    EXPECT_EQ(g_upgradeMode, 0);
}

} // namespace
