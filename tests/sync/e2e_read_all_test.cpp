// Read-all and upload against the simulated device, over loopback TCP and the in-process HID backend.

#include "tests/support/sim_console.h"
#include "sync_test_support.h"
#include "tests/support/process_state.h"
#include "model/eq_bypass.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace std::chrono_literals;

// One run of the read-all test: the simulated device's model class, whether it is the plus
// variant, its firmware date, and the link used to reach it.
struct DeviceCase {
    int modelClass;
    bool plus;
    int firmwareDate;
    Transport transport;
};

// Builds the test-name suffix from the case; for example, DeviceCase{1, true, 190821, Usb} becomes
// "class1plus_190821_usb".
std::string Name(const ::testing::TestParamInfo<DeviceCase>& info) {
    const auto& c = info.param;
    return "class" + std::to_string(c.modelClass) + (c.plus ? "plus" : "") + "_" +
           std::to_string(c.firmwareDate) + (c.transport == Transport::Tcp ? "_tcp" : "_usb");
}

// Compares only as many bytes as the device image holds, so the console buffer must be at least
// that long; the main test asserts equal image sizes before relying on this.
bool SameBytes(const std::uint8_t* console, const SimBytes& device) {
    return std::memcmp(console, device.data(), device.size()) == 0;
}

// Image A as far as the device holds it: a 16-channel image of firmware before 201007 (other than
// model class 4) has channels 13..16 only on the console's side.
bool SameImageA(const SimBytes& device) {
    // Reads g_firmwareDate and g_modelClass, so it is only meaningful once a read-all has set
    // them. A 3163-byte image from firmware before 201007 on any class but 4 is compared only up
    // to the end of the sixth record. Every other image is compared over its full size.
    const bool upperOnConsoleOnly = g_firmwareDate < 201007 && g_modelClass != 4 && device.size() == 3163;
    const std::size_t held = upperOnConsoleOnly ? kImageARecordStart + 6 * kImageARecordSize : device.size();
    return std::memcmp(g_imageA, device.data(), held) == 0;
}

class EndToEndReadAll : public KoraTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(EndToEndReadAll, ImagesMatchTheDeviceAndEditsReachIt) {
    const auto& c = GetParam();
    CSimulatedDevice sim({.modelClass = c.modelClass, .modelPlus = c.plus, .firmwareDate = c.firmwareDate});
    auto console = ConsoleAfterReadAll(sim, c.transport);
    ASSERT_TRUE(console);
    // The initial read-all opened exactly one progress dialog.
    EXPECT_EQ(console->loop.progressDialogs, 1);
    EXPECT_EQ(g_modelClass, c.modelClass);

    auto& dev = sim.Device();
    // Equal sizes are checked first because the byte comparisons below read the device's size from
    // the console buffers.
    ASSERT_EQ(dev.ImageSize(SimImage::A), GetImageASize());
    ASSERT_EQ(dev.ImageSize(SimImage::B), GetImageBSize());
    EXPECT_TRUE(SameImageA(dev.Image(SimImage::A)));
    EXPECT_TRUE(SameBytes(g_imageB, dev.Image(SimImage::B)));
    EXPECT_TRUE(SameBytes(g_imageC, dev.Image(SimImage::C)));
    // A factory device is flat in every channel, also those its image does not carry: "RestoreEQ".
    EXPECT_FALSE(AnyBandOffFlat());

    // An unchanged device gets no chunk at all.
    console->loop.RunFor(400ms);
    // After 400 ms of ticks with nothing changed, the device's log must show no chunk command for
    // any of the three images.
    EXPECT_EQ(sim.Log().Count(kCmdImageAChunk) + sim.Log().Count(kCmdImageBChunk) +
                  sim.Log().Count(kCmdImageCChunk),
              0u);

    // Edits in all three images reach the device's images.
    const int last = GetImageASize() == 3163 && c.firmwareDate < 201007 && c.modelClass != 4
                         ? 11
                         : ChannelCountForModel(c.modelClass) - 1;
    // `last` is CH12 (index 11) for the old 16-channel images whose upper channels stay on the
    // console side, and otherwise the model's last channel, so the edit lands where the device
    // holds it.
    g_chGain[0] = 123;
    g_chGain[last] = 321;
    g_routeMask[0] ^= 1;
    g_subwooferMask = 0x0020;
    // Waits until all three images match and at least one image A chunk was sent. The next two
    // checks also require chunks for images B and C, since each of those was edited.
    ASSERT_TRUE(console->loop.RunUntil(
        [&] {
            return SameImageA(dev.Image(SimImage::A)) && SameBytes(g_imageB, dev.Image(SimImage::B)) &&
                   SameBytes(g_imageC, dev.Image(SimImage::C)) && sim.Log().Count(kCmdImageAChunk) > 0;
        },
        5s));
    EXPECT_GE(sim.Log().Count(kCmdImageBChunk), 1u);
    EXPECT_GE(sim.Log().Count(kCmdImageCChunk), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Models, EndToEndReadAll,
    ::testing::Values(
        DeviceCase{0, false, 210416, Transport::Tcp}, DeviceCase{0, false, 191013, Transport::Usb},
        DeviceCase{1, false, 190820, Transport::Tcp}, DeviceCase{1, true, 190821, Transport::Usb},
        DeviceCase{1, false, 190910, Transport::Tcp}, DeviceCase{2, false, 201006, Transport::Usb},
        DeviceCase{2, false, 201007, Transport::Tcp}, DeviceCase{2, false, 201208, Transport::Usb},
        DeviceCase{3, false, 191014, Transport::Tcp}, DeviceCase{3, false, 201007, Transport::Usb},
        DeviceCase{4, false, 210416, Transport::Usb}, DeviceCase{4, false, 191013, Transport::Tcp}),
    Name);

class EndToEnd : public KoraTest {};

class EndToEndLinkLoss : public KoraTest, public ::testing::WithParamInterface<Transport> {};

TEST_P(EndToEndLinkLoss, DuringTheReadAllClosesItsDialogAndTheNextLinkIsReadAnew) {
    const bool usb = GetParam() == Transport::Usb;
    CSimulatedDevice sim({.modelClass = 4, .firmwareDate = 210416});
    ASSERT_TRUE(sim.StartTcp());
    // Slow replies keep the read-all running long enough for the link to be cut in the middle of
    // it.
    sim.Faults().SetReplyDelay(30ms); // image A comes slowly
    CTestConsole console(sim, GetParam());
    bool lostInside = false;
    // Wraps the existing timer handler. On the first tick where a read-all is running and
    // g_progress exceeds 100, it drops USB presence or closes the TCP connection once, then passes
    // the tick on.
    console.loop.onTimer = [&, inner = console.loop.onTimer](unsigned id) {
        if (console.sync.ReadAllRunning() && g_progress > 100 && !lostInside) {
            lostInside = true;
            if (usb)
                sim.SetUsbPresent(false);
            else
                sim.CloseConnection();
        }
        inner(id);
    };
    ASSERT_TRUE(console.loop.RunUntil([&] { return lostInside && !console.loop.IsLinkUp(); }, 20s));
    // After the loss, the read-all ends, no upload follows, and its dialog was the only one
    // opened.
    ASSERT_TRUE(console.loop.RunUntil([&] { return !console.sync.ReadAllRunning(); }, 5s));
    EXPECT_FALSE(console.sync.UploadRunning());
    EXPECT_EQ(console.loop.progressDialogs, 1);
    // Restoring fast replies and USB presence lets the next link complete. Its read-all opens the
    // second dialog and must leave image A equal to the device's.
    sim.Faults().SetReplyDelay(0ms);
    if (usb)
        sim.SetUsbPresent(true);
    ASSERT_TRUE(console.WaitReadAll());
    EXPECT_EQ(console.loop.progressDialogs, 2);
    EXPECT_TRUE(SameImageA(sim.Device().Image(SimImage::A)));
}

INSTANTIATE_TEST_SUITE_P(Links, EndToEndLinkLoss, ::testing::Values(Transport::Tcp, Transport::Usb),
                         [](const auto& info) { return info.param == Transport::Tcp ? "tcp" : "usb"; });

TEST_F(EndToEnd, SilentDeviceEndsInImportFailedAfterTwoRetries) {
    CSimulatedDevice sim({.modelClass = 0, .firmwareDate = 210416});
    ASSERT_TRUE(sim.StartTcp());
    CTestConsole console(sim, Transport::Tcp);
    // The device falls silent once it has identified itself, before the read-all can start.
    console.loop.onMessage = [&, inner = console.loop.onMessage](unsigned msg, WPARAM w, LPARAM l) {
        if (msg == WM_DEVICE_IDENTIFIED)
            sim.Faults().SetSilent(true);
        return inner(msg, w, l);
    };
    ASSERT_TRUE(console.loop.RunUntil([&] { return console.loop.importFailed > 0; }, 20s));
    // The original image A request plus two retries give exactly three logged reads before the
    // import fails, with no upload started.
    EXPECT_EQ(sim.Log().Count(kCmdReadImageA), 3u); // the request and two retries: three are due
    EXPECT_FALSE(console.sync.UploadRunning());
    EXPECT_EQ(console.loop.progressDialogs, 1);
}

TEST_F(EndToEnd, FactoryResetIsFollowedByAFreshReadAll) {
    CSimulatedDevice sim({.modelClass = 3, .firmwareDate = 201007});
    auto console = ConsoleAfterReadAll(sim, Transport::Tcp);
    ASSERT_TRUE(console);
    g_chGain[1] = 250;
    ASSERT_TRUE(console->loop.RunUntil([&] { return SameImageA(sim.Device().Image(SimImage::A)); }, 5s));
    // The reset is sent directly and a read-all is requested. A second progress dialog shows that
    // the read-all has begun.
    SendSimpleCommand(kCmdFactoryReset);
    console->sync.RequestReadAll();
    ASSERT_TRUE(console->loop.RunUntil([&] { return console->loop.progressDialogs == 2; }, 5s));
    ASSERT_TRUE(console->WaitReadAll());
    // Channel 2's gain of 250 had reached the device, so a different value after the read-all
    // shows that the reset values replaced it in the store.
    EXPECT_NE(g_chGain[1], 250); // the device's reset values are in the store again
    EXPECT_TRUE(SameImageA(sim.Device().Image(SimImage::A)));
}

} // namespace
