/*
 * Tests the scene transfer in both directions. Export gathers numbered blocks into the scene text,
 * and parsing turns that text back into a format and bytes. Import then sends the parsed bytes one
 * block per acknowledgement, up to the count the device gives, and reports a device that stops
 * acknowledging.
 */
#include "link/sync/scene_transfer.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// Builds the expected scene text: a header line "2", the format code, then one decimal byte per
// line, each line ended by CR LF.
std::string SceneText(SceneFormat f, const std::vector<std::uint8_t>& bytes) {
    std::string t = "2\r\n" + std::to_string(f.code) + "\r\n";
    for (auto b : bytes)
        t += std::to_string(b) + "\r\n";
    return t;
}

// The pattern i * 31 + i / 7, cut to a byte, makes neighbouring blocks differ; for example index 7
// gives 217 + 1 = 218.
std::vector<std::uint8_t> SceneBytes(int blocks) {
    std::vector<std::uint8_t> v(static_cast<std::size_t>(blocks) * kSceneBlockSize);
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<std::uint8_t>(i * 31 + i / 7);
    return v;
}

// Each pair checks consecutive dates, one for the code and the other for the block count.
TEST(SceneFormat, ByFirmwareDate) {
    EXPECT_EQ(SceneFormatFor(191013).code, 16706);
    EXPECT_EQ(SceneFormatFor(191014).blocks, 678);
    EXPECT_EQ(SceneFormatFor(201006).code, 21698);
    EXPECT_EQ(SceneFormatFor(201007).blocks, 706);
}

TEST(SceneExport, PlacesBlocksByNumberAndNeedsEachOnce) {
    const SceneFormat f = SceneFormatFor(191013);
    const auto bytes = SceneBytes(f.blocks);
    SceneExport ex;
    ex.Start(f);
    // Valid block numbers run from 0 to blocks - 1, so blocks itself is refused.
    EXPECT_FALSE(ex.StoreBlock(f.blocks, bytes.data())); // out of range
    for (int b = f.blocks - 1; b >= 1; --b)              // reversed order
        ASSERT_TRUE(ex.StoreBlock(b, bytes.data() + b * kSceneBlockSize));
    EXPECT_FALSE(ex.StoreBlock(5, bytes.data())); // duplicate: not counted
    EXPECT_EQ(ex.BlocksStored(), f.blocks - 1);
    EXPECT_FALSE(ex.Complete());
    // The text stays empty until every block is stored.
    EXPECT_TRUE(ex.Text().empty());
    ASSERT_TRUE(ex.StoreBlock(0, bytes.data()));
    EXPECT_TRUE(ex.Complete());
    EXPECT_EQ(ex.Text(), SceneText(f, bytes));
}

TEST(SceneFile, ExportTextParsesBackToTheSameBytes) {
    for (int date : {191013, 200101, 210416}) {
        const SceneFormat f = SceneFormatFor(date);
        const auto bytes = SceneBytes(f.blocks);
        const auto parsed = ParseSceneFile(EncodeSceneFile(SceneText(f, bytes)));
        ASSERT_TRUE(parsed.ok) << parsed.error;
        EXPECT_EQ(parsed.format.code, f.code);
        EXPECT_EQ(parsed.bytes, bytes);
    }
}

TEST(SceneFile, BadFilesAreRefusedWhole) {
    const SceneFormat f = SceneFormatFor(191013);
    const std::string good = SceneText(f, SceneBytes(f.blocks));
    // Skips `line` CR LF pairs to reach the line's start, then keeps that line's own CR LF, so
    // only its content is replaced.
    auto withLine = [&](int line, const std::string& text) { // line counted from 0
        std::size_t pos = 0;
        for (int i = 0; i < line; ++i)
            pos = good.find("\r\n", pos) + 2;
        const std::size_t end = good.find("\r\n", pos);
        return good.substr(0, pos) + text + good.substr(end);
    };
    // Searching back from size - 3 skips the final CR LF, so the cut drops just the last line.
    const std::pair<std::string, std::string> cases[] = {
        {"value above 255 in line 40", withLine(40, "256")},
        {"negative value", withLine(3, "-1")},
        {"no number", withLine(7, "")},
        {"letters", withLine(7, "12a")},
        {"50-character line", withLine(9, std::string(47, '0') + "123")},
        {"bad header", withLine(0, "3")},
        {"unknown format", withLine(1, "16707")},
        {"missing last line", good.substr(0, good.rfind("\r\n", good.size() - 3) + 2)},
        {"extra line", good + "1\r\n"},
        {"no final CR LF", good.substr(0, good.size() - 2)},
    };
    for (const auto& [what, text] : cases)
        EXPECT_FALSE(ParseSceneFile(EncodeSceneFile(text)).ok) << what;
    // Beside the 50-character case, a 49-character line is still accepted.
    EXPECT_TRUE(ParseSceneFile(EncodeSceneFile(withLine(9, std::string(46, '0') + "123"))).ok)
        << "49 characters";
}

TEST(SceneImport, OneBlockPerAcknowledgementUpToTheDeviceCount) {
    const SceneFormat f = SceneFormatFor(210416); // 706 blocks in the file
    const auto parsed = ParseSceneFile(EncodeSceneFile(SceneText(f, SceneBytes(f.blocks))));
    SceneImport im;
    // The file holds 706 blocks but the device count is 522, so only 522 are sent.
    auto first = im.Start(parsed, 522); // the device holds fewer
    ASSERT_TRUE(first);
    // A message starts with 0x1C and then the block number in little-endian order; block 0 comes
    // first.
    EXPECT_EQ((std::vector<std::uint8_t>(first->begin(), first->begin() + 3)),
              (std::vector<std::uint8_t>{0x1C, 0, 0}));
    // Only block 0 is outstanding, so acknowledging 3 sends nothing.
    EXPECT_FALSE(im.OnAcknowledged(3)); // not outstanding
    int sent = 1;
    // Acknowledging block b yields block b + 1 until the count is reached; `sent` starts at 1 for
    // the message Start returned.
    for (int b = 0;; ++b) {
        auto next = im.OnAcknowledged(b);
        if (!next)
            break;
        ++sent;
        // Bytes 1 and 2 hold the block number, low byte first, and the payload is that block's 32
        // bytes.
        EXPECT_EQ((*next)[1] | (*next)[2] << 8, b + 1);
        EXPECT_TRUE(std::equal(next->begin() + 3, next->end(), parsed.bytes.begin() + (b + 1) * 32));
    }
    EXPECT_EQ(sent, 522);
    EXPECT_EQ(im.GetState(), SceneImport::State::Done);
    EXPECT_EQ(im.BlocksAcknowledged(), 522);
}

TEST(SceneImport, RefusedFileSendsNothingAndASilentDeviceIsReported) {
    SceneImport im;
    SceneFileParse bad;
    EXPECT_FALSE(im.Start(bad, 522));
    EXPECT_EQ(im.GetState(), SceneImport::State::Failed);

    const SceneFormat f = SceneFormatFor(191013);
    const auto parsed = ParseSceneFile(EncodeSceneFile(SceneText(f, SceneBytes(f.blocks))));
    // Starts one hour past the clock's epoch, so every time used is later than a default time
    // point.
    const auto t0 = SceneImport::Clock::time_point{} + std::chrono::hours(1);
    ASSERT_TRUE(im.Start(parsed, 522, t0));
    im.OnAcknowledged(0, t0 + std::chrono::seconds(4));
    // A poll 4 s after the last acknowledgement still finds the import running; the poll at 5 s
    // reports it silent.
    EXPECT_EQ(im.Poll(t0 + std::chrono::seconds(8)), SceneImport::State::Running);
    EXPECT_EQ(im.Poll(t0 + std::chrono::seconds(9)), SceneImport::State::Silent);
    // Once silent, acknowledgements send nothing more.
    EXPECT_FALSE(im.OnAcknowledged(1));
}

} // namespace
