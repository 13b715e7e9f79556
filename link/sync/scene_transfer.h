#pragma once
// Scene transfer: the device's whole store as 32-byte blocks, carried to a text file (one decimal line
// per byte after the two header lines) and back. The export places each block by its number; the
// import checks the whole file once and then sends one block per acknowledgement.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/protocol.h"

struct SceneFormat {
    int code;   // the file's line count, 2 + 32 * blocks
    int blocks; // 522, 678 or 706
};

SceneFormat SceneFormatFor(int firmwareDate);
// The format whose code is `code`, if any.
std::optional<SceneFormat> SceneFormatByCode(int code);

// Scene text (ASCII, CR LF lines) <-> file bytes (UTF-16LE with a terminating zero character).
std::vector<std::uint8_t> EncodeSceneFile(std::string_view text);

struct SceneFileParse {
    bool ok = false;
    std::string error;
    SceneFormat format{};
    std::vector<std::uint8_t> bytes; // 32 * format.blocks scene bytes
};
// Checks the whole file: the header lines 2 and a known format code, exactly one value line 0..255 per
// scene byte, each line shorter than 50 characters.
SceneFileParse ParseSceneFile(const std::vector<std::uint8_t>& fileBytes);
// Above any file ParseSceneFile accepts (706 blocks of 32 value lines and two header lines, each under
// 50 UTF-16 characters with CR LF); a larger file is refused before it is read.
constexpr std::size_t kMaxSceneFileBytes = (706 * 32 + 2) * 51 * 2 + 2;

enum class SceneTransferState { Idle, Running, Done, Failed, Silent };
// A transfer without a block for this long has ended: the device stopped answering.
constexpr auto kSceneSilenceLimit = std::chrono::seconds(5);

// Device -> PC. Written by a reply dispatcher, read by the UI thread.
class SceneExport {
  public:
    using Clock = std::chrono::steady_clock;

    void Start(SceneFormat format, Clock::time_point now = Clock::now());
    // Ends the export; a silent or failed one is reported once and then idle.
    void Stop();
    // The link went: a running export that still misses blocks ends now (Failed, its blocks dropped).
    void Fail();
    // Stores block `block` of the reply; a block out of range or already held is ignored.
    // Returns true when it was stored.
    bool StoreBlock(int block, const std::uint8_t* data, Clock::time_point now = Clock::now());
    // Called periodically: a running export with no block for kSceneSilenceLimit ends (Silent, its
    // blocks dropped). Done once every block is in; an ended export stays Silent or Failed until Stop.
    SceneTransferState Poll(Clock::time_point now = Clock::now());
    bool Running() const;
    int BlocksStored() const { return m_stored.load(); }
    bool Complete() const;
    // The scene text (header lines and every byte); empty until complete.
    std::string Text() const;

  private:
    void EndLocked(); // m_mutex held: not running, nothing held

    mutable std::mutex m_mutex;
    bool m_running = false;
    SceneTransferState m_endedAs = SceneTransferState::Idle; // Silent or Failed until Stop
    Clock::time_point m_lastActivity{};
    SceneFormat m_format{};
    std::vector<std::uint8_t> m_data;
    std::vector<bool> m_have;
    std::atomic<int> m_stored{0};
};

// PC -> device. Start on the UI thread, acknowledgements on a reply dispatcher.
class SceneImport {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kSilenceLimit = kSceneSilenceLimit;
    using State = SceneTransferState;

    // Takes a checked file; sends no more than deviceBlocks blocks. Returns the first command payload
    // (0x1C, block 0) or nothing when the file was refused.
    std::optional<std::vector<std::uint8_t>> Start(const SceneFileParse& file, int deviceBlocks,
                                                   Clock::time_point now = Clock::now());
    // Acknowledgement of `block`: the next block's payload, or nothing when the import is over or the
    // acknowledgement names a block that was not outstanding.
    std::optional<std::vector<std::uint8_t>> OnAcknowledged(int block, Clock::time_point now = Clock::now());
    // A block could not be queued: the import fails.
    void Fail();
    // Back to Idle with nothing held (start values).
    void Reset();
    // Called periodically: a running import with no acknowledgement for kSilenceLimit becomes Silent.
    State Poll(Clock::time_point now = Clock::now());
    State GetState() const;
    int BlocksAcknowledged() const { return m_acked.load(); }
    int BlocksTotal() const;

  private:
    std::vector<std::uint8_t> BlockPayload(int block) const;

    mutable std::mutex m_mutex;
    State m_state = State::Idle;
    std::vector<std::uint8_t> m_bytes;
    int m_total = 0;
    int m_outstanding = -1;
    std::atomic<int> m_acked{0};
    Clock::time_point m_lastActivity{};
};
