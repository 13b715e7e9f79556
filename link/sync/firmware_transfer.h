#pragma once
// The firmware transfer: the chosen image and the answers to the device's block requests. The UI thread
// loads and starts; the reply dispatchers answer requests. One mutex guards everything inside.

#include "link/protocol.h"
#include "link/sync/firmware_image.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Busy: a transfer runs; its image is not replaced halfway (the device would get a mix of two).
enum class FirmwareLoad { Ok, BadName, BadSize, BadChecksum, Unreadable, Busy };

struct FirmwareAnswer {
    enum class Kind { None, Block, LastByte, Complete };
    Kind kind = Kind::None;
    // Block: the 59-byte USB payload or the whole 518-byte stream frame; LastByte: FE sum; Complete: FF.
    std::vector<std::uint8_t> bytes;
};

class FirmwareTransfer {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kStallLimit = std::chrono::seconds(10);

    explicit FirmwareTransfer(std::atomic<std::int64_t>& progress) : m_progress(progress) {}

    // Reads and checks a file; the path and image are kept only when every test passed (an earlier
    // image is kept when the new one fails).
    FirmwareLoad LoadFile(const std::string& path, int modelClass, int modelPlus, bool deviceWaits);
    FirmwareLoad LoadBytes(const std::string& path, std::vector<std::uint8_t> bytes);
    bool HasImage() const;
    std::string Path() const;
    std::uint8_t ChecksumByte() const;

    // A transfer starts: nothing of an earlier one (the last-block flag) survives. Only a running
    // transfer answers requests, so this is the one place that flag is cleared.
    void Begin(Clock::time_point now = Clock::now());
    // The device went away mid-transfer: stop answering, keep the image for a restart.
    void Abort();
    // Releases the image and the path.
    void Release();
    bool Running() const;
    // Running, or the device's last request answered with the end frame that the caller has not
    // queued yet (EndQueued): never neither running nor ended for the caller's own end flag.
    bool Busy() const;
    void EndQueued();
    // No request answered for kStallLimit while running.
    bool Stalled(Clock::time_point now = Clock::now()) const;
    // Tests shorten the stall limit.
    void SetStallLimit(Clock::duration limit) {
        std::lock_guard lock(m_mutex);
        m_stallLimit = limit;
    }

    // Block request (high, low) from the device. Requests past the end, and any request while no
    // transfer runs (FF FF included), are not answered and change nothing.
    FirmwareAnswer OnBlockRequest(std::uint8_t high, std::uint8_t low, LinkKind link,
                                  Clock::time_point now = Clock::now());

  private:
    mutable std::mutex m_mutex;
    std::atomic<std::int64_t>& m_progress;
    std::string m_path;
    std::vector<std::uint8_t> m_image;
    bool m_running = false;
    bool m_lastBlockSent = false;
    bool m_endUnqueued = false;
    Clock::time_point m_lastActivity{};
    Clock::duration m_stallLimit = kStallLimit;
};

// Builds the 518-byte stream frame of block k (false past the end).
bool BuildStreamFirmwareFrame(const std::vector<std::uint8_t>& image, std::size_t k,
                              std::vector<std::uint8_t>& frame);
