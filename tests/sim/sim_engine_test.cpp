// The device engine: command bytes in, reply bytes out, and what the device keeps.

#include "sim/sim_default_images.h"
#include "sim/sim_device.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using Replies = std::vector<SimBytes>;

// Joins the parts in order into one byte vector.
SimBytes Cat(std::initializer_list<SimBytes> parts) {
    SimBytes out;
    for (const SimBytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
SimBytes Text(const std::string& s) {
    return SimBytes(s.begin(), s.end());
}
SimBytes Zeros(std::size_t n) {
    return SimBytes(n, 0);
}
// The name is zero-padded to 20 bytes, as the name fields of commands and replies carry it.
SimBytes Name20(const std::string& s) {
    SimBytes n = Text(s);
    n.resize(20, 0);
    return n;
}

// Commands go over TCP unless a test names another transport.
Replies Send(CSimDevice& dev, const SimBytes& cmd, SimTransport t = SimTransport::Tcp) {
    return dev.HandleCommand(cmd, t);
}

// Identity of the default device (model class 2, firmware 201007): save mode 0, source 1, preset 0,
// no options, setup word 0, signal level 0.
SimBytes DefaultIdentity() {
    // 3 header bytes, the 14-character identity text and 7 trailing bytes make 24, the length the
    // model test checks.
    return Cat({{0x01, 0x02, 0x00}, Text("DSCS-V201007R1"), {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}});
}

// what is used only to build the test name.
struct ExactCase {
    const char* what;
    SimBytes command;
    Replies replies;
};

class SimEngineExact : public testing::TestWithParam<ExactCase> {};

// Each case gets a fresh device, so no case sees state left by another.
TEST_P(SimEngineExact, AnswersWithTheseBytes) {
    CSimDevice dev;
    EXPECT_EQ(Send(dev, GetParam().command), GetParam().replies);
}

// An empty reply list means the device stays silent. This covers out-of-range slots and channels,
// short or unknown commands, setting commands that are not answered, and transfer bytes outside a
// transfer.
INSTANTIATE_TEST_SUITE_P(
    Commands, SimEngineExact,
    testing::Values(
        ExactCase{"identity", {0x01, 0x02}, {DefaultIdentity()}},
        ExactCase{"identity with another selector", {0x01, 0x01}, {}},
        ExactCase{"preset name", {0x0D, 0x03}, {Cat({{0x0D, 0x03}, Zeros(20)})}},
        ExactCase{"preset name of slot 7", {0x0D, 0x07}, {}},
        ExactCase{"image C", {0x1A}, {Cat({{0x13, 0x00}, DefaultImageC()})}},
        ExactCase{"delete presets", {0x1B, 0x3F, 0x00}, {{0x10}}},
        ExactCase{"save preset", Cat({{0x12, 0x03}, Name20("Bass")}), {{0x0A}}},
        ExactCase{"save preset slot 7", Cat({{0x12, 0x07}, Name20("Bass")}), {}},
        ExactCase{
            "rename channel", Cat({{0x19, 0x09}, Name20("Sub L")}), {Cat({{0x0F, 0x09}, Name20("Sub L")})}},
        ExactCase{"rename channel 16", Cat({{0x19, 0x10}, Name20("x")}), {}},
        ExactCase{"scene import block", Cat({{0x1C, 0x05, 0x01}, Zeros(32)}), {{0x12, 0x05, 0x01}}},
        ExactCase{"scene import block short", Cat({{0x1C, 0x05, 0x01}, Zeros(31)}), {}},
        ExactCase{"input source", {0x10, 0x03}, {}}, ExactCase{"option bits", {0x1D, 0x05}, {}},
        ExactCase{"standby setting", {0x1F, 0x01, 0x02, 0x03}, {}},
        ExactCase{"signal detect", {0x20, 0x07}, {}}, ExactCase{"factory reset", {0x17}, {}},
        ExactCase{"upgrade request on TCP", {0x14}, {{0xFE}}},
        ExactCase{"transfer start", {0xFC}, {{0xFF, 0x00, 0x00}}},
        ExactCase{"firmware block outside a transfer", Cat({{0xFD, 0, 0}, Zeros(56)}), {}},
        ExactCase{"final byte outside a transfer", {0xFE, 0x12}, {}},
        ExactCase{"read image A of slot 9", {0x0F, 0x63, 0x09}, {}},
        ExactCase{"unknown command", {0x55, 0x01}, {}}, ExactCase{"too short to act on", {0x0F, 0x63}, {}}),
    [](const auto& info) {
        // Characters other than letters and digits become '_', as gtest names require. For
        // example, "upgrade request on TCP" becomes "upgrade_request_on_TCP". Each what must stay
        // distinct after this mapping.
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// Blocks of one image as the replies carry them: code, block number, data.
SimBytes Reassemble(const Replies& replies, std::uint8_t code, std::size_t block, std::size_t* count) {
    SimBytes image;
    *count = 0;
    for (const SimBytes& r : replies) {
        // Replies with another code, such as names sent in the same batch, are skipped.
        if (r[0] != code)
            continue;
        // Block numbers must run 0, 1, 2 … in reply order. count is both the next expected number
        // and the final total.
        EXPECT_EQ(r[1], *count) << "blocks in order";
        // No block may carry more payload than the block size given.
        EXPECT_LE(r.size() - 2, block);
        image.insert(image.end(), r.begin() + 2, r.end());
        ++*count;
    }
    return image;
}

struct ModelCase {
    SimConfig config;
    char letter;
    char family;
    const char* date;
    std::size_t imageASize;
    std::size_t imageBSize;
};

class SimEngineModels : public testing::TestWithParam<ModelCase> {};

// The identity text carries the model letter at 2, the family at 3 and the date at 6..11; the images
// have the size the console expects for that model and date, and are served in full blocks.
TEST_P(SimEngineModels, IdentityAndImagesMatchTheModel) {
    const ModelCase& c = GetParam();
    CSimDevice dev(c.config);
    const Replies id = Send(dev, {0x01, 0x02});
    ASSERT_EQ(id.size(), 1u);
    ASSERT_EQ(id[0].size(), 24u);
    // The 14 identity characters follow the 3 header bytes.
    const std::string text(id[0].begin() + 3, id[0].begin() + 17);
    EXPECT_EQ(text[2], c.letter);
    EXPECT_EQ(text[3], c.family);
    EXPECT_EQ(text.substr(6, 6), c.date);

    // Rounded-up block count: (2371 + 31) / 32 = 75.
    const std::size_t blocksA = (c.imageASize + 31) / 32;
    const Replies a = Send(dev, {0x0F, static_cast<std::uint8_t>(blocksA), 0xFF});
    std::size_t count = 0;
    EXPECT_EQ(Reassemble(a, kReplyImageABlock, kImageABlockSize, &count),
              DefaultImageA(static_cast<int>(c.imageASize)));
    EXPECT_EQ(count, blocksA);
    // The last block carries the remainder. 2371 % 32 = 3 gives 5 bytes with the header, and an
    // exact multiple gives a full 32.
    EXPECT_EQ(a.at(blocksA - 1).size(), 2u + (c.imageASize % 32 ? c.imageASize % 32 : 32));

    const Replies b = Send(dev, {0x13});
    EXPECT_EQ(Reassemble(b, kReplyImageBBlock, kImageBBlockSize, &count),
              DefaultImageB(c.config.modelClass, static_cast<int>(c.imageBSize)));
    // (341 + 55) / 56 = 7 blocks for a 341-byte image B.
    EXPECT_EQ(count, (c.imageBSize + 55) / 56);
}

INSTANTIATE_TEST_SUITE_P(
    Models, SimEngineModels,
    testing::Values(ModelCase{{.modelClass = 0, .firmwareDate = 210416}, '6', 'S', "210416", 2371, 341},
                    ModelCase{{.modelClass = 1, .firmwareDate = 190820}, '8', 'S', "190820", 1579, 178},
                    ModelCase{
                        {.modelClass = 1, .modelPlus = true, .modelFamily = true, .firmwareDate = 191013},
                        '7',
                        'B',
                        "191013",
                        2371,
                        341},
                    ModelCase{{.modelClass = 2, .firmwareDate = 190101}, 'C', 'S', "190101", 3163, 242},
                    ModelCase{{.modelClass = 3, .firmwareDate = 201007}, 'A', 'S', "201007", 2371, 341},
                    ModelCase{{.modelClass = 4, .firmwareDate = 201007}, 'G', 'S', "201007", 3163, 405}));

TEST(SimEngine, IdentityTextCanBeGivenVerbatim) {
    // Given text replaces the one built from model class and date, byte for byte.
    CSimDevice dev({.identityText = "XY6A--20A101zz"});
    const Replies id = Send(dev, {0x01, 0x02});
    EXPECT_EQ(std::string(id[0].begin() + 3, id[0].begin() + 17), "XY6A--20A101zz");
}

// The read-all request brings image A, then every preset name and every channel name.
TEST(SimEngine, ReadAllSendsImageAThenAllNames) {
    CSimDevice dev;
    Send(dev, Cat({{0x19, 0x02}, Name20("Door R")}));
    Send(dev, Cat({{0x12, 0x04}, Name20("Night")}));
    const Replies r = Send(dev, {0x0F, 0x63, 0xFF});
    // 99 image A blocks come first, then the 7 preset names at 99..105, then the 16 channel names
    // at 106..121.
    ASSERT_EQ(r.size(), 99u + 7u + 16u);
    for (int slot = 0; slot < kPresetSlotCount; ++slot)
        EXPECT_EQ(r[99 + slot],
                  Cat({{0x0D, static_cast<std::uint8_t>(slot)}, Name20(slot == 4 ? "Night" : "")}));
    for (int ch = 0; ch < kChannelCount; ++ch)
        EXPECT_EQ(r[106 + ch], Cat({{0x0F, static_cast<std::uint8_t>(ch)}, Name20(ch == 2 ? "Door R" : "")}));
}

struct ChunkCase {
    SimBytes command;
    SimImage image;
    bool applied;
};

class SimEngineChunks : public testing::TestWithParam<ChunkCase> {};

TEST_P(SimEngineChunks, WritesOnlyWholeChunksInsideTheImage) {
    const ChunkCase& c = GetParam();
    CSimDevice dev({.modelClass = 0, .firmwareDate = 201007}); // A 2371, B 341
    const SimBytes before = dev.Image(c.image);
    EXPECT_TRUE(Send(dev, c.command).empty());
    SimBytes expected = before;
    if (c.applied) {
        // The chunk offset is big-endian in bytes 1 and 2, byte 3 is the length, and the data
        // starts at byte 4. For example, 0x09 0x0B gives 2315, and 56 bytes reach 2370, the last
        // byte of the 2371-byte image A.
        const std::size_t offset = c.command[1] << 8 | c.command[2];
        std::copy(c.command.begin() + 4, c.command.end(),
                  expected.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    EXPECT_EQ(dev.Image(c.image), expected);
    // Chunks are never answered, so a rejected chunk shows only in this counter, once per command.
    EXPECT_EQ(dev.RejectedCommands(), c.applied ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Chunks, SimEngineChunks,
    testing::Values(
        ChunkCase{{0x11, 0x00, 0x00, 0x03, 0xAA, 0xBB, 0xCC}, SimImage::A, true},
        ChunkCase{Cat({{0x11, 0x09, 0x0B, 0x38}, SimBytes(56, 0x5A)}), SimImage::A, true},  // 2315..2370
        ChunkCase{Cat({{0x11, 0x09, 0x0C, 0x38}, SimBytes(56, 0x5A)}), SimImage::A, false}, // one past
        ChunkCase{Cat({{0x11, 0x00, 0x00, 0x3B}, SimBytes(59, 0x01)}), SimImage::A, false}, // len 59
        ChunkCase{{0x11, 0x00, 0x00, 0x03, 0xAA, 0xBB}, SimImage::A, false},                // len mismatch
        ChunkCase{Cat({{0x16, 0x01, 0x1D, 0x08}, SimBytes(8, 0x77)}), SimImage::B, true},   // 285..292
        ChunkCase{{0x16, 0x01, 0x55, 0x01, 0x01}, SimImage::B, false},                      // offset 341
        ChunkCase{Cat({{0x1E, 0x00, 0x00, 0x24}, SimBytes(36, 0x11)}), SimImage::C, true},
        ChunkCase{{0x1E, 0x00, 0x23, 0x02, 0x01, 0x02}, SimImage::C, false}));

TEST(SimEngine, OptionCommandsShowInTheIdentity) {
    CSimDevice dev;
    Send(dev, {0x10, 0x03});
    Send(dev, {0x1D, 0x05});
    Send(dev, {0x1F, 0x01, 0x02, 0x03});
    Send(dev, {0x20, 0x07});
    const SimBytes id = Send(dev, {0x01, 0x02}).at(0);
    // The 7 bytes after the identity text take the values set by the four option commands.
    EXPECT_EQ(SimBytes(id.begin() + 17, id.end()), (SimBytes{0x03, 0x00, 0x05, 0x01, 0x02, 0x03, 0x07}));
    // The three setup bytes 01 02 03 form the word with the first byte lowest.
    EXPECT_EQ(dev.SetupWord(), 0x030201u);
}

// Save takes the current images into the slot, recall brings them back (and only image A is sent),
// delete returns the slot to factory contents.
TEST(SimEngine, PresetSaveRecallDelete) {
    CSimDevice dev;
    const SimBytes factoryA = dev.Image(SimImage::A);
    // Changing A and B before the save makes the saved images differ from factory ones, so the
    // recall below is visible.
    Send(dev, {0x11, 0x00, 0x10, 0x02, 0x12, 0x34});
    Send(dev, {0x16, 0x00, 0x00, 0x01, 0x99});
    ASSERT_EQ(Send(dev, Cat({{0x12, 0x03}, Name20("Bass")})), Replies{{0x0A}});
    const SimBytes savedA = dev.Image(SimImage::A);
    const SimBytes savedB = dev.Image(SimImage::B);

    // After overwriting the changed bytes again, recalling slot 0 must restore the factory image
    // A.
    Send(dev, {0x11, 0x00, 0x10, 0x02, 0x00, 0x00});
    Send(dev, {0x0F, 0x63, 0x00}); // recall the default slot
    EXPECT_EQ(dev.Image(SimImage::A), factoryA);
    EXPECT_EQ(dev.CurrentPreset(), 0);

    const Replies recall = Send(dev, {0x0F, 0x63, 0x03});
    std::size_t count = 0;
    EXPECT_EQ(Reassemble(recall, kReplyImageABlock, kImageABlockSize, &count), savedA);
    // Every reply to the recall is an image A block.
    EXPECT_EQ(recall.size(), count) << "a recall sends image A only";
    EXPECT_EQ(dev.Image(SimImage::B), savedB);
    EXPECT_EQ(Send(dev, {0x01, 0x02}).at(0)[18], 3) << "current preset in the identity";
    EXPECT_EQ(Send(dev, {0x0D, 0x03}), Replies{Cat({{0x0D, 0x03}, Name20("Bass")})});

    EXPECT_EQ(Send(dev, {0x1B, 0x04, 0x00}), Replies{{0x10}}); // bit 2 = slot 3
    EXPECT_EQ(dev.PresetName(3), SimName{});
    EXPECT_EQ(dev.PresetImage(3, SimImage::A), factoryA);
}

TEST(SimEngine, FactoryResetRestoresEverything) {
    CSimDevice dev;
    const SimBytes factoryA = dev.Image(SimImage::A);
    const SimBytes factoryScene = dev.SceneData();
    Send(dev, {0x11, 0x00, 0x00, 0x01, 0x7F});
    Send(dev, Cat({{0x12, 0x02}, Name20("Club")}));
    Send(dev, Cat({{0x19, 0x00}, Name20("Tweeter")}));
    Send(dev, Cat({{0x1C, 0x00, 0x00}, SimBytes(32, 0xEE)}));
    Send(dev, {0x1D, 0x09});
    Send(dev, {0x17});
    EXPECT_EQ(dev.Image(SimImage::A), factoryA);
    EXPECT_EQ(dev.PresetImage(2, SimImage::A), factoryA);
    EXPECT_EQ(dev.PresetName(2), SimName{});
    EXPECT_EQ(dev.ChannelName(0), SimName{});
    EXPECT_EQ(dev.SceneData(), factoryScene);
    EXPECT_EQ(dev.CurrentPreset(), 0);
    EXPECT_EQ(dev.OptionBits(), 0);
    EXPECT_EQ(dev.FactoryResets(), 1);
}

struct SceneCase {
    int firmwareDate;
    std::size_t blocks;
};

class SimEngineScene : public testing::TestWithParam<SceneCase> {};

// Export sends every block, little-endian numbered; an imported block shows in the next export.
TEST_P(SimEngineScene, ExportAndImportBlocks) {
    CSimDevice dev({.firmwareDate = GetParam().firmwareDate});
    const std::size_t blocks = GetParam().blocks;
    const SimBytes block(32, 0xC3);
    const std::size_t last = blocks - 1;
    // Scene block numbers are little-endian, unlike chunk offsets. With 522 blocks, the last index
    // 521 = 0x0209 gives lo 0x09 and hi 0x02.
    const std::uint8_t lo = static_cast<std::uint8_t>(last), hi = static_cast<std::uint8_t>(last >> 8);
    EXPECT_EQ(Send(dev, Cat({{0x1C, lo, hi}, block})), (Replies{{0x12, lo, hi}}));

    const Replies r = Send(dev, {0x18, 0x00});
    ASSERT_EQ(r.size(), blocks);
    const SimBytes scene = dev.SceneData();
    for (std::size_t b = 0; b < blocks; ++b) {
        ASSERT_EQ(r[b].size(), 35u);
        // Each reply is 3 header bytes plus 32 scene bytes at offset 32 × b.
        EXPECT_EQ(r[b][1] | r[b][2] << 8, static_cast<int>(b));
        EXPECT_TRUE(
            std::equal(r[b].begin() + 3, r[b].end(), scene.begin() + static_cast<std::ptrdiff_t>(32 * b)));
    }
    EXPECT_EQ(SimBytes(r[last].begin() + 3, r[last].end()), block);
}

// The dates sit on both sides of each change in block count: 522 up to 191013, 678 from 191014,
// and 706 from 201007.
INSTANTIATE_TEST_SUITE_P(Dates, SimEngineScene,
                         testing::Values(SceneCase{191013, 522}, SceneCase{191014, 678},
                                         SceneCase{201006, 678}, SceneCase{201007, 706}));

TEST(SimEngine, SceneBlockPastTheEndIsAcknowledgedButNotStored) {
    CSimDevice dev({.firmwareDate = 191013}); // 522 blocks
    const SimBytes scene = dev.SceneData();
    // 0x0A 0x02 is block 522, one past the last index 521. It is still acknowledged, but the scene
    // keeps its contents.
    EXPECT_EQ(Send(dev, Cat({{0x1C, 0x0A, 0x02}, SimBytes(32, 1)})), (Replies{{0x12, 0x0A, 0x02}})); // 522
    EXPECT_EQ(dev.SceneData(), scene);
}

// A device that waits for firmware answers every ordinary command with 0xFE, on both transports.
TEST(SimEngine, WaitingForFirmwareAnswersFE) {
    CSimDevice dev({.startInUpgradeMode = true});
    // A device started in upgrade mode also reports the upgrade product id.
    EXPECT_EQ(dev.UsbProductId(), kDeviceProductUpgrade);
    for (SimTransport t : {SimTransport::Usb, SimTransport::Tcp}) {
        EXPECT_EQ(Send(dev, {0x01, 0x02}, t), Replies{{0xFE}});
        EXPECT_EQ(Send(dev, {0x13}, t), Replies{{0xFE}});
    }
}
} // namespace
