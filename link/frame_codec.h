#pragma once
// Byte layouts of everything exchanged with the device, both directions. Pure functions, no state
// shared between threads: the console and the simulated device both build and parse with these.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "link/protocol.h"

// Sum of the bytes modulo 256; never covers a marker or a length byte.
std::uint8_t sum8(const std::uint8_t* data, std::size_t size);
inline std::uint8_t sum8(std::span<const std::uint8_t> bytes) {
    return sum8(bytes.data(), bytes.size());
}

// Writes 00, N, payload, sum8 into a 65-byte report; the bytes after the sum keep what they held
// (a reused ring slot keeps its earlier report there). False, and nothing written, for N of 0 or
// above 62.
bool BuildUsbReport(std::uint8_t* report, std::span<const std::uint8_t> payload);

// The payload of a 65-byte report (byte 0 the report id) when N is 1..62 and the sum matches;
// an empty span for anything else.
std::span<const std::uint8_t> ParseUsbReport(std::span<const std::uint8_t> report);

// hidapi hands input reports over without the report-id byte: put the read bytes back at offset 1
// of a 65-byte slot and set byte 0 to 0.
void RestoreUsbReportLayout(std::uint8_t* report, const std::uint8_t* data, std::size_t size);

// marker, N, payload, sum8 into out (room for N + 3 bytes). Returns N + 3, or 0 (nothing written)
// for N of 0 or above the direction's limit (131 to the device, 62 from it).
std::size_t BuildStreamFrameToDevice(std::uint8_t* out, std::span<const std::uint8_t> payload);
std::size_t BuildStreamFrameFromDevice(std::uint8_t* out, std::span<const std::uint8_t> payload);

// The 518-byte firmware frame for block (high, low) of an image whose data (without its final
// checksum byte) is `data`; after the data the block is filled with 0xFF. A block past the end of
// the data is all 0xFF.
void BuildFirmwareStreamFrame(std::uint8_t* out, std::uint8_t blockHigh, std::uint8_t blockLow,
                              std::span<const std::uint8_t> data);

// Byte-wise stream parser: hunting for the marker, length, payload, sum. A frame with a length of 0
// or above the limit, or with a wrong sum, is dropped and the parser hunts again. The device side
// also accepts the firmware frame (length byte 0xFF, 515 payload bytes).
class CStreamParser {
  public:
    enum class Direction { FromDevice, ToDevice };
    explicit CStreamParser(Direction direction);

    // True when this byte completed a valid frame; Payload() then holds it until the next Feed.
    bool Feed(std::uint8_t byte);
    std::span<const std::uint8_t> Payload() const { return {m_buf.data(), m_len}; }
    void Reset() { m_state = 0; }
    // Frames dropped so far for a bad length or a wrong sum (bytes outside frames not counted).
    std::uint64_t Dropped() const { return m_dropped; }

  private:
    std::uint8_t m_marker;
    std::size_t m_maxPayload;
    bool m_acceptFirmware;
    int m_state = 0;
    std::size_t m_len = 0;
    std::size_t m_pos = 0;
    std::uint8_t m_sum = 0;
    std::uint64_t m_dropped = 0;
    std::array<std::uint8_t, kFirmwareFramePayload> m_buf{};
};
