// The simulated device over loopback TCP and through its in-process HID backend, with fault knobs.

#include "sim_test_client.h"
#include "sim/simulated_device.h"

#include "link/frame_codec.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>

using namespace std::chrono_literals;

namespace {
constexpr auto kWait = 10s; // generous: only a broken device runs into it

// Builds a full kUsbReportSize output report around the payload. A payload the builder refuses
// fails the expectation, and the report stays all zero.
SimBytes UsbReport(const SimBytes& payload) {
    SimBytes report(kUsbReportSize, 0);
    EXPECT_TRUE(BuildUsbReport(report.data(), payload));
    return report;
}

// One input report as hidapi returns it (64 bytes, no report id), decoded; empty for a bad one.
SimBytes DecodeInput(const std::uint8_t* data, int size) {
    // The buffer is zero-initialised, so any part that the restore does not fill stays zero, even
    // after a short read.
    std::uint8_t report[kUsbReportSize] = {};
    RestoreUsbReportLayout(report, data, static_cast<std::size_t>(size));
    const auto payload = ParseUsbReport({report, kUsbReportSize});
    return SimBytes(payload.begin(), payload.end());
}

// A device handle together with the backend that opened it. Members are destroyed in reverse
// order, so the device goes before its backend.
struct HidLink {
    std::unique_ptr<HidBackend> backend;
    std::unique_ptr<HidDevice> device;
};

HidLink OpenHid(const CSimulatedDevice& sim) {
    // The device starts null and stays null when enumeration finds no entry.
    HidLink link{sim.MakeHidBackend(), nullptr};
    const auto entries = link.backend->Enumerate(kDeviceVendorId);
    EXPECT_EQ(entries.size(), 1u);
    if (!entries.empty()) {
        // Starting at Other means the expectation passes only if Open reports None.
        HidOpenError error = HidOpenError::Other;
        link.device = link.backend->Open(entries[0].path, &error);
        EXPECT_EQ(error, HidOpenError::None);
    }
    return link;
}

// Next reply on the HID handle: 0 ms looks only at what is already queued.
SimBytes ReadHid(HidDevice& dev, std::chrono::milliseconds timeout, int* result = nullptr) {
    std::uint8_t buf[64];
    // As the tests below check, Read returns a byte count, 0 when nothing came in time, or -1 for
    // a dead handle. Only a positive count is decoded.
    const int n = dev.Read(buf, sizeof buf, static_cast<int>(timeout.count()));
    if (result)
        *result = n;
    return n > 0 ? DecodeInput(buf, n) : SimBytes{};
}

// --- TCP ---

TEST(SimTcp, AnswersOnAPickedLoopbackPortAndLogsTheCommand) {
    CSimulatedDevice sim;
    std::string error;
    // Port 0 asks for any free port, and Port() then reports the one that was picked.
    ASSERT_TRUE(sim.StartTcp(0, &error)) << error;
    ASSERT_NE(sim.Port(), 0);
    CTestStreamClient client;
    ASSERT_TRUE(client.Connect(sim.Port()));
    // Taken before sending, with a second of slack, so the logged time cannot sensibly be earlier.
    const auto before = std::chrono::system_clock::now();
    ASSERT_TRUE(client.SendCommand({0x01, 0x02}));
    const auto reply = client.ReadReply(kWait);
    ASSERT_TRUE(reply);
    // The expected reply comes from handing the same command straight to the device object.
    EXPECT_EQ(*reply, sim.Device().HandleCommand(SimBytes{0x01, 0x02}, SimTransport::Tcp).at(0));
    const auto log = sim.Log().Records();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].transport, SimTransport::Tcp);
    EXPECT_EQ(log[0].payload, (SimBytes{0x01, 0x02}));
    EXPECT_GE(log[0].time, before - 1s);
}

// A frame with a wrong sum or a bad length is skipped; the next good one is answered.
TEST(SimTcp, SkipsBrokenFramesAndResynchronises) {
    CSimulatedDevice sim;
    ASSERT_TRUE(sim.StartTcp());
    CTestStreamClient client;
    ASSERT_TRUE(client.Connect(sim.Port()));
    // Three frames in one write. The first carries 0x00 where 0x0D + 0x01 = 0x0E is due, the
    // second claims length 0, and only the last is valid, since 0x0D + 0x02 = 0x0F.
    ASSERT_TRUE(client.SendRaw({0x5A, 0x02, 0x0D, 0x01, 0x00, // wrong sum
                                0x5A, 0x00,                   // length 0
                                0x13, 0x5A, 0x02, 0x0D, 0x02, 0x0F}));
    const auto reply = client.ReadReply(kWait);
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)[0], kReplyPresetName);
    EXPECT_EQ((*reply)[1], 0x02);
    EXPECT_EQ(sim.Log().Records().size(), 1u);
    EXPECT_EQ(sim.BadFrames(), 2u); // counted like broken USB reports
}

TEST(SimTcp, ServesAReadAllInFullFrames) {
    CSimulatedDevice sim({.modelClass = 4});
    ASSERT_TRUE(sim.StartTcp());
    CTestStreamClient client;
    ASSERT_TRUE(client.Connect(sim.Port()));
    // The read-all command. The test expects 99 image-A blocks, then 23 further replies.
    ASSERT_TRUE(client.SendCommand({0x0F, 0x63, 0xFF}));
    SimBytes image;
    for (int b = 0; b < 99; ++b) {
        const auto r = client.ReadReply(kWait);
        ASSERT_TRUE(r);
        ASSERT_EQ((*r)[0], kReplyImageABlock);
        ASSERT_EQ((*r)[1], b);
        // Each block's data after its type and block number is appended, so image gathers the
        // blocks in order.
        image.insert(image.end(), r->begin() + 2, r->end());
    }
    EXPECT_EQ(image, sim.Device().Image(SimImage::A));
    // The replies after the blocks are only counted, not inspected.
    for (int i = 0; i < 23; ++i)
        ASSERT_TRUE(client.ReadReply(kWait)) << "name " << i;
}

// The 518-byte firmware frame arrives as one command of 515 bytes.
TEST(SimTcp, TakesTheFirmwareFrame) {
    CSimulatedDevice sim;
    ASSERT_TRUE(sim.StartTcp());
    CTestStreamClient client;
    ASSERT_TRUE(client.Connect(sim.Port()));
    // Starting the transfer is answered with a request for block 0.
    ASSERT_TRUE(client.SendCommand({0xFC}));
    ASSERT_EQ(client.ReadReply(kWait), (SimBytes{0xFF, 0x00, 0x00}));
    const SimBytes data(700, 0x21);
    SimBytes frame(kFirmwareFrameSize);
    BuildFirmwareStreamFrame(frame.data(), 0, 0, data);
    ASSERT_TRUE(client.SendRaw(frame));
    // The device then asks for block 1 and reports 512-byte blocks. That matches 515 = 3 + 512
    // command bytes.
    EXPECT_EQ(client.ReadReply(kWait), (SimBytes{0xFF, 0x00, 0x01}));
    EXPECT_EQ(sim.Device().FirmwareBlockSize(), 512);
}

TEST(SimTcp, CloseConnectionDropsTheClientAndAcceptsTheNext) {
    CSimulatedDevice sim;
    ASSERT_TRUE(sim.StartTcp());
    CTestStreamClient client;
    ASSERT_TRUE(client.Connect(sim.Port()));
    ASSERT_TRUE(client.SendCommand({0x01, 0x02}));
    ASSERT_TRUE(client.ReadReply(kWait));
    sim.CloseConnection();
    EXPECT_TRUE(client.WaitForClose(kWait));

    // The same client object reconnects, because Connect closes its dead socket first.
    ASSERT_TRUE(client.Connect(sim.Port()));
    ASSERT_TRUE(client.SendCommand({0x01, 0x02}));
    EXPECT_TRUE(client.ReadReply(kWait));
    EXPECT_EQ(sim.TcpConnectionsAccepted(), 2);
}

// A second dsp-sim on a taken port says which port it could not have.
TEST(SimTcp, ATakenPortIsNamed) {
    CSimulatedDevice first;
    ASSERT_TRUE(first.StartTcp());
    CSimulatedDevice second;
    std::string error;
    // The second listener on the same port fails with EADDRINUSE, and the message names the
    // address and port.
    EXPECT_FALSE(second.StartTcp(first.Port(), &error));
    EXPECT_EQ(error, "cannot listen on 127.0.0.1 port " + std::to_string(first.Port()) + ": " +
                         std::strerror(EADDRINUSE));
}

// An upgrade over TCP that the console takes so far, then the connection ends.
enum class Ending { ConsoleCloses, DeviceCloses, NextConsoleConnects };
// How many of the five steps run, how the connection then ends, and what the next console should
// find.
struct BrokenUpgradeCase {
    const char* name;
    std::size_t steps; // of: enter upgrade, start, block 0, final byte, done
    Ending ending;
    bool waitsForFirmware; // what the next console finds
};

class SimBrokenUpgrade : public testing::TestWithParam<BrokenUpgradeCase> {};

// A transfer broken off by the close leaves the device waiting for firmware (as --upgrade-mode starts
// it), so the next console can send the image again; a completed one leaves an ordinary device.
TEST_P(SimBrokenUpgrade, TheNextConsoleFindsTheDeviceAsTheCloseLeftIt) {
    const BrokenUpgradeCase& c = GetParam();
    CSimulatedDevice sim;
    ASSERT_TRUE(sim.StartTcp());
    auto console = std::make_unique<CTestStreamClient>();
    ASSERT_TRUE(console->Connect(sim.Port()));
    SimBytes block(kFirmwareFrameSize);
    BuildFirmwareStreamFrame(block.data(), 0, 0, SimBytes(300, 0x21));
    // A step is a command, whether it goes out as a prebuilt raw frame, and the reply it expects.
    // The final 0xFF expects none.
    struct Step {
        SimBytes command;
        bool raw;
        std::optional<SimBytes> reply;
    };
    const Step steps[] = {{{0x14}, false, SimBytes{0xFE}},
                          {{0xFC}, false, SimBytes{0xFF, 0x00, 0x00}},
                          {block, true, SimBytes{0xFF, 0x00, 0x01}},
                          {{0xFE, 0x4C}, false, SimBytes{0xFF, 0xFF, 0xFF}},
                          {{0xFF}, false, std::nullopt}};
    for (std::size_t i = 0; i < c.steps; ++i) {
        const Step& step = steps[i];
        ASSERT_TRUE(step.raw ? console->SendRaw(step.command) : console->SendCommand(step.command));
        // A step without a reply counts as done once the log has recorded the command, so the
        // ending below cannot overtake it.
        if (step.reply)
            ASSERT_EQ(console->ReadReply(kWait), step.reply) << i;
        else
            ASSERT_TRUE(sim.Log().WaitFor(step.command[0], 1, kWait)) << i;
    }

    // Created before the ending, so in the NextConsoleConnects case it connects while the first
    // client is still open.
    auto next = std::make_unique<CTestStreamClient>();
    switch (c.ending) {
    case Ending::ConsoleCloses:
        // Destroying the client closes its socket.
        console.reset();
        break;
    case Ending::DeviceCloses:
        sim.CloseConnection();
        ASSERT_TRUE(console->WaitForClose(kWait));
        break;
    case Ending::NextConsoleConnects:
        break;
    }
    ASSERT_TRUE(next->Connect(sim.Port()));
    ASSERT_TRUE(next->SendCommand({0x01, 0x02}));
    const auto reply = next->ReadReply(kWait);
    ASSERT_TRUE(reply) << "the next console finds no device";
    // A device left waiting answers the identity query with 0xFE and still serves a new start.
    if (c.waitsForFirmware) {
        EXPECT_EQ(*reply, SimBytes{0xFE});
        EXPECT_EQ(sim.Device().UpgradeState(), CSimDevice::Upgrade::Waiting);
        ASSERT_TRUE(next->SendCommand({0xFC}));
        EXPECT_EQ(next->ReadReply(kWait), (SimBytes{0xFF, 0x00, 0x00})) << "a new start is served";
    } else {
        EXPECT_EQ(reply->at(0), kReplyIdentity);
        EXPECT_EQ(sim.Device().UpgradeState(), CSimDevice::Upgrade::Off);
        EXPECT_EQ(sim.Device().UpgradesCompleted(), 1);
    }
}

// Three steps stop after block 0, four after the final byte, and one right after entering upgrade
// mode. Only all five steps, ending with 0xFF, complete the upgrade.
INSTANTIATE_TEST_SUITE_P(
    Endings, SimBrokenUpgrade,
    testing::Values(BrokenUpgradeCase{"consoleGoesAfterABlock", 3, Ending::ConsoleCloses, true},
                    BrokenUpgradeCase{"consoleGoesBeforeTheEnd", 4, Ending::ConsoleCloses, true},
                    BrokenUpgradeCase{"deviceCloses", 3, Ending::DeviceCloses, true},
                    BrokenUpgradeCase{"nextConsoleTakesOver", 3, Ending::NextConsoleConnects, true},
                    BrokenUpgradeCase{"consoleGoesWhileWaiting", 1, Ending::ConsoleCloses, true},
                    BrokenUpgradeCase{"completedUpgrade", 5, Ending::ConsoleCloses, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Stop returns even while a client has stopped reading and the socket's buffers are full.
TEST(SimTcp, StopsCleanlyUnderAStalledClient) {
    CSimulatedDevice sim;
    ASSERT_TRUE(sim.StartTcp());
    CTestStreamClient client;
    ASSERT_TRUE(client.Connect(sim.Port()));
    for (int i = 0; i < 40; ++i) // 40 scene exports, about 1 MB of replies nobody reads
        ASSERT_TRUE(client.SendCommand({0x18, 0x00}));
    // Waiting until all 40 exports are logged ensures the device is busy sending into full buffers
    // when Stop is called.
    ASSERT_TRUE(sim.Log().WaitFor(kCmdSceneExportStart, 40, kWait));
    const std::uint16_t port = sim.Port();
    // Stop has to return although replies are stuck in full socket buffers. Afterwards the client
    // sees the close, and the port accepts no one.
    sim.StopTcp();
    EXPECT_TRUE(client.WaitForClose(kWait));
    CTestStreamClient late;
    EXPECT_FALSE(late.Connect(port));
}

// --- HID ---

TEST(SimHid, EnumeratesOpensAndAnswersWith64ByteReports) {
    CSimulatedDevice sim({.modelClass = 1});
    auto backend = sim.MakeHidBackend();
    // A different vendor id finds nothing.
    EXPECT_TRUE(backend->Enumerate(0x1234).empty());
    const auto entries = backend->Enumerate(kDeviceVendorId);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].productId, kDeviceProductNormal);

    HidLink link = OpenHid(sim);
    ASSERT_TRUE(link.device);
    ASSERT_TRUE(link.device->Write(UsbReport({0x01, 0x02}).data(), kUsbReportSize));
    std::uint8_t buf[64];
    // A 0 ms time-out is enough because the test expects the reply to be queued as soon as Write
    // returns.
    ASSERT_EQ(link.device->Read(buf, sizeof buf, 0), 64);
    EXPECT_EQ(buf[0], 24) << "N first: no report id";
    EXPECT_EQ(DecodeInput(buf, 64),
              sim.Device().HandleCommand(SimBytes{0x01, 0x02}, SimTransport::Usb).at(0));
    EXPECT_EQ(sim.Log().Records().at(0).transport, SimTransport::Usb);
}

TEST(SimHid, BrokenReportIsCountedNotAnswered) {
    CSimulatedDevice sim;
    HidLink link = OpenHid(sim);
    SimBytes report = UsbReport({0x01, 0x02});
    ++report[4]; // the sum
    ASSERT_TRUE(link.device->Write(report.data(), report.size()));
    SimBytes tooLong = UsbReport({0x01, 0x02});
    // A length byte of 63 claims a payload too long for the report.
    tooLong[1] = 63;
    ASSERT_TRUE(link.device->Write(tooLong.data(), tooLong.size()));
    int result = 0;
    // Neither report is answered, so a 0 ms read returns 0.
    ReadHid(*link.device, 0ms, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(sim.BadFrames(), 2u);
    EXPECT_TRUE(sim.Log().Records().empty());
}

// Every open handle sees each input report, as with hidraw.
TEST(SimHid, EveryOpenHandleGetsTheReplies) {
    CSimulatedDevice sim;
    HidLink a = OpenHid(sim);
    HidLink b = OpenHid(sim);
    ASSERT_TRUE(a.device->Write(UsbReport({0x0D, 0x01}).data(), kUsbReportSize));
    EXPECT_EQ(ReadHid(*a.device, kWait).at(0), kReplyPresetName);
    EXPECT_EQ(ReadHid(*b.device, kWait).at(0), kReplyPresetName);
}

TEST(SimHid, RemovalFailsReadsAndWritesUntilPluggedAgain) {
    CSimulatedDevice sim;
    HidLink link = OpenHid(sim);
    int blockedResult = 0;
    // The reader sits in a 60 s read. Removing the device must wake it with -1 long before that.
    std::thread reader([&] { ReadHid(*link.device, 60s, &blockedResult); });
    sim.SetUsbPresent(false);
    reader.join();
    EXPECT_EQ(blockedResult, -1);
    EXPECT_FALSE(link.device->Write(UsbReport({0x01, 0x02}).data(), kUsbReportSize));
    EXPECT_TRUE(link.backend->Enumerate(kDeviceVendorId).empty());
    HidOpenError error = HidOpenError::None;
    // Opening a path while the device is removed reports NotFound.
    EXPECT_FALSE(link.backend->Open("sim-hid:0", &error));
    EXPECT_EQ(error, HidOpenError::NotFound);

    sim.SetUsbPresent(true);
    // After the replug the old handle still returns -1. Only a fresh open works.
    ReadHid(*link.device, 0ms, &blockedResult);
    EXPECT_EQ(blockedResult, -1) << "a handle of the removed device stays dead";
    HidLink again = OpenHid(sim);
    ASSERT_TRUE(again.device);
    ASSERT_TRUE(again.device->Write(UsbReport({0x01, 0x02}).data(), kUsbReportSize));
    EXPECT_EQ(ReadHid(*again.device, kWait).at(0), kReplyIdentity);
}

// 0x14 makes the device come back as the upgrade product; the old handle is gone.
TEST(SimHid, UpgradeRequestReenumeratesWithTheUpgradeProduct) {
    CSimulatedDevice sim;
    HidLink link = OpenHid(sim);
    // The path before the upgrade request is kept to show that it changes.
    const std::string oldPath = link.backend->Enumerate(kDeviceVendorId).at(0).path;
    ASSERT_TRUE(link.device->Write(UsbReport({0x14}).data(), kUsbReportSize));
    int result = 0;
    // The request re-enumerates the device, so the old handle's read fails with -1 instead of
    // giving a reply.
    ReadHid(*link.device, kWait, &result);
    EXPECT_EQ(result, -1);
    const auto entries = link.backend->Enumerate(kDeviceVendorId);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].productId, kDeviceProductUpgrade);
    EXPECT_NE(entries[0].path, oldPath);
    EXPECT_FALSE(link.backend->Open(oldPath, nullptr));

    HidLink upgrade = OpenHid(sim);
    ASSERT_TRUE(upgrade.device->Write(UsbReport({0xFC}).data(), kUsbReportSize));
    EXPECT_EQ(ReadHid(*upgrade.device, kWait), (SimBytes{0xFF, 0x00, 0x00}));
}

// The TCP link's close breaks off no upgrade that runs over USB.
TEST(SimHid, AnUpgradeOverUsbOutlivesATcpClose) {
    // Without re-enumeration the USB upgrade stays on the same HID handle.
    CSimulatedDevice sim({.usbUpgradeReenumerates = false});
    ASSERT_TRUE(sim.StartTcp());
    CTestStreamClient client;
    ASSERT_TRUE(client.Connect(sim.Port()));
    ASSERT_TRUE(client.SendCommand({0x01, 0x02}));
    ASSERT_TRUE(client.ReadReply(kWait));
    HidLink link = OpenHid(sim);
    // Starting the transfer over USB puts the device in Receiving, independent of the TCP link.
    ASSERT_TRUE(link.device->Write(UsbReport({0xFC}).data(), kUsbReportSize));
    ASSERT_EQ(ReadHid(*link.device, kWait), (SimBytes{0xFF, 0x00, 0x00}));
    client.Close();
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    // Polls every 5 ms, for at most kWait, until the device notices the TCP close.
    while (sim.TcpClientConnected() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    ASSERT_FALSE(sim.TcpClientConnected());
    EXPECT_EQ(sim.Device().UpgradeState(), CSimDevice::Upgrade::Receiving);
    // Block 0 is 0xFD, block number 0x00 0x00, then 56 data bytes, making 59.
    SimBytes block{0xFD, 0x00, 0x00};
    block.resize(59, 0x07);
    ASSERT_TRUE(link.device->Write(UsbReport(block).data(), kUsbReportSize));
    EXPECT_EQ(ReadHid(*link.device, kWait), (SimBytes{0xFF, 0x00, 0x01}));
}

TEST(SimHid, ForeignProductAndRefusedOpen) {
    CSimulatedDevice sim;
    auto backend = sim.MakeHidBackend();
    // The override replaces the enumerated product id. Setting it to 0 clears it before the open
    // check.
    sim.SetUsbProductOverride(0x1234);
    EXPECT_EQ(backend->Enumerate(kDeviceVendorId).at(0).productId, 0x1234);
    sim.SetUsbProductOverride(0);
    // With this error set, Open fails on a device that is otherwise present.
    sim.SetUsbOpenError(HidOpenError::PermissionDenied);
    HidOpenError error = HidOpenError::None;
    EXPECT_FALSE(backend->Open(backend->Enumerate(kDeviceVendorId).at(0).path, &error));
    EXPECT_EQ(error, HidOpenError::PermissionDenied);
}

// A backend handed out keeps working after the device object is gone (reads then fail).
TEST(SimHid, BackendOutlivesTheDevice) {
    // Declared outside the scope so both outlive the simulated device.
    std::unique_ptr<HidBackend> backend;
    std::unique_ptr<HidDevice> device;
    {
        CSimulatedDevice sim;
        backend = sim.MakeHidBackend();
        device = backend->Open(backend->Enumerate(kDeviceVendorId).at(0).path, nullptr);
        ASSERT_TRUE(device);
    }
    std::uint8_t buf[64];
    // Even with a 1000 ms time-out, the read fails with -1 once the device is gone.
    EXPECT_EQ(device->Read(buf, sizeof buf, 1000), -1);
    EXPECT_TRUE(backend->Enumerate(kDeviceVendorId).empty());
}

// --- Fault knobs ---

struct DropCase {
    // every is the drop period, sent the number of identity queries, and answered the number of
    // replies expected to arrive.
    int every;
    int sent;
    int answered;
};

class SimDrop : public testing::TestWithParam<DropCase> {};

TEST_P(SimDrop, DropsEveryNthReply) {
    CSimulatedDevice sim;
    sim.Faults().SetDropEvery(GetParam().every);
    HidLink link = OpenHid(sim);
    for (int i = 0; i < GetParam().sent; ++i)
        ASSERT_TRUE(link.device->Write(UsbReport({0x01, 0x02}).data(), kUsbReportSize));
    int answered = 0;
    // Reads with 0 ms drain whatever is queued until nothing is left.
    while (!ReadHid(*link.device, 0ms).empty())
        ++answered;
    EXPECT_EQ(answered, GetParam().answered);
    EXPECT_EQ(sim.Log().Count(kCmdIdentityQuery), static_cast<std::size_t>(GetParam().sent))
        << "every command is logged";
}

// 0 drops nothing and 1 drops everything. With 2, two of four arrive. With 3, the 3rd and 6th of
// six are dropped, leaving 4.
INSTANTIATE_TEST_SUITE_P(Every, SimDrop,
                         testing::Values(DropCase{0, 4, 4}, DropCase{1, 4, 0}, DropCase{2, 4, 2},
                                         DropCase{3, 6, 4}));

// A delayed burst trickles out: the second block is not due when the first one is.
TEST(SimFaults, DelaySpacesOutABurst) {
    CSimulatedDevice sim;
    // A 2 s delay per reply spaces out the blocks of the 0x13 burst.
    sim.Faults().SetReplyDelay(2s);
    HidLink link = OpenHid(sim);
    ASSERT_TRUE(link.device->Write(UsbReport({0x13}).data(), kUsbReportSize));
    // Block 0 arrives after one delay. Block 1 is then still a delay away, so the 0 ms read
    // returns 0.
    EXPECT_EQ(ReadHid(*link.device, kWait).at(1), 0);
    int result = 1;
    ReadHid(*link.device, 0ms, &result);
    EXPECT_EQ(result, 0) << "block 1 not yet due";
    EXPECT_EQ(ReadHid(*link.device, kWait).at(1), 1);
}

// A slow link: the answer to a read of image A leaves late, and the device's later answers wait
// behind it (the identity reply to the query that followed the read does not overtake it).
TEST(SimFaults, LateReadsKeepTheirPlace) {
    CSimulatedDevice sim;
    // Holds back the answer to the image-A read. The identity reply queued behind it must not pass
    // it.
    sim.Faults().SetLateReads(2s);
    HidLink link = OpenHid(sim);
    ASSERT_TRUE(link.device->Write(UsbReport({0x0F, 0x4B, 0xFF}).data(), kUsbReportSize));
    ASSERT_TRUE(link.device->Write(UsbReport({0x01, 0x02}).data(), kUsbReportSize));
    // Seeing the identity query in the log ensures both commands arrived before the first read.
    ASSERT_TRUE(sim.Log().WaitFor(kCmdIdentityQuery, 1, kWait));
    int result = 1;
    ReadHid(*link.device, 0ms, &result);
    EXPECT_EQ(result, 0) << "not yet due";
    // The first reply out is block 0 of image A, not the identity reply.
    const auto first = ReadHid(*link.device, kWait);
    EXPECT_EQ(first.at(0), kReplyImageABlock);
    EXPECT_EQ(first.at(1), 0);
}

// A device that takes one command at a time: the second read's answer begins a whole busy time after
// the first answer, and the identity reply asked in between waits behind both.
TEST(SimFaults, SerialReadsCostEachReadItsOwnTime) {
    CSimulatedDevice sim;
    // Each image-A read keeps the device busy for 700 ms.
    sim.Faults().SetSerialReads(700ms);
    HidLink link = OpenHid(sim);
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(link.device->Write(UsbReport({0x0F, 0x4B, 0x00}).data(), kUsbReportSize));
    ASSERT_TRUE(link.device->Write(UsbReport({0x01, 0x02}).data(), kUsbReportSize));
    ASSERT_TRUE(link.device->Write(UsbReport({0x0F, 0x4B, 0x00}).data(), kUsbReportSize));
    // Two logged image-A reads mean all three commands have arrived, the identity query between
    // them.
    ASSERT_TRUE(sim.Log().WaitFor(kCmdReadImageA, 2, kWait));
    SimBytes reply;
    int blocks = 0;
    do {
        reply = ReadHid(*link.device, kWait);
        ASSERT_FALSE(reply.empty());
    } while (reply.at(0) == kReplyImageABlock && ++blocks);
    EXPECT_GT(blocks, 1);
    EXPECT_EQ(reply.at(0), kReplyIdentity);
    reply = ReadHid(*link.device, kWait);
    ASSERT_FALSE(reply.empty());
    EXPECT_EQ(reply.at(0), kReplyImageABlock);
    EXPECT_EQ(reply.at(1), 0);
    // Two busy times of 700 ms make 1400 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - sent, 1400ms) << "the second read waits its turn";
}

TEST(SimFaults, DelayHoldsRepliesBackOnBothTransports) {
    CSimulatedDevice sim;
    sim.Faults().SetReplyDelay(2s);
    HidLink link = OpenHid(sim);
    ASSERT_TRUE(link.device->Write(UsbReport({0x01, 0x02}).data(), kUsbReportSize));
    int result = 1;
    ReadHid(*link.device, 0ms, &result);
    EXPECT_EQ(result, 0) << "not yet due";
    EXPECT_EQ(ReadHid(*link.device, kWait).at(0), kReplyIdentity);

    ASSERT_TRUE(sim.StartTcp());
    CTestStreamClient client;
    ASSERT_TRUE(client.Connect(sim.Port()));
    ASSERT_TRUE(client.SendCommand({0x01, 0x02}));
    // 200 ms is well short of the 2 s delay, so nothing is due yet.
    EXPECT_FALSE(client.ReadReply(200ms)) << "not yet due";
    EXPECT_TRUE(client.ReadReply(kWait));
}

// A read-all under a long delay leaves a backlog of about 120 replies; a new connection (a new TCP
// client, a replugged USB device) is answered after one delay, not after that backlog.
TEST(SimFaults, DelayBacklogDoesNotSurviveAReconnect) {
    CSimulatedDevice sim;
    // At 500 ms per reply, a read-all of about 120 replies builds a backlog of about a minute, far
    // beyond kWait.
    sim.Faults().SetReplyDelay(500ms);
    const SimBytes readAll{0x0F, 0x63, 0xFF};
    const SimBytes identity{0x01, 0x02};

    ASSERT_TRUE(sim.StartTcp());
    {
        CTestStreamClient old;
        ASSERT_TRUE(old.Connect(sim.Port()));
        ASSERT_TRUE(old.SendCommand(readAll));
        // The old client closes as the scope ends, after the device has logged its read-all.
        ASSERT_TRUE(sim.Log().WaitFor(0x0F, 1, kWait));
    }
    CTestStreamClient client;
    ASSERT_TRUE(client.Connect(sim.Port()));
    ASSERT_TRUE(client.SendCommand(identity));
    const auto reply = client.ReadReply(kWait);
    ASSERT_TRUE(reply);
    // An identity reply within kWait shows that the backlog went with the old connection.
    EXPECT_EQ((*reply)[0], 0x01);

    {
        HidLink old = OpenHid(sim);
        ASSERT_TRUE(old.device->Write(UsbReport(readAll).data(), kUsbReportSize));
    }
    // Unplugging and replugging is the USB counterpart of the TCP reconnect.
    sim.SetUsbPresent(false);
    sim.SetUsbPresent(true);
    HidLink link = OpenHid(sim);
    ASSERT_TRUE(link.device->Write(UsbReport(identity).data(), kUsbReportSize));
    EXPECT_EQ(ReadHid(*link.device, kWait).at(0), 0x01);
}

TEST(SimFaults, CorruptSumsOnBothTransports) {
    CSimulatedDevice sim;
    sim.Faults().SetCorruptSums(true);
    HidLink link = OpenHid(sim);
    // The reply to 0x0D 0x00 carries 22 payload bytes. The sum after them is one more than sum8 of
    // those bytes.
    ASSERT_TRUE(link.device->Write(UsbReport({0x0D, 0x00}).data(), kUsbReportSize));
    std::uint8_t buf[64];
    ASSERT_EQ(link.device->Read(buf, sizeof buf, 0), 64);
    EXPECT_EQ(buf[0], 22);
    EXPECT_EQ(buf[1 + 22], static_cast<std::uint8_t>(sum8(buf + 1, 22) + 1));

    ASSERT_TRUE(sim.StartTcp());
    CTestStreamClient client;
    ASSERT_TRUE(client.Connect(sim.Port()));
    ASSERT_TRUE(client.SendCommand({0x1A}));
    // Read raw because the parser would reject the bad sum. The frame is marker, length, 38
    // payload bytes and sum: 2 + 38 + 1 = 41, with the sum at index 40.
    const SimBytes frame = client.ReadBytes(2 + 38 + 1, kWait);
    ASSERT_EQ(frame.size(), 41u);
    EXPECT_EQ(frame[0], kStreamMarkerFromDevice);
    EXPECT_EQ(frame[40], static_cast<std::uint8_t>(sum8(frame.data() + 2, 38) + 1));
}

// A silent device takes and logs commands but neither acts on them nor answers.
TEST(SimFaults, SilentDeviceLogsButDoesNothing) {
    CSimulatedDevice sim;
    sim.Faults().SetSilent(true);
    HidLink link = OpenHid(sim);
    ASSERT_TRUE(link.device->Write(UsbReport({0x1D, 0x05}).data(), kUsbReportSize));
    ASSERT_TRUE(link.device->Write(UsbReport({0x01, 0x02}).data(), kUsbReportSize));
    EXPECT_TRUE(ReadHid(*link.device, 0ms).empty());
    // Option bits stay 0 although 0x1D 0x05 was sent.
    EXPECT_EQ(sim.Device().OptionBits(), 0);
    // Both commands are still logged.
    EXPECT_EQ(sim.Log().Records().size(), 2u);

    sim.Faults().SetSilent(false);
    ASSERT_TRUE(link.device->Write(UsbReport({0x01, 0x02}).data(), kUsbReportSize));
    EXPECT_EQ(ReadHid(*link.device, kWait).at(0), kReplyIdentity);
}
// --- A hung link ---

// The console's end of one link, USB or TCP, for steps that run alike on both.
class ConsoleLink {
  public:
    // For TCP the constructor starts the server itself, so each link owns its listening device.
    ConsoleLink(CSimulatedDevice& sim, SimTransport transport) : m_transport(transport) {
        if (transport == SimTransport::Usb) {
            m_hid = OpenHid(sim);
        } else {
            EXPECT_TRUE(sim.StartTcp());
            EXPECT_TRUE(m_tcp.Connect(sim.Port()));
        }
    }
    // Without a HID device, Send returns false instead of writing.
    bool Send(const SimBytes& payload) {
        return m_transport == SimTransport::Usb
                   ? m_hid.device && m_hid.device->Write(UsbReport(payload).data(), kUsbReportSize)
                   : m_tcp.SendCommand(payload);
    }
    // The next reply; empty when none came within the time-out.
    SimBytes Read(std::chrono::milliseconds timeout) {
        if (m_transport == SimTransport::Usb)
            return m_hid.device ? ReadHid(*m_hid.device, timeout) : SimBytes{};
        // A missing reply becomes an empty payload, the same as on USB.
        return m_tcp.ReadReply(timeout).value_or(SimBytes{});
    }

  private:
    SimTransport m_transport;
    HidLink m_hid;
    CTestStreamClient m_tcp;
};

std::string TransportName(const testing::TestParamInfo<SimTransport>& info) {
    return info.param == SimTransport::Usb ? "Usb" : "Tcp";
}

class SimHang : public testing::TestWithParam<SimTransport> {};

// While hung, commands are logged but neither acted on nor answered, and the link stays up; once it
// passes, the next command is answered first: nothing of the hang comes out late.
TEST_P(SimHang, CommandsAreLostAndTheLinkStays) {
    CSimulatedDevice sim;
    ConsoleLink link(sim, GetParam());
    ASSERT_TRUE(link.Send({0x01, 0x02}));
    ASSERT_EQ(link.Read(kWait).at(0), kReplyIdentity);

    sim.Faults().SetHung(true);
    ASSERT_TRUE(link.Send({0x1D, 0x05}));
    ASSERT_TRUE(link.Send({0x0D, 0x01}));
    // Seeing the preset-name query in the log ensures both hung commands arrived. With the first
    // identity query, that makes three records.
    ASSERT_TRUE(sim.Log().WaitFor(kCmdPresetNameQuery, 1, kWait));
    EXPECT_EQ(sim.Log().Records().size(), 3u);
    EXPECT_EQ(sim.Device().OptionBits(), 0) << "not acted on";
    if (GetParam() == SimTransport::Usb) {
        // Only USB is checked here, because a 0 ms TCP ReadReply returns nullopt at once without
        // reading.
        EXPECT_TRUE(link.Read(0ms).empty());
    }

    sim.Faults().SetHung(false);
    ASSERT_TRUE(link.Send({0x01, 0x02}));
    EXPECT_EQ(link.Read(kWait).at(0), kReplyIdentity) << "the hung commands' replies stay lost";
    if (GetParam() == SimTransport::Tcp) {
        // The hang did not drop the TCP connection. It is still the one accepted at the start.
        EXPECT_TRUE(sim.TcpClientConnected());
        EXPECT_EQ(sim.TcpConnectionsAccepted(), 1);
    }
}

// A command taken just before the hang, its reply paced to leave inside it: the reply is lost, and
// it does not come out once the link passes again.
TEST_P(SimHang, APacedReplyDueInTheHangIsLost) {
    constexpr auto kDelay = 300ms;
    CSimulatedDevice sim;
    sim.Faults().SetReplyDelay(kDelay);
    // The hang begins as the command arrives, after the device decided to act on it.
    sim.Log().SetListener([&sim](const SimCommandRecord& r) {
        if (r.payload.at(0) == kCmdPresetNameQuery)
            sim.Faults().SetHung(true);
    });
    ConsoleLink link(sim, GetParam());
    ASSERT_TRUE(link.Send({0x0D, 0x01}));
    // Hung for longer than the reply's pace: the transport meets the reply and loses it.
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    // Each read waits twice the delay and must come back empty. The loop ends once one reply is
    // counted lost, or at kWait.
    while (sim.Faults().RepliesLostInHangs() == 0 && std::chrono::steady_clock::now() < deadline)
        EXPECT_TRUE(link.Read(2 * kDelay).empty()) << "nothing passes while hung";
    ASSERT_EQ(sim.Faults().RepliesLostInHangs(), 1u);

    sim.Faults().SetHung(false);
    ASSERT_TRUE(link.Send({0x01, 0x02}));
    EXPECT_EQ(link.Read(kWait).at(0), kReplyIdentity);
}

INSTANTIATE_TEST_SUITE_P(Transports, SimHang, testing::Values(SimTransport::Usb, SimTransport::Tcp),
                         TransportName);

struct HangScheduleCase {
    // A negative at means no hang. An every of 0 means a single hang.
    std::chrono::milliseconds at, length, every;
    std::chrono::milliseconds elapsed;
    bool hung;
    std::optional<std::chrono::milliseconds> next;
};

class SimHangScheduleAt : public testing::TestWithParam<HangScheduleCase> {};

TEST_P(SimHangScheduleAt, SaysWhetherHungAndWhenThatChanges) {
    const HangScheduleCase& c = GetParam();
    const SimHangSchedule schedule{c.at, c.length, c.every};
    EXPECT_EQ(schedule.HungAt(c.elapsed), c.hung);
    EXPECT_EQ(schedule.NextChange(c.elapsed), c.next);
}

// With at 1000, length 500 and every 2000, the hangs cover [1000, 1500), [3000, 3500), and so on,
// with the end excluded. At 4999 the next change is 5000, and 201000 = 1000 + 100 × 2000 starts a
// hang that ends at 201500.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimHangScheduleAt,
    testing::Values(HangScheduleCase{-1ms, 0ms, 0ms, 5000ms, false, std::nullopt}, // none
                    HangScheduleCase{1000ms, 500ms, 0ms, 0ms, false, 1000ms},
                    HangScheduleCase{1000ms, 500ms, 0ms, 1000ms, true, 1500ms},
                    HangScheduleCase{1000ms, 500ms, 0ms, 1499ms, true, 1500ms},
                    HangScheduleCase{1000ms, 500ms, 0ms, 1500ms, false, std::nullopt}, // once
                    HangScheduleCase{0ms, 500ms, 0ms, 0ms, true, 500ms},               // hung from the start
                    HangScheduleCase{1000ms, 500ms, 2000ms, 1500ms, false, 3000ms},
                    HangScheduleCase{1000ms, 500ms, 2000ms, 3200ms, true, 3500ms},
                    HangScheduleCase{1000ms, 500ms, 2000ms, 4999ms, false, 5000ms},
                    HangScheduleCase{1000ms, 500ms, 2000ms, 201000ms, true, 201500ms}));

// A stalled transfer: the first blocks come, then none, while ordinary replies still flow.
TEST(SimFaults, StallStopsATransferMidway) {
    CSimulatedDevice sim;
    // The export stops after its first three blocks.
    sim.Faults().SetStallAfterBlocks(3);
    HidLink link = OpenHid(sim);
    ASSERT_TRUE(link.device->Write(UsbReport({0x18, 0x00}).data(), kUsbReportSize));
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ(ReadHid(*link.device, kWait).at(1), b);
    ASSERT_TRUE(link.device->Write(UsbReport({0x01, 0x02}).data(), kUsbReportSize));
    EXPECT_EQ(ReadHid(*link.device, kWait).at(0), 0x01) << "no further export block came before it";
    // Nothing else follows the identity reply.
    EXPECT_TRUE(ReadHid(*link.device, 0ms).empty());
}

// Completing an upgrade restarts the device: the TCP client is dropped and USB handles go stale.
TEST(SimFaults, RebootAfterUpgradeDropsBothLinks) {
    CSimulatedDevice sim({.usbUpgradeReenumerates = false});
    sim.Faults().SetRebootAfterUpgrade(true);
    ASSERT_TRUE(sim.StartTcp());
    CTestStreamClient client;
    ASSERT_TRUE(client.Connect(sim.Port()));
    ASSERT_TRUE(client.SendCommand({0x01, 0x02}));
    ASSERT_TRUE(client.ReadReply(kWait));
    HidLink link = OpenHid(sim);
    // One block: 0xFD, block 0, the data byte 0x07, padded with 0xFF to 59 bytes. The final byte
    // sent later is also 0x07.
    SimBytes block{0xFD, 0x00, 0x00, 0x07};
    block.resize(59, 0xFF);
    const std::vector<std::pair<SimBytes, SimBytes>> steps = {{{0x14}, {0xFE}},
                                                              {{0xFC}, {0xFF, 0x00, 0x00}},
                                                              {block, {0xFF, 0x00, 0x01}},
                                                              {{0xFE, 0x07}, {0xFF, 0xFF, 0xFF}}};
    for (const auto& [command, reply] : steps) {
        ASSERT_TRUE(link.device->Write(UsbReport(command).data(), kUsbReportSize));
        EXPECT_EQ(ReadHid(*link.device, kWait), reply) << HexBytes(command);
    }
    // The restart waits for 0xFF, so the client stays connected through the final byte.
    EXPECT_FALSE(client.WaitForClose(100ms)) << "no restart before the upgrade completes";
    ASSERT_TRUE(link.device->Write(UsbReport({0xFF}).data(), kUsbReportSize));
    EXPECT_EQ(sim.Device().UpgradesCompleted(), 1);
    EXPECT_TRUE(client.WaitForClose(kWait));
    int result = 0;
    // After the restart the HID handle is stale, and reads fail with -1.
    ReadHid(*link.device, kWait, &result);
    EXPECT_EQ(result, -1);
}

struct ShapeCase {
    int duplicateEvery;
    int swapEvery;
    std::vector<int> blocks; // block numbers of image B (7 blocks) in arrival order
};

class SimShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(SimShape, DuplicatesAndReordersBlocks) {
    // With modelClass 0 the device answers 0x13 with the seven image-B blocks listed in the cases.
    CSimulatedDevice sim({.modelClass = 0});
    sim.Faults().SetDuplicateEvery(GetParam().duplicateEvery);
    sim.Faults().SetSwapEvery(GetParam().swapEvery);
    HidLink link = OpenHid(sim);
    ASSERT_TRUE(link.device->Write(UsbReport({0x13}).data(), kUsbReportSize));
    std::vector<int> blocks;
    // The first read waits for the burst to start. Later reads take only what is already queued.
    for (SimBytes r = ReadHid(*link.device, kWait); !r.empty(); r = ReadHid(*link.device, 0ms))
        blocks.push_back(r.at(1));
    EXPECT_EQ(blocks, GetParam().blocks);
}

// duplicateEvery 3 repeats blocks 2 and 5, the 3rd and 6th sent. swapEvery 2 swaps each pair after
// block 0. swapEvery 4 swaps only blocks 3 and 4.
INSTANTIATE_TEST_SUITE_P(Every, SimShape,
                         testing::Values(ShapeCase{0, 0, {0, 1, 2, 3, 4, 5, 6}},
                                         ShapeCase{3, 0, {0, 1, 2, 2, 3, 4, 5, 5, 6}},
                                         ShapeCase{0, 2, {0, 2, 1, 4, 3, 6, 5}},
                                         ShapeCase{0, 4, {0, 1, 2, 4, 3, 5, 6}}));
} // namespace
