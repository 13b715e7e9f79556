/*
 * Checks how images are cut into upload chunks, and how the upload sends the lowest chunk that
 * differs from its shadow, one chunk per call, copying it into the shadow only when the send is
 * accepted.
 */
#include "link/sync/chunk_upload.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One case: an image of `size` bytes cut by `layout`, one byte changed at `changedAt`, and the
// chunk expected to cover that byte.
struct ChunkCase {
    std::size_t size;
    ChunkLayout layout;
    std::size_t changedAt;
    Chunk expected;
};

class FirstChangedChunk : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(FirstChangedChunk, CoversTheChangedByte) {
    const auto& c = GetParam();
    std::vector<std::uint8_t> image(c.size, 7), shadow(c.size, 7);
    image[c.changedAt] = 8;
    const auto chunk = FindFirstChangedChunk(image.data(), shadow.data(), c.size, c.layout);
    ASSERT_TRUE(chunk);
    EXPECT_EQ(*chunk, c.expected);
}

// In image A's layout the first chunk is 55 bytes and the rest are 56, so 1579 bytes end at 55 +
// 27 × 56 = 1567 with a 12-byte tail; in image B's layout every chunk is 56.
INSTANTIATE_TEST_SUITE_P(
    Layouts, FirstChangedChunk,
    ::testing::Values(
        ChunkCase{1579, kImageAChunks, 0, {0, 55}}, ChunkCase{1579, kImageAChunks, 54, {0, 55}},
        ChunkCase{1579, kImageAChunks, 55, {55, 56}}, ChunkCase{1579, kImageAChunks, 110, {55, 56}},
        ChunkCase{1579, kImageAChunks, 111, {111, 56}}, ChunkCase{1579, kImageAChunks, 1578, {1567, 12}},
        ChunkCase{2371, kImageAChunks, 2370, {2351, 20}}, ChunkCase{3163, kImageAChunks, 3162, {3135, 28}},
        ChunkCase{178, kImageBChunks, 55, {0, 56}}, ChunkCase{178, kImageBChunks, 56, {56, 56}},
        ChunkCase{178, kImageBChunks, 177, {168, 10}}, ChunkCase{242, kImageBChunks, 241, {224, 18}},
        ChunkCase{341, kImageBChunks, 340, {336, 5}}, ChunkCase{405, kImageBChunks, 404, {392, 13}},
        ChunkCase{36, kImageCChunks, 35, {0, 36}}));

TEST(ChunkCount, MatchesTheImageSizes) {
    // For example, 29 for 1579 bytes is the 55-byte chunk, 27 full chunks and the 12-byte tail.
    const std::pair<std::size_t, std::size_t> a[] = {{1579, 29}, {2371, 43}, {3163, 57}};
    for (auto [size, count] : a)
        EXPECT_EQ(ChunkCount(size, kImageAChunks), count) << size;
    const std::pair<std::size_t, std::size_t> b[] = {{178, 4}, {242, 5}, {341, 7}, {405, 8}, {36, 1}};
    for (auto [size, count] : b)
        EXPECT_EQ(ChunkCount(size, kImageBChunks), count) << size;
}

TEST(Upload, SendsOneChunkPerTickInOrderAndNothingBeyondTheSize) {
    std::vector<std::uint8_t> image(3163, 0), shadow(3163, 0);
    // In the 2371-byte layout, chunk 3 starts at 55 + 2 × 56 = 167.
    const Chunk c3 = ChunkAt(3, 2371, kImageAChunks), c7 = ChunkAt(7, 2371, kImageAChunks);
    image[c7.offset + 1] = 1;
    image[c3.offset + 2] = 1;
    image[2400] = 1; // beyond a 2371-byte image
    std::vector<Chunk> sent;
    auto send = [&](const Chunk& c) {
        sent.push_back(c);
        return true;
    };
    EXPECT_EQ(UploadFirstChangedChunk(image.data(), shadow.data(), 2371, kImageAChunks, send),
              UploadResult::Sent);
    EXPECT_EQ(UploadFirstChangedChunk(image.data(), shadow.data(), 2371, kImageAChunks, send),
              UploadResult::Sent);
    // The third call finds nothing to send, because each sent chunk went into the shadow and byte
    // 2400 lies past the 2371-byte size.
    EXPECT_EQ(UploadFirstChangedChunk(image.data(), shadow.data(), 2371, kImageAChunks, send),
              UploadResult::Unchanged);
    EXPECT_EQ(sent, (std::vector<Chunk>{c3, c7}));
}

TEST(Upload, RefusedChunkKeepsItsShadowAndGoesOutLater) {
    std::vector<std::uint8_t> image(178, 0), shadow(178, 0);
    image[60] = 5;
    bool accept = false;
    int calls = 0;
    auto send = [&](const Chunk&) {
        ++calls;
        return accept;
    };
    EXPECT_EQ(UploadFirstChangedChunk(image.data(), shadow.data(), 178, kImageBChunks, send),
              UploadResult::Refused);
    // A refused chunk leaves the shadow as it was, so the next call finds the same change again.
    EXPECT_EQ(shadow[60], 0);
    accept = true;
    EXPECT_EQ(UploadFirstChangedChunk(image.data(), shadow.data(), 178, kImageBChunks, send),
              UploadResult::Sent);
    EXPECT_EQ(shadow[60], 5);
    EXPECT_EQ(UploadFirstChangedChunk(image.data(), shadow.data(), 178, kImageBChunks, send),
              UploadResult::Unchanged);
    // The last call returns Unchanged without calling send at all.
    EXPECT_EQ(calls, 2);
}

} // namespace
