/*
 * Checks how firmware images are accepted, loaded and sent to a waiting device. FirmwareTransfer
 * holds one image at a time and writes its progress to the atomic counter passed to its
 * constructor, on a 0–1000 scale. A transfer starts with Begin. Each OnBlockRequest call returns
 * one answer: a data block, the final byte, completion, or nothing. Abort ends a transfer but
 * keeps the image, while completion drops it. Time-dependent calls take an explicit clock point so
 * that stall timing can be tested without waiting.
 */
#include "link/sync/firmware_transfer.h"
#include "tests/support/firmware_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <numeric>

namespace {

// The model class, the flag that follows it and the device-waiting state together decide which
// names pass. The pairs show that case matters ("Ilmar" passes where "ilmar" does not). A name
// refused while the device runs can pass while it waits ("Norra"), and a name without the expected
// form is refused even while the device waits.
TEST(FirmwareName, ByModelAndWhileTheDeviceWaits) {
    struct Case {
        const char* name;
        int modelClass, plus;
        bool waits, accepted;
    } cases[] = {
        {"system_Ilmar.img", 1, 0, false, true}, {"system_Jorva.img", 1, 0, false, false},
        {"system_Jorva.img", 1, 1, false, true}, {"system_ilmar.img", 1, 0, false, false},
        {"system_Marka.img", 0, 1, false, true}, {"system_Norra.img", 0, 0, false, false},
        {"system_Norra.img", 0, 0, true, true},  {"other.img", 4, 0, true, false},
        {"system_Lumo.img", 3, 0, false, true},  {"system_Kelda.img", 2, 0, false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsAcceptedFirmwareName(c.name, c.modelClass, c.plus, c.waits), c.accepted) << c.name;
}

// The last byte must equal the 8-bit sum of all bytes before it. For example, 1 + 2 = 3 passes,
// and {0, 0} passes because the sum of one zero byte is 0.
TEST(FirmwareCheck, SizeAndChecksum) {
    EXPECT_EQ(CheckFirmwareBytes({1, 2, 3}), FirmwareCheck::Ok);
    EXPECT_EQ(CheckFirmwareBytes({1, 2, 4}), FirmwareCheck::BadChecksum);
    // Fewer than two bytes leaves no data to checksum, so both the empty image and the one-byte
    // image are rejected on size.
    EXPECT_EQ(CheckFirmwareBytes({}), FirmwareCheck::BadSize);
    EXPECT_EQ(CheckFirmwareBytes({0}), FirmwareCheck::BadSize);
    EXPECT_EQ(CheckFirmwareBytes({0, 0}), FirmwareCheck::Ok);
    // An all-zero buffer always has a valid checksum, so this pair isolates the upper size bound:
    // one byte over kMaxFirmwareSize fails, and exactly kMaxFirmwareSize passes.
    std::vector<std::uint8_t> huge(kMaxFirmwareSize + 1, 0);
    EXPECT_EQ(CheckFirmwareBytes(huge), FirmwareCheck::BadSize);
    huge.pop_back();
    EXPECT_EQ(CheckFirmwareBytes(huge), FirmwareCheck::Ok);
}

TEST(FirmwareLoad, PathIsKeptOnlyForAFileThatPassed) {
    const auto dir = std::filesystem::temp_directory_path() / "kora_fw_load";
    std::filesystem::create_directories(dir);
    // Writes the bytes to a file in the test directory and returns its path, so each case can load
    // a real file.
    auto write = [&](const char* name, std::vector<std::uint8_t> bytes) {
        const auto p = (dir / name).string();
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return p;
    };
    std::atomic<std::int64_t> progress{0};
    FirmwareTransfer fw(progress);
    const auto good = write("system_Kelda.img", {1, 2, 3});
    EXPECT_EQ(fw.LoadFile(good, 2, 0, false), FirmwareLoad::Ok);
    EXPECT_EQ(fw.Path(), good);
    const auto bad = write("system_Lumo.img", {1, 2, 4});
    EXPECT_EQ(fw.LoadFile(bad, 3, 0, false), FirmwareLoad::BadChecksum);
    EXPECT_EQ(fw.LoadFile(write("system_Lumo.img", {9}), 3, 0, false), FirmwareLoad::BadSize);
    // The name is checked before the file is opened: a nonexistent path whose name does not pass
    // reports BadName, not Unreadable.
    EXPECT_EQ(fw.LoadFile((dir / "system_Norra.img").string() + "-missing", 4, 0, true),
              FirmwareLoad::BadName);
    std::filesystem::remove(dir / "system_Norra.img");
    // With an accepted name, a file that does not exist is reported as Unreadable.
    EXPECT_EQ(fw.LoadFile((dir / "system_Norra.img").string(), 4, 0, false), FirmwareLoad::Unreadable);
    // Neither a named pipe nor a device node is read (the pipe would block, /dev/zero never ends).
    const auto pipe = (dir / "system_Norra.img").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(fw.LoadFile(pipe, 4, 0, false), FirmwareLoad::Unreadable);
    const auto zero = (dir / "system_Lumo.img").string();
    std::filesystem::remove(zero);
    std::filesystem::create_symlink("/dev/zero", zero);
    EXPECT_EQ(fw.LoadFile(zero, 3, 0, false), FirmwareLoad::Unreadable);
    EXPECT_EQ(fw.Path(), good); // the earlier accepted image stays
    std::filesystem::remove_all(dir);
}

// For a 1000-byte image, a USB block holds 56 data bytes. Since 999 / 56 rounds up to 18, the
// blocks are numbered 0 to 17.
TEST(FirmwareTransfer, UsbBlocksOfTheWorkedExample) {
    std::atomic<std::int64_t> progress{0};
    FirmwareTransfer fw(progress);
    const auto image = FirmwareImage(1000);
    ASSERT_EQ(fw.LoadBytes("x", image), FirmwareLoad::Ok);
    fw.Begin();
    auto a = fw.OnBlockRequest(0, 16, LinkKind::Usb);
    ASSERT_EQ(a.kind, FirmwareAnswer::Kind::Block);
    // 59 bytes = a 3-byte header (0xFD, high index, low index) + 56 data bytes. Block 16 starts at
    // offset 16 × 56 = 896.
    ASSERT_EQ(a.bytes.size(), 59u);
    EXPECT_EQ(std::vector<std::uint8_t>(a.bytes.begin(), a.bytes.begin() + 3),
              (std::vector<std::uint8_t>{0xFD, 0, 16}));
    EXPECT_TRUE(std::equal(a.bytes.begin() + 3, a.bytes.end(), image.begin() + 16 * 56));
    // Progress is the block index scaled to 1000 over 18 blocks: 16 × 1000 / 18 = 888 with integer
    // division.
    EXPECT_EQ(progress, 16 * 1000 / 18);

    a = fw.OnBlockRequest(0, 17, LinkKind::Usb);
    // Block 17 starts at 952 but carries only bytes 952–998 (47 bytes), because byte 999 is sent
    // separately. The remaining 9 slots are padded with 0xFF.
    EXPECT_TRUE(std::equal(a.bytes.begin() + 3, a.bytes.begin() + 3 + 47, image.begin() + 952));
    EXPECT_TRUE(std::all_of(a.bytes.begin() + 50, a.bytes.end(), [](auto b) { return b == 0xFF; }));

    a = fw.OnBlockRequest(0, 5, LinkKind::Usb); // any request after the last block
    EXPECT_EQ(a.kind, FirmwareAnswer::Kind::LastByte);
    EXPECT_EQ(a.bytes, (std::vector<std::uint8_t>{0xFE, image[999]}));

    // The (0xFF, 0xFF) request ends the transfer. Progress then reads exactly 1000, and the image
    // and its path are dropped.
    a = fw.OnBlockRequest(0xFF, 0xFF, LinkKind::Usb);
    EXPECT_EQ(a.kind, FirmwareAnswer::Kind::Complete);
    EXPECT_EQ(progress, 1000);
    EXPECT_FALSE(fw.HasImage());
    EXPECT_TRUE(fw.Path().empty());
}

TEST(FirmwareTransfer, StreamFrameAndRequestsPastTheEnd) {
    std::atomic<std::int64_t> progress{0};
    FirmwareTransfer fw(progress);
    const auto image = FirmwareImage(1000);
    fw.LoadBytes("x", image);
    fw.Begin();
    // On the stream link, a request for a block past the end gets no answer, unlike USB, which
    // answers it with the last byte.
    for (auto [hi, lo] : {std::pair<int, int>{0, 2}, {0, 200}, {0xFF, 0xFE}})
        EXPECT_EQ(fw.OnBlockRequest(hi, lo, LinkKind::Stream).kind, FirmwareAnswer::Kind::None);
    auto a = fw.OnBlockRequest(0, 1, LinkKind::Stream);
    ASSERT_EQ(a.kind, FirmwareAnswer::Kind::Block);
    // 518 bytes = a 5-byte header + 512 data bytes + 1 checksum byte. Block 1 covers offsets
    // 512–998 (487 bytes), and the slot for byte 999 is filled with 0xFF.
    ASSERT_EQ(a.bytes.size(), 518u);
    EXPECT_EQ(a.bytes[0], 0x5A);
    EXPECT_EQ(a.bytes[1], 0xFF);
    EXPECT_EQ(a.bytes[2], 0xFD);
    EXPECT_EQ(a.bytes[4], 1);
    EXPECT_TRUE(std::equal(a.bytes.begin() + 5, a.bytes.begin() + 5 + 487, image.begin() + 512));
    EXPECT_EQ(a.bytes[5 + 487], 0xFF);
    // The checksum covers every byte from offset 2 up to, but not including, the checksum byte
    // itself: 515 bytes.
    EXPECT_EQ(a.bytes[517], sum8(a.bytes.data() + 2, 515));
}

TEST(FirmwareTransfer, ANewStartForgetsTheLastBlockOfAnInterruptedOne) {
    std::atomic<std::int64_t> progress{0};
    FirmwareTransfer fw(progress);
    fw.LoadBytes("x", FirmwareImage(100));
    fw.Begin();
    // A 100-byte image is two USB blocks, so block 1 is the last one.
    ASSERT_EQ(fw.OnBlockRequest(0, 1, LinkKind::Usb).kind, FirmwareAnswer::Kind::Block); // last of 2
    // The device starts over without going away (it asks for firmware again on the same link): no
    // abort runs in between, so only the new start can forget the last block.
    fw.Begin();
    EXPECT_EQ(fw.OnBlockRequest(0, 0, LinkKind::Usb).kind, FirmwareAnswer::Kind::Block);
    // After an abort (device removed) the image stays for the restart, and the flag is gone too.
    ASSERT_EQ(fw.OnBlockRequest(0, 1, LinkKind::Usb).kind, FirmwareAnswer::Kind::Block);
    fw.Abort();
    EXPECT_TRUE(fw.HasImage());
    fw.Begin();
    EXPECT_EQ(fw.OnBlockRequest(0, 0, LinkKind::Usb).kind, FirmwareAnswer::Kind::Block);
}

TEST(FirmwareTransfer, ARunningTransferKeepsItsImageWhenAnotherFileIsChosen) {
    std::atomic<std::int64_t> progress{0};
    FirmwareTransfer fw(progress);
    const auto first = FirmwareImage(200);
    fw.LoadBytes("system_Marka.img", first);
    fw.Begin();
    std::vector<std::uint8_t> other(300, 0x11);
    other.back() = sum8(other.data(), other.size() - 1);
    // The second image has a valid checksum, so Busy is the only reason it is refused.
    EXPECT_EQ(fw.LoadBytes("system_Lumo.img", other), FirmwareLoad::Busy);
    // Busy is reported before the path is examined, even for a path that cannot exist.
    EXPECT_EQ(fw.LoadFile("/nonexistent/system_Marka.img", 0, 0, false), FirmwareLoad::Busy);
    EXPECT_EQ(fw.Path(), "system_Marka.img");
    const auto a = fw.OnBlockRequest(0, 1, LinkKind::Usb);
    ASSERT_EQ(a.kind, FirmwareAnswer::Kind::Block);
    EXPECT_TRUE(std::equal(a.bytes.begin() + 3, a.bytes.end(), first.begin() + 56));
    fw.Abort(); // once it has ended, a new image may be chosen
    EXPECT_EQ(fw.LoadBytes("system_Lumo.img", other), FirmwareLoad::Ok);
}

TEST(FirmwareTransfer, StallsAfterTenSecondsWithoutARequest) {
    std::atomic<std::int64_t> progress{0};
    FirmwareTransfer fw(progress);
    fw.LoadBytes("x", FirmwareImage(1000));
    // An arbitrary fixed time point, so that the stall checks do not depend on the real clock.
    const auto t0 = FirmwareTransfer::Clock::time_point{} + std::chrono::hours(1);
    fw.Begin(t0);
    EXPECT_FALSE(fw.Stalled(t0 + std::chrono::seconds(9)));
    fw.OnBlockRequest(0, 0, LinkKind::Usb, t0 + std::chrono::seconds(9));
    EXPECT_FALSE(fw.Stalled(t0 + std::chrono::seconds(18)));
    // A transfer stalls once 10 seconds pass after the latest request (9 s + 10 s = 19 s); at 9
    // seconds after it, the transfer is still live.
    EXPECT_TRUE(fw.Stalled(t0 + std::chrono::seconds(19)));
    fw.Abort();
    EXPECT_FALSE(fw.Stalled(t0 + std::chrono::seconds(60)));
}

} // namespace
