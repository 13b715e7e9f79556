/*
 * Checks that each device command builder queues one framed copy of its payload on the ring of the
 * active link (USB reports when g_usbConnected is set, the TCP stream otherwise), and that reads
 * and identity queries are counted as due only once they are queued. TakeUsb and TakeStream pop
 * one entry and Framed builds the expected bytes, so tests compare whole frames. Further tests
 * cover each path's size limits and the notices they post, upgrade mode, out-of-range indices, a
 * full ring and two threads producing at once. The fixture routes command notices into a list for
 * the length of each test.
 */
#include "link_test_support.h"

#include "link/device_commands.h"
#include "link/device_link.h"
#include "link/frame_codec.h"
#include "link/image_reads.h"
#include "model/device_info.h"
#include "model/dsp_model.h"
#include "model/param_images.h"

#include <array>
#include <cstring>
#include <numeric>
#include <string>
#include <thread>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The next queued USB report, cut to 00 N payload sum; empty when nothing is queued.
Bytes TakeUsb() {
    // Byte 1 of a report holds the payload length, so the report is cut after lead byte, length,
    // payload and sum; the rest of the fixed-size report is dropped.
    Bytes out;
    g_usbTxRing.ConsumeOne([&](std::span<const std::uint8_t> r) {
        out.assign(r.begin(), r.begin() + 3 + r[1]);
        return true;
    });
    return out;
}

Bytes TakeStream() {
    Bytes out;
    // Stream frames are copied whole, since they carry no padding to cut.
    g_sockTxRing.ConsumeOne([&](std::span<const std::uint8_t> f) {
        out.assign(f.begin(), f.end());
        return true;
    });
    return out;
}

// Expected frame: lead byte, payload length, payload, then sum8 of the payload, so its size is
// payload + 3; a 131-byte payload gives 134.
Bytes Framed(std::uint8_t first, const Bytes& payload) {
    Bytes f(payload.size() + 3);
    f[0] = first;
    f[1] = static_cast<std::uint8_t>(payload.size());
    std::copy(payload.begin(), payload.end(), f.begin() + 2);
    f.back() = sum8(payload);
    return f;
}

class DeviceCommandsTest : public LinkStateTest {
  protected:
    void SetUp() override {
        LinkStateTest::SetUp();
        // Notices land in this fixture's list; TearDown clears the handler because the lambda
        // holds this fixture's pointer.
        SetCommandNoticeHandler([this](const std::string& t) { notices.push_back(t); });
    }
    void TearDown() override {
        SetCommandNoticeHandler({});
        LinkStateTest::TearDown();
    }
    std::vector<std::string> notices;
};

// What the link counts as due: reads of images A, B and C, and identity queries (image_reads.h).
enum Due { kDueA, kDueB, kDueC, kDueQuery, kDueNone };
// The order matches the Due values so a Due can index the array; kDueNone lies past its end, which
// is why the caller checks for it.
std::array<int, 4> DueNow() {
    return {g_imageAReads.InFlight(), g_imageBReads.InFlight(), g_imageCReads.InFlight(),
            g_deviceOwes.Due(Owed::Query)};
}
// `call` queues its command, and the count it names (if any) rises by one, the others stay.
void ExpectQueuedAndCounted(const std::function<SendResult()>& call, Due counted) {
    auto expected = DueNow();
    if (counted != kDueNone)
        ++expected[counted];
    EXPECT_EQ(call(), SendResult::Queued);
    EXPECT_EQ(DueNow(), expected) << "counted once queued";
}

struct BuilderCase {
    const char* name;
    std::function<SendResult()> call;
    Bytes payload;
    Due counted = kDueNone;
};

TEST_F(DeviceCommandsTest, BuildersGiveExactBytesOnBothPaths) {
    g_modelClass = 0; // the 12-channel image A: 2371 bytes, 75 blocks
    g_firmwareDate = 201007;
    g_curPreset = 3;
    g_inputSource = 5;
    g_optionBits = 0x81;
    // Each image A byte equals its offset's low byte, so a chunk shows where it was read from:
    // offset 0x0137 (311) yields 0x37, 0x38, 0x39.
    for (int i = 0; i < kImageACapacity; ++i)
        g_imageA[i] = static_cast<std::uint8_t>(i);
    g_imageB[400] = 0xB4;
    g_imageC[35] = 0xC3;
    std::memcpy(g_presetName[3], "Club", 4);
    std::memcpy(g_channelNameA[9], "Sub", 3);
    Bytes scene(32);
    std::iota(scene.begin(), scene.end(), 0x40);

    // Name payloads are the code, the index, then the text in 20 zero-padded bytes, 22 bytes in
    // all.
    auto named = [](std::uint8_t code, std::uint8_t index, const char* text) {
        Bytes p{code, index};
        p.resize(22, 0);
        std::memcpy(p.data() + 2, text, std::strlen(text));
        return p;
    };
    // Block number 0x0102 goes low byte first (0x02, 0x01) after the code, then the 32 scene bytes
    // 0x40..0x5F.
    Bytes sceneCmd{0x1C, 0x02, 0x01};
    sceneCmd.insert(sceneCmd.end(), scene.begin(), scene.end());
    // Code, offset 0 in two bytes, count 58, then image bytes 0..57: 62 payload bytes, the most a
    // USB report holds.
    Bytes chunk58{0x11, 0x00, 0x00, 58};
    for (int i = 0; i < 58; ++i)
        chunk58.push_back(static_cast<std::uint8_t>(i));

    // Chunk offsets go high byte first (400 as 0x01 0x90), while preset masks, scene blocks and
    // the standby value go low byte first (0x123456 as 56 34 12), and the signal setting keeps
    // only the low byte of 0x1A7. Input source sends g_inputSource when on and 0 when off, and
    // option flags send g_optionBits.
    const std::vector<BuilderCase> cases = {
        {"identity", SendIdentityQuery, {0x01, 0x02}, kDueQuery},
        {"preset name query", [] { return SendPresetNameQuery(3); }, {0x0D, 0x03}},
        {"read image A, retry", [] { return SendReadImageA(kReadCurrentSetup); }, {0x0F, 0x4B, 0xFF}, kDueA},
        {"read image A from preset", [] { return SendReadImageA(3); }, {0x0F, 0x4B, 0x03}, kDueA},
        {"input source", [] { return SendInputSource(true); }, {0x10, 0x05}},
        {"input source off", [] { return SendInputSource(false); }, {0x10, 0x00}},
        {"image A chunk",
         [] { return SendImageAChunk(0x0137, 3); },
         {0x11, 0x01, 0x37, 0x03, 0x37, 0x38, 0x39}},
        {"image A chunk of 58", [] { return SendImageAChunk(0, 58); }, chunk58},
        {"image B chunk", [] { return SendImageBChunk(400, 1); }, {0x16, 0x01, 0x90, 0x01, 0xB4}},
        {"image C chunk", [] { return SendImageCChunk(35, 1); }, {0x1E, 0x00, 0x23, 0x01, 0xC3}},
        {"preset name", [] { return SendPresetName(3); }, named(kCmdPresetName, 3, "Club")},
        {"request image B", SendRequestImageB, {0x13}, kDueB},
        {"request image C", SendRequestImageC, {0x1A}, kDueC},
        {"factory reset", [] { return SendSimpleCommand(kCmdFactoryReset); }, {0x17}},
        {"scene export start", [] { return SendSceneExportStart(0); }, {0x18, 0x00}},
        {"channel name", [] { return SendChannelName(9); }, named(kCmdChannelName, 9, "Sub")},
        {"delete presets", [] { return SendDeletePresets(0x0025); }, {0x1B, 0x25, 0x00}},
        {"scene block", [&] { return SendSceneBlock(0x0102, std::span<const std::uint8_t, 32>(scene)); },
         sceneCmd},
        {"option flags", SendOptionFlags, {0x1D, 0x81}},
        {"standby", [] { return SendStandbySetting(0x123456); }, {0x1F, 0x56, 0x34, 0x12}},
        {"signal detect", [] { return SendSignalDetectSetting(0x1A7); }, {0x20, 0xA7}},
    };
    // Each case runs on USB and then on TCP; its frame must land only on the active path's ring,
    // with lead byte 0x00 on USB and 0x5A on TCP.
    for (int usb : {1, 0}) {
        g_usbConnected = usb;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (usb ? " on USB" : " on TCP"));
            ExpectQueuedAndCounted(c.call, c.counted);
            if (usb) {
                EXPECT_EQ(TakeUsb(), Framed(0x00, c.payload));
                EXPECT_TRUE(g_sockTxRing.Empty());
            } else {
                EXPECT_EQ(TakeStream(), Framed(0x5A, c.payload));
                EXPECT_TRUE(g_usbTxRing.Empty());
            }
        }
    }
    // None of the builder calls above may post a notice.
    EXPECT_TRUE(notices.empty());
}

// A read is due once queued whichever door it takes, the generic ones too, on both links; a read the
// ring refuses or an upgrade drops is not.
TEST_F(DeviceCommandsTest, ReadsAreCountedWhereverTheyLeaveAndNotWhenDropped) {
    // Hand-built payloads equal to what SendReadImageA, SendRequestImageB, SendRequestImageC and
    // SendIdentityQuery queued in the test above.
    const Bytes readA{0x0F, 0x4B, 0xFF}, readB{0x13}, readC{0x1A}, query{0x01, 0x02};
    struct Case {
        const char* name;
        std::function<SendResult()> call;
        Due counted;
    };
    // The last case sends the identity code through the simple command: it is queued but, lacking
    // the 0x02 that follows 0x01 in a query, raises no count.
    const Case cases[] = {
        {"payload door, image A", [&] { return SendDeviceCommand(readA); }, kDueA},
        {"pointer door, image B", [&] { return SendDeviceCommand(readB.size(), readB.data()); }, kDueB},
        {"simple command, image C", [] { return SendSimpleCommand(kCmdRequestImageC); }, kDueC},
        {"payload door, identity query", [&] { return SendDeviceCommand(query); }, kDueQuery},
        {"identity code without its marker", [] { return SendSimpleCommand(kCmdIdentityQuery); }, kDueNone},
    };
    for (int usb : {1, 0}) {
        g_usbConnected = usb;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (usb ? " on USB" : " on TCP"));
            ExpectQueuedAndCounted(c.call, c.counted);
            // Only one ring holds the frame; taking from both leaves both empty whichever path is
            // active.
            TakeUsb();
            TakeStream();
        }
        // Dropped: a full ring, then an upgrade.
        while (SendSimpleCommand(kCmdFactoryReset) == SendResult::Queued) {
        }
        // The ring is now full of factory resets, which count nowhere, so any change in the counts
        // could only come from the refused reads.
        const auto due = DueNow();
        for (const Case& c : cases)
            EXPECT_EQ(c.call(), SendResult::RingFull) << c.name;
        EXPECT_EQ(DueNow(), due) << "a refused read is not due";
        // Both rings are drained so the upgrade check below gets DroppedDuringUpgrade rather than
        // RingFull.
        while (!TakeUsb().empty() || !TakeStream().empty()) {
        }
        ClaimUpgradeMode();
        for (const Case& c : cases)
            EXPECT_EQ(c.call(), SendResult::DroppedDuringUpgrade) << c.name;
        ReleaseUpgradeMode();
        EXPECT_EQ(DueNow(), due) << "a read dropped during an upgrade is not due";
    }
    // UsbQueueReport queues on the USB ring directly and still counts the read of image B.
    g_usbConnected = 1;
    SCOPED_TRACE("the USB half alone");
    ExpectQueuedAndCounted([&] { return UsbQueueReport(readB); }, kDueB);
}

TEST_F(DeviceCommandsTest, SizeLimitsOfEachPath) {
    Bytes p(132);
    std::iota(p.begin(), p.end(), 1);
    auto first = [&](std::size_t n) { return std::span<const std::uint8_t>(p.data(), n); };

    g_usbConnected = 1;
    // 62 payload bytes plus lead byte, length and sum fill the report exactly; 63 is refused as
    // too long.
    EXPECT_EQ(SendDeviceCommand(first(62)), SendResult::Queued);
    Bytes report = TakeUsb();
    EXPECT_EQ(report.size(), kUsbReportSize); // 62 bytes fill the report exactly
    EXPECT_EQ(SendDeviceCommand(first(63)), SendResult::TooLong);
    EXPECT_TRUE(g_usbTxRing.Empty());
    // 4 header bytes plus 59 image bytes would make 63, so the chunk builder refuses it as a bad
    // argument before anything is queued.
    EXPECT_EQ(SendImageAChunk(0, 59), SendResult::BadArgument);
    EXPECT_TRUE(g_usbTxRing.Empty());

    g_usbConnected = 0;
    // The stream takes up to 131 payload bytes, a 134-byte frame; 132 is too long and an empty
    // payload is a bad argument.
    EXPECT_EQ(SendDeviceCommand(first(131)), SendResult::Queued);
    EXPECT_EQ(TakeStream().size(), 134u);
    EXPECT_EQ(SendDeviceCommand(first(132)), SendResult::TooLong);
    EXPECT_EQ(SendDeviceCommand(first(0)), SendResult::BadArgument);
    EXPECT_TRUE(g_sockTxRing.Empty());

    // One text per TooLong refusal, the USB one first; the BadArgument refusals post none.
    EXPECT_EQ(notices, (std::vector<std::string>{"USB发送buff越界!", "串口发送buff越界： 1234"}));
}

TEST_F(LinkStateTest, RunningLinkShowsTheOverrunTextsAsMessageBoxes) {
    RecordingTarget window;
    std::vector<std::string> boxes;
    LinkHooks hooks;
    hooks.messageBox = [&boxes](const std::string& text) {
        boxes.push_back(text);
        return 1;
    };
    // A link with neither USB nor TCP in use; the command functions are called directly while it
    // runs, and their notices reach its message box hook.
    auto link =
        std::make_unique<CDeviceLink>(nullptr, LinkConfig{.useUsb = false, .useTcp = false}, &window, hooks);
    link->Start();
    const Bytes p(132, 0x10);
    g_usbConnected = 1;
    EXPECT_EQ(SendDeviceCommand(std::span(p.data(), 63)), SendResult::TooLong);
    g_usbConnected = 0;
    EXPECT_EQ(SendDeviceCommand(p), SendResult::TooLong);
    EXPECT_EQ(boxes, (std::vector<std::string>{"USB发送buff越界!", "串口发送buff越界： 1234"}));

    // Once the link is gone its hook is no longer reached: the refusal still comes back, but no
    // box is added.
    link.reset(); // the window goes with the link
    EXPECT_EQ(SendDeviceCommand(p), SendResult::TooLong);
    EXPECT_EQ(boxes.size(), 2u);
}

// In upgrade mode identity queries, image chunks and command 0x21 are dropped, while 0x22 and the
// firmware start command pass.
TEST_F(DeviceCommandsTest, UpgradeModeLetsOnlyFirmwareCommandsThrough) {
    ASSERT_TRUE(ClaimUpgradeMode());
    for (int usb : {1, 0}) {
        g_usbConnected = usb;
        SCOPED_TRACE(usb ? "USB" : "TCP");
        EXPECT_EQ(SendIdentityQuery(), SendResult::DroppedDuringUpgrade);
        EXPECT_EQ(SendImageAChunk(0, 4), SendResult::DroppedDuringUpgrade);
        EXPECT_EQ(SendImageBChunk(0, 4), SendResult::DroppedDuringUpgrade);
        EXPECT_EQ(SendImageCChunk(0, 4), SendResult::DroppedDuringUpgrade);
        EXPECT_EQ(SendDeviceCommand(Bytes{0x21}), SendResult::DroppedDuringUpgrade);
        EXPECT_EQ(SendDeviceCommand(Bytes{0x22}), SendResult::Queued);
        EXPECT_EQ(SendSimpleCommand(kCmdFirmwareStart), SendResult::Queued);
        // The rings are not drained between passes, but each pass fills a different one, so each
        // holds just these two commands.
        EXPECT_EQ(usb ? g_usbTxRing.Pending() : g_sockTxRing.Pending(), 2);
    }
}

TEST_F(DeviceCommandsTest, OutOfRangeIndicesAreNeverUsed) {
    g_usbConnected = 1;
    // The device may report slot 7, which has no name row.
    EXPECT_EQ(SendPresetName(7), SendResult::BadArgument);
    EXPECT_EQ(SendReadImageA(7), SendResult::BadArgument);
    // Channel indices run 0..15, so both 16 and -1 are refused.
    EXPECT_EQ(SendChannelName(16), SendResult::BadArgument);
    EXPECT_EQ(SendChannelName(-1), SendResult::BadArgument);
    EXPECT_EQ(SendImageCChunk(30, 10), SendResult::BadArgument); // past image C's 36 bytes
    EXPECT_TRUE(g_usbTxRing.Empty());
}

TEST_F(DeviceCommandsTest, FullRingRefusesAndNeverOverwritesUnreadSlots) {
    for (int usb : {1, 0}) {
        ResetLinkState();
        g_usbConnected = usb;
        SCOPED_TRACE(usb ? "USB" : "TCP");
        // take pops from the ring of the path under test.
        auto take = usb ? TakeUsb : TakeStream;
        // Start off zero so the run wraps past slot 49.
        for (int i = 0; i < 30; ++i) {
            // Each of the 30 commands is taken at once, moving the ring's start to 30 so the run
            // below wraps.
            ASSERT_EQ(SendDeviceCommand(Bytes{0x10, 0xEE}), SendResult::Queued);
            take();
        }
        // 49 commands fill the ring; the 50th is refused without replacing any queued entry.
        for (int i = 0; i < 49; ++i)
            ASSERT_EQ(SendDeviceCommand(Bytes{0x10, static_cast<std::uint8_t>(i)}), SendResult::Queued);
        EXPECT_EQ(SendDeviceCommand(Bytes{0x10, 0xFF}), SendResult::RingFull);
        // The oldest entry comes out first and frees one place for command 49; then 1..49 follow
        // in order, and the refused 0xFF never shows.
        EXPECT_EQ(take(), Framed(usb ? 0x00 : 0x5A, {0x10, 0}));
        EXPECT_EQ(SendDeviceCommand(Bytes{0x10, 49}), SendResult::Queued);
        for (int i = 1; i <= 49; ++i)
            ASSERT_EQ(take(), Framed(usb ? 0x00 : 0x5A, {0x10, static_cast<std::uint8_t>(i)}));
        EXPECT_TRUE(take().empty());
    }
}

TEST_F(DeviceCommandsTest, TwoProducersNeverShareASlot) {
    g_usbConnected = 0;
    constexpr int kPerProducer = 3000;
    std::atomic<bool> done{false};
    std::vector<Bytes> received;
    std::thread consumer([&] {
        // The loop ends only once done is set and the ring is empty, so frames queued just before
        // the joins are still taken.
        while (!done || !g_sockTxRing.Empty()) {
            Bytes f = TakeStream();
            if (!f.empty())
                received.push_back(f);
        }
    });
    auto produce = [](std::uint8_t who) {
        for (int i = 0; i < kPerProducer; ++i) {
            // Payload: code, producer id 1 or 2, then the sequence number high byte first.
            const Bytes p{0x19, who, static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i)};
            // A full ring is retried after yielding, so every command ends up queued exactly once.
            while (SendDeviceCommand(p) == SendResult::RingFull)
                std::this_thread::yield();
        }
    };
    std::thread a(produce, 1), b(produce, 2);
    a.join();
    b.join();
    done = true;
    consumer.join();

    // received is written only by the consumer and read here after it has been joined. Each frame
    // must be 4 payload bytes plus 3 with its sum intact, and each producer's numbers must arrive
    // 0, 1, 2 and on without gaps or repeats, tracked in next by producer id.
    ASSERT_EQ(received.size(), 2u * kPerProducer);
    int next[3] = {0, 0, 0};
    for (const Bytes& f : received) {
        ASSERT_EQ(f.size(), 7u);
        const Bytes payload(f.begin() + 2, f.end() - 1);
        ASSERT_EQ(f.back(), sum8(payload));
        const int who = payload[1];
        ASSERT_EQ(payload[2] << 8 | payload[3], next[who]++) << "producer " << who;
    }
}

} // namespace
