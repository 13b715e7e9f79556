#pragma once
// Chunked upload of a parameter image: the image is cut into chunks; each tick the first chunk that
// differs from its shadow is sent, and only an accepted chunk is copied into the shadow, so a chunk the
// transmit ring refused goes out again at a later tick.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "link/protocol.h"

struct ChunkLayout {
    std::size_t firstChunk; // length of chunk 0
    std::size_t chunk;      // length of every later chunk
};

// Image A: 55 bytes at offset 0, then 56-byte chunks from offset 55. Images B and C: 56-byte chunks.
constexpr ChunkLayout kImageAChunks{kImageAFirstChunkSize, kUploadChunkSize};
constexpr ChunkLayout kImageBChunks{kUploadChunkSize, kUploadChunkSize};
constexpr ChunkLayout kImageCChunks{kUploadChunkSize, kUploadChunkSize};

struct Chunk {
    std::size_t offset = 0;
    std::size_t length = 0;
    bool operator==(const Chunk&) const = default;
};

std::size_t ChunkCount(std::size_t size, ChunkLayout layout);
// Chunk `index` of an image of `size` bytes; the last chunk ends at the image's end.
Chunk ChunkAt(std::size_t index, std::size_t size, ChunkLayout layout);
// The first chunk (in ascending order) holding a byte that differs between image and shadow.
std::optional<Chunk> FindFirstChangedChunk(const std::uint8_t* image, const std::uint8_t* shadow,
                                           std::size_t size, ChunkLayout layout);

enum class UploadResult { Unchanged, Sent, Refused };

// Sends the first changed chunk through `send` (true when the transmit ring took it) and, only then,
// copies the chunk into the shadow.
UploadResult UploadFirstChangedChunk(const std::uint8_t* image, std::uint8_t* shadow, std::size_t size,
                                     ChunkLayout layout, const std::function<bool(const Chunk&)>& send);
