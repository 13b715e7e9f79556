/*
 * Checks the frame codec byte for byte: the report and stream frame builders against hand-built
 * frames, the report parser's rejections, putting the report-id byte back in front of a raw HID
 * read, the byte-by-byte stream parser in both directions, and the firmware block frame. Frames
 * here are marker (0x00 in a report), length N, N payload bytes, then the low eight bits of the
 * payload sum.
 */
#include "link/frame_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Counts up from first; a uint8_t wraps past 0xFF, so Seq(600) repeats every 256 bytes.
Bytes Seq(std::size_t n, std::uint8_t first = 1) {
    Bytes b(n);
    std::iota(b.begin(), b.end(), first);
    return b;
}

struct FrameCase {
    std::string name;
    Bytes payload;
    Bytes usb;     // leading bytes of the report; empty when refused
    Bytes toDev;   // whole stream frame to the device; empty when refused
    Bytes fromDev; // whole stream frame from the device; empty when refused
};

TEST(FrameCodec, BuildersGiveExactBytes) {
    const Bytes p62 = Seq(62), p63 = Seq(63), p131 = Seq(131), p132 = Seq(132);
    auto frame = [](std::uint8_t marker, const Bytes& p) {
        Bytes f{marker, static_cast<std::uint8_t>(p.size())};
        f.insert(f.end(), p.begin(), p.end());
        f.push_back(sum8(p));
        return f;
    };
    auto report = [](const Bytes& p) {
        Bytes r{0x00, static_cast<std::uint8_t>(p.size())};
        r.insert(r.end(), p.begin(), p.end());
        r.push_back(sum8(p));
        return r;
    };
    // The cases trace the limits: the sum wraps (0x0F + 0x4B + 0xFF = 0x159, kept as 0x59); a
    // report takes at most 62 payload bytes, a frame to the device up to 131, one from the device
    // at most 62; an empty payload is refused by all three builders.
    const std::vector<FrameCase> cases = {
        {"one byte", {0x17}, {0x00, 0x01, 0x17, 0x17}, {0x5A, 0x01, 0x17, 0x17}, {0xA5, 0x01, 0x17, 0x17}},
        {"identity query",
         {0x01, 0x02},
         {0x00, 0x02, 0x01, 0x02, 0x03},
         {0x5A, 0x02, 0x01, 0x02, 0x03},
         {0xA5, 0x02, 0x01, 0x02, 0x03}},
        {"sum wraps",
         {0x0F, 0x4B, 0xFF},
         {0x00, 0x03, 0x0F, 0x4B, 0xFF, 0x59},
         {0x5A, 0x03, 0x0F, 0x4B, 0xFF, 0x59},
         {0xA5, 0x03, 0x0F, 0x4B, 0xFF, 0x59}},
        {"empty payload", {}, {}, {}, {}},
        {"62 bytes fill a report", p62, report(p62), frame(0x5A, p62), frame(0xA5, p62)},
        {"63 bytes", p63, {}, frame(0x5A, p63), {}},
        {"131 bytes", p131, {}, frame(0x5A, p131), {}},
        {"132 bytes", p132, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Prefilled with 0xEE so that every byte the builder writes, or leaves alone, shows.
        Bytes slot(kUsbReportSize, 0xEE);
        const bool ok = BuildUsbReport(slot.data(), c.payload);
        EXPECT_EQ(ok, !c.usb.empty());
        if (ok) {
            EXPECT_EQ(Bytes(slot.begin(), slot.begin() + c.usb.size()), c.usb);
            // The rest of a reused slot keeps its earlier bytes.
            EXPECT_TRUE(
                std::all_of(slot.begin() + c.usb.size(), slot.end(), [](auto b) { return b == 0xEE; }));
        } else {
            EXPECT_EQ(slot, Bytes(kUsbReportSize, 0xEE));
        }

        // Eight spare bytes past the largest frame; a refused build returns 0, which makes the
        // compared range empty.
        Bytes out(kStreamFrameMax + 8, 0xEE);
        std::size_t n = BuildStreamFrameToDevice(out.data(), c.payload);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + n), c.toDev);
        n = BuildStreamFrameFromDevice(out.data(), c.payload);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + n), c.fromDev);
    }
}

TEST(FrameCodec, UsbReportRoundTripAndRejects) {
    Bytes r(kUsbReportSize, 0);
    const Bytes p{0x04, 0x00, 0x10, 0x20};
    ASSERT_TRUE(BuildUsbReport(r.data(), p));
    auto got = ParseUsbReport(r);
    EXPECT_EQ(Bytes(got.begin(), got.end()), p);

    Bytes bad = r;
    // Index 6 holds the sum of the four-byte payload (0x04 + 0x10 + 0x20 = 0x34).
    bad[6] ^= 1; // wrong sum
    EXPECT_TRUE(ParseUsbReport(bad).empty());
    bad = r;
    // Byte 2 is then the sum place of an empty payload, whose sum is 0, so the sum check alone
    // would pass and only the length rule refuses it.
    bad[1] = 0; // N = 0 carries no reply code
    bad[2] = 0;
    EXPECT_TRUE(ParseUsbReport(bad).empty());
    bad = r;
    bad[1] = 63; // N beyond a report, never summed past the end
    EXPECT_TRUE(ParseUsbReport(bad).empty());
    // With N = 4 a report needs 7 bytes (id, length, payload, sum): six are refused, seven are
    // enough.
    EXPECT_TRUE(ParseUsbReport(std::span(r).first(6)).empty()); // report shorter than N + 3
    EXPECT_TRUE(ParseUsbReport(std::span(r).first(7)).size() == 4);
}

TEST(FrameCodec, RestoresReportIdByte) {
    Bytes hid(64);
    hid[0] = 0x02;
    hid[1] = 0x01;
    hid[2] = 0x02;
    hid[3] = 0x03;
    Bytes slot(kUsbReportSize, 0xEE);
    // The raw read starts at the length byte; restoring puts 0x00 in front, giving
    // BuildUsbReport's layout, so the parser finds length 2, payload 01 02, sum 03.
    RestoreUsbReportLayout(slot.data(), hid.data(), hid.size());
    EXPECT_EQ(slot[0], 0x00);
    auto got = ParseUsbReport(slot);
    EXPECT_EQ(Bytes(got.begin(), got.end()), (Bytes{0x01, 0x02}));
}

struct ParseCase {
    std::string name;
    Bytes input;
    std::vector<Bytes> frames;
};

TEST(FrameCodec, StreamParserFromDevice) {
    Bytes long62{0xA5, 0x3E};
    Bytes p62 = Seq(62);
    long62.insert(long62.end(), p62.begin(), p62.end());
    long62.push_back(sum8(p62));
    // After a refused length or a wrong sum the parser hunts for a marker from the next byte and
    // does not rescan what it consumed: in the second case the second 0xA5 is taken as a length,
    // so no frame follows. A marker byte inside a payload is plain data.
    const std::vector<ParseCase> cases = {
        {"valid frame", {0xA5, 0x03, 0x01, 0x02, 0x03, 0x06}, {{0x01, 0x02, 0x03}}},
        {"second marker read as bad length", {0xA5, 0xA5, 0x03, 0x01, 0x02, 0x03, 0x06}, {}},
        {"wrong sum then hunts again",
         {0xA5, 0x03, 0x01, 0x02, 0x03, 0x07, 0xA5, 0x01, 0x0A, 0x0A},
         {{0x0A}}},
        {"length 0 refused", {0xA5, 0x00, 0xA5, 0x01, 0x0A, 0x0A}, {{0x0A}}},
        {"length 63 refused", {0xA5, 0x3F, 0x01, 0x01}, {}},
        {"62-byte frame", long62, {p62}},
        {"to-device marker ignored", {0x5A, 0x01, 0x0A, 0x0A}, {}},
        {"noise before and between",
         {0x00, 0x13, 0xA5, 0x01, 0x0A, 0x0A, 0xFF, 0xA5, 0x02, 0xA5, 0x01, 0xA6},
         {{0x0A}, {0xA5, 0x01}}},
        {"marker inside payload", {0xA5, 0x02, 0xA5, 0x5A, 0xFF}, {{0xA5, 0x5A}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CStreamParser parser(CStreamParser::Direction::FromDevice);
        std::vector<Bytes> got;
        // Feed returns true on the byte that completes a valid frame; its payload is copied at
        // once.
        for (auto b : c.input)
            if (parser.Feed(b))
                got.emplace_back(parser.Payload().begin(), parser.Payload().end());
        EXPECT_EQ(got, c.frames);
    }
}

TEST(FrameCodec, StreamParserToDeviceTakesLongAndFirmwareFrames) {
    // One parser takes both frames below, so it must be hunting again after the first.
    CStreamParser parser(CStreamParser::Direction::ToDevice);
    const Bytes p131 = Seq(131);
    Bytes f(kStreamFrameMax);
    ASSERT_EQ(BuildStreamFrameToDevice(f.data(), p131), kStreamFrameMax);
    int frames = 0;
    for (auto b : f)
        frames += parser.Feed(b);
    ASSERT_EQ(frames, 1);
    EXPECT_EQ(Bytes(parser.Payload().begin(), parser.Payload().end()), p131);

    // Firmware block 1 of a 600-byte image: 88 data bytes then 0xFF.
    const Bytes image = Seq(600);
    Bytes fw(kFirmwareFrameSize);
    // Block 1 starts 512 bytes in, so a 600-byte image leaves 88 data bytes and the rest of the
    // 512-byte area is 0xFF; after the marker, 0xFF and 0xFD come the block number high then low,
    // the data, and a sum of the 515 bytes at indices 2 to 516.
    BuildFirmwareStreamFrame(fw.data(), 0x00, 0x01, image);
    EXPECT_EQ(Bytes(fw.begin(), fw.begin() + 5), (Bytes{0x5A, 0xFF, 0xFD, 0x00, 0x01}));
    EXPECT_EQ(fw[5], image[512]);
    EXPECT_EQ(fw[5 + 87], image[599]);
    EXPECT_EQ(fw[5 + 88], 0xFF);
    EXPECT_EQ(fw[516], 0xFF);
    EXPECT_EQ(fw[517], sum8(fw.data() + 2, 515));
    frames = 0;
    for (auto b : fw)
        frames += parser.Feed(b);
    ASSERT_EQ(frames, 1);
    // The length byte is 0xFF, yet the parser takes the whole firmware frame.
    EXPECT_EQ(parser.Payload().size(), kFirmwareFramePayload);
    EXPECT_EQ(parser.Payload()[0], kCmdFirmwareBlock);
}

TEST(FrameCodec, FirmwareFrameNeverReadsPastImage) {
    Bytes fw(kFirmwareFrameSize);
    for (const Bytes& image : {Bytes{}, Bytes{0x42}, Seq(512)}) {
        // Block 0x0100 = 256 starts at byte 131072, past each image here, so all 512 data bytes
        // are padding.
        BuildFirmwareStreamFrame(fw.data(), 0x01, 0x00, image); // block 256: far past the end
        EXPECT_TRUE(std::all_of(fw.begin() + 5, fw.begin() + 517, [](auto b) { return b == 0xFF; }));
    }
    BuildFirmwareStreamFrame(fw.data(), 0, 0, Bytes{0x42});
    EXPECT_EQ(fw[5], 0x42);
    EXPECT_EQ(fw[6], 0xFF);
}

} // namespace
