/*
 * Cuts an image into chunk 0 of firstChunk bytes and later chunks of chunk bytes. It then finds
 * the chunk holding the earliest byte where image and shadow differ, which UploadFirstChangedChunk
 * sends and then mirrors into the shadow.
 */
#include "link/sync/chunk_upload.h"

#include <algorithm>
#include <cstring>

std::size_t ChunkCount(std::size_t size, ChunkLayout layout) {
    if (size == 0)
        return 0;
    if (size <= layout.firstChunk)
        return 1;
    // With size 200 and layout 55/56 this gives 1 + (145 + 55) / 56 = 4 chunks: 0..54, 55..110,
    // 111..166 and 167..199.
    return 1 + (size - layout.firstChunk + layout.chunk - 1) / layout.chunk;
}

Chunk ChunkAt(std::size_t index, std::size_t size, ChunkLayout layout) {
    const std::size_t offset = index == 0 ? 0 : layout.firstChunk + (index - 1) * layout.chunk;
    // An index past the last chunk yields an empty chunk at the image's end, never one out of
    // range.
    if (offset >= size)
        return {size, 0};
    const std::size_t nominal = index == 0 ? layout.firstChunk : layout.chunk;
    return {offset, std::min(nominal, size - offset)};
}

std::optional<Chunk> FindFirstChangedChunk(const std::uint8_t* image, const std::uint8_t* shadow,
                                           std::size_t size, ChunkLayout layout) {
    const auto diff = std::mismatch(image, image + size, shadow);
    if (diff.first == image + size)
        return std::nullopt;
    const auto at = static_cast<std::size_t>(diff.first - image);
    // With layout 55/56 a first difference at offset 120 falls in chunk 1 + 65 / 56 = 2.
    const std::size_t index = at < layout.firstChunk ? 0 : 1 + (at - layout.firstChunk) / layout.chunk;
    return ChunkAt(index, size, layout);
}

UploadResult UploadFirstChangedChunk(const std::uint8_t* image, std::uint8_t* shadow, std::size_t size,
                                     ChunkLayout layout, const std::function<bool(const Chunk&)>& send) {
    const auto chunk = FindFirstChangedChunk(image, shadow, size, layout);
    if (!chunk)
        return UploadResult::Unchanged;
    if (!send(*chunk))
        return UploadResult::Refused;
    std::memcpy(shadow + chunk->offset, image + chunk->offset, chunk->length);
    return UploadResult::Sent;
}
