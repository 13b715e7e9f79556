// Firmware upgrade as the device sees it: enter upgrade mode, request blocks, take the final byte.

#include "sim/sim_device.h"

#include "link/frame_codec.h"

#include <gtest/gtest.h>

namespace {
// An image file: data bytes, then their sum8.
SimBytes MakeImage(std::size_t dataSize, std::uint8_t tailFill) {
    SimBytes img(dataSize);
    for (std::size_t i = 0; i < dataSize; ++i)
        img[i] = static_cast<std::uint8_t>(i * 13 + 1);
    for (std::size_t i = dataSize > 3 ? dataSize - 3 : 0; i < dataSize; ++i)
        img[i] = tailFill;
    img.push_back(sum8(img.data(), img.size()));
    return img;
}

// Plays the console: answers each block request until the device reports completion. Returns the
// number of blocks sent.
std::size_t Transfer(CSimDevice& dev, const SimBytes& image, SimTransport t) {
    const std::size_t block = t == SimTransport::Usb ? 56 : 512;
    const std::size_t data = image.size() - 1;
    const std::size_t count = (data + block - 1) / block;
    std::vector<SimBytes> replies = dev.HandleCommand(SimBytes{0xFC}, t);
    std::size_t sent = 0;
    bool lastSent = false;
    for (int guard = 0; guard < 10000; ++guard) {
        EXPECT_EQ(replies.size(), 1u);
        if (replies.size() != 1)
            return sent;
        const SimBytes r = replies[0];
        EXPECT_EQ(r[0], kReplyFirmwareRequest);
        if (r[1] == kFirmwareCompleteMark && r[2] == kFirmwareCompleteMark) {
            dev.HandleCommand(SimBytes{0xFF}, t);
            return sent;
        }
        if (lastSent) {
            lastSent = false;
            replies = dev.HandleCommand(SimBytes{0xFE, image.back()}, t);
            continue;
        }
        const std::size_t k = std::size_t{r[1]} << 8 | r[2];
        EXPECT_EQ(k, sent) << "blocks requested in order";
        SimBytes cmd{0xFD, r[1], r[2]};
        cmd.resize(3 + block, 0xFF);
        const std::size_t start = k * block;
        const std::size_t n = std::min(block, data - std::min(data, start));
        std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(start), n, cmd.begin() + 3);
        lastSent = k + 1 >= count;
        ++sent;
        replies = dev.HandleCommand(cmd, t);
    }
    ADD_FAILURE() << "transfer never ended";
    return sent;
}

struct FirmwareCase {
    SimTransport transport;
    std::size_t dataSize;
    std::uint8_t tailFill;
    std::size_t blocks;
};

class SimFirmware : public testing::TestWithParam<FirmwareCase> {};

// The device keeps exactly the image that was sent (padding of the last block removed), also when
// the data itself ends in 0xFF bytes.
TEST_P(SimFirmware, ReceivesTheWholeImage) {
    const FirmwareCase& c = GetParam();
    CSimDevice dev;
    const SimBytes image = MakeImage(c.dataSize, c.tailFill);
    if (c.transport == SimTransport::Tcp)
        EXPECT_EQ(dev.HandleCommand(SimBytes{0x14}, c.transport), std::vector<SimBytes>{{0xFE}});
    else
        EXPECT_TRUE(dev.HandleCommand(SimBytes{0x14}, c.transport).empty());
    EXPECT_EQ(dev.UpgradeState(), CSimDevice::Upgrade::Waiting);

    EXPECT_EQ(Transfer(dev, image, c.transport), c.blocks);
    EXPECT_EQ(dev.UpgradeState(), CSimDevice::Upgrade::Off);
    EXPECT_EQ(dev.UpgradesCompleted(), 1);
    EXPECT_TRUE(dev.FirmwareChecksumOk());
    EXPECT_EQ(dev.FirmwareImage(), image);
    EXPECT_EQ(dev.UsbProductId(), kDeviceProductNormal);
    EXPECT_EQ(dev.HandleCommand(SimBytes{0x01, 0x02}, c.transport).size(), 1u) << "identity again after it";
}

INSTANTIATE_TEST_SUITE_P(Transports, SimFirmware,
                         testing::Values(FirmwareCase{SimTransport::Usb, 999, 0x42, 18},
                                         FirmwareCase{SimTransport::Tcp, 999, 0x42, 2},
                                         FirmwareCase{SimTransport::Usb, 112, 0xFF, 2},
                                         FirmwareCase{SimTransport::Tcp, 1000, 0xFF, 2},
                                         FirmwareCase{SimTransport::Usb, 1, 0x00, 1}));

// On USB the device re-enumerates into upgrade mode and back: the product id and the enumeration
// counter change, so open handles go stale.
TEST(SimFirmware, UsbUpgradeReenumerates) {
    CSimDevice dev;
    const std::uint64_t gen = dev.UsbGeneration();
    dev.HandleCommand(SimBytes{0x14}, SimTransport::Usb);
    EXPECT_EQ(dev.UsbProductId(), kDeviceProductUpgrade);
    EXPECT_EQ(dev.UsbGeneration(), gen + 1);
    Transfer(dev, MakeImage(100, 0), SimTransport::Usb);
    EXPECT_EQ(dev.UsbProductId(), kDeviceProductNormal);
    EXPECT_EQ(dev.UsbGeneration(), gen + 2);
}

TEST(SimFirmware, WithoutReenumerationUsbAnswersFE) {
    CSimDevice dev({.usbUpgradeReenumerates = false});
    EXPECT_EQ(dev.HandleCommand(SimBytes{0x14}, SimTransport::Usb), std::vector<SimBytes>{{0xFE}});
    EXPECT_EQ(dev.UsbProductId(), kDeviceProductNormal);
}

// A block number far past any image is refused, not written somewhere.
TEST(SimFirmware, BlockPastCapacityIsRefused) {
    CSimDevice dev;
    dev.HandleCommand(SimBytes{0xFC}, SimTransport::Usb);
    SimBytes cmd{0xFD, 0xFF, 0xFE};
    cmd.resize(59, 0x01);
    EXPECT_TRUE(dev.HandleCommand(cmd, SimTransport::Usb).empty());
    EXPECT_EQ(dev.RejectedCommands(), 1);
    // A wrong final byte completes the transfer but is recorded as a bad checksum.
    EXPECT_EQ(dev.HandleCommand(SimBytes{0xFE, 0x55}, SimTransport::Usb),
              (std::vector<SimBytes>{{0xFF, 0xFF, 0xFF}}));
    EXPECT_FALSE(dev.FirmwareChecksumOk());
}
} // namespace
