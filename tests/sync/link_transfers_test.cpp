#include "link/sync/link_transfers.h"

#include "sync_test_support.h"

#include <gtest/gtest.h>

#include <array>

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
    ASSERT_TRUE(transfers.StartFirmwareTransfer());
    EXPECT_EQ(g_upgradeMode, 1);
    EXPECT_EQ(Codes(TakeQueuedCommands()), (std::vector<std::uint8_t>{0xFC}));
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
    transfers.StartFirmwareTransfer();
    TakeQueuedCommands();
    transfers.OnFirmwareBlockRequest(0, 0, LinkKind::Usb); // no USB device: framed for the stream ring
    transfers.OnFirmwareBlockRequest(0, 1, LinkKind::Usb);
    transfers.OnFirmwareBlockRequest(0, 7, LinkKind::Usb); // after the last block: the final byte
    transfers.OnFirmwareBlockRequest(0xFF, 0xFF, LinkKind::Usb);
    EXPECT_EQ(Codes(TakeQueuedCommands()), (std::vector<std::uint8_t>{0xFD, 0xFD, 0xFE, 0xFF}));
    EXPECT_EQ(g_upgradeMode, 0);
    EXPECT_EQ(g_progress, 1000);
}

} // namespace
