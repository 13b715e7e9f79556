// Scene files as the user picks them: the parser, and for a file it accepts, the import that sends it
// and the export that writes it back. Whatever the parser accepts survives a round trip through the
// export's text unchanged, and the import sends exactly its bytes, block by block. Input: the file.

#include "fuzz/fuzz_support.h"

#include "link/sync/scene_transfer.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> file(data, data + size);
    const SceneFileParse parsed = ParseSceneFile(file);
    if (!parsed.ok) {
        FUZZ_CHECK(!parsed.error.empty() && parsed.bytes.empty());
        return 0;
    }
    FUZZ_CHECK(parsed.bytes.size() == kSceneBlockSize * static_cast<std::size_t>(parsed.format.blocks));

    // Written back as the export writes it, and read again.
    SceneExport written;
    written.Start(parsed.format);
    for (int b = 0; b < parsed.format.blocks; ++b)
        FUZZ_CHECK(
            written.StoreBlock(b, parsed.bytes.data() + kSceneBlockSize * static_cast<std::size_t>(b)));
    FUZZ_CHECK(written.Complete());
    const SceneFileParse again = ParseSceneFile(EncodeSceneFile(written.Text()));
    FUZZ_CHECK(again.ok && again.format.code == parsed.format.code && again.bytes == parsed.bytes);

    // Sent to a device of each format: every block once, in order, then nothing more.
    for (const int date : {190101, 200101, 210101}) {
        const int deviceBlocks = SceneFormatFor(date).blocks;
        SceneImport import;
        std::vector<std::uint8_t> sent;
        auto next = import.Start(parsed, deviceBlocks);
        for (int block = 0; next; ++block) {
            FUZZ_CHECK(next->size() == 3 + kSceneBlockSize && (*next)[0] == 0x1C);
            FUZZ_CHECK(((*next)[1] | (*next)[2] << 8) == block);
            sent.insert(sent.end(), next->begin() + 3, next->end());
            next = import.OnAcknowledged(block);
        }
        FUZZ_CHECK(import.GetState() == SceneImport::State::Done);
        const std::size_t expected =
            kSceneBlockSize * static_cast<std::size_t>(std::min(deviceBlocks, parsed.format.blocks));
        FUZZ_CHECK(sent.size() == expected && std::equal(sent.begin(), sent.end(), parsed.bytes.begin()));
    }
    return 0;
}
