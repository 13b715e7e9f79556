/*
 * Packs payloads into checksummed frames and parses them back. There are three framings: a USB
 * report (report id, length, payload, sum), a byte-stream frame (direction marker, length,
 * payload, sum) and a fixed-size firmware block frame toward the device. Every checksum is sum8,
 * the low 8 bits of the byte sum. CStreamParser takes a stream one byte at a time, resynchronizes
 * on its direction's marker and reports each frame whose sum matches.
 */
#include "link/frame_codec.h"

#include <algorithm>
#include <cstring>

// Example: bytes 0xFF and 0x02 sum to 0x101, and the cast keeps 0x01.
std::uint8_t sum8(const std::uint8_t* data, std::size_t size) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < size; ++i)
        sum += data[i];
    return static_cast<std::uint8_t>(sum);
}

// report must hold at least n + 3 bytes; an empty payload or one longer than kUsbMaxPayload is
// refused and leaves report untouched.
bool BuildUsbReport(std::uint8_t* report, std::span<const std::uint8_t> payload) {
    const std::size_t n = payload.size();
    if (n == 0 || n > kUsbMaxPayload)
        return false;
    report[0] = kUsbReportId;
    report[1] = static_cast<std::uint8_t>(n);
    std::memcpy(report + 2, payload.data(), n);
    report[2 + n] = sum8(payload);
    return true;
}

std::span<const std::uint8_t> ParseUsbReport(std::span<const std::uint8_t> report) {
    // Four bytes is the smallest valid report: id, length, one payload byte, sum.
    if (report.size() < 4)
        return {};
    const std::size_t n = report[1];
    // N is checked before summing: a bad N would otherwise sum past the report.
    if (n == 0 || n > kUsbMaxPayload || n + 3 > report.size())
        return {};
    // Example: n = 10 takes bytes 2 to 11 and compares their sum with byte 12. The span points
    // into report, so it is valid only as long as report is.
    auto payload = report.subspan(2, n);
    if (sum8(payload) != report[2 + n])
        return {};
    return payload;
}

// Writes the report id, then up to kUsbReportSize - 1 bytes of data after it; memmove lets data
// overlap report.
void RestoreUsbReportLayout(std::uint8_t* report, const std::uint8_t* data, std::size_t size) {
    const std::size_t n = std::min(size, kUsbReportSize - 1);
    report[0] = kUsbReportId;
    std::memmove(report + 1, data, n);
}

static std::size_t BuildStreamFrame(std::uint8_t marker, std::size_t maxPayload, std::uint8_t* out,
                                    std::span<const std::uint8_t> payload) {
    const std::size_t n = payload.size();
    // Returns the frame size n + 3, or 0 for an empty or too long payload; out must have room for
    // n + 3 bytes.
    if (n == 0 || n > maxPayload)
        return 0;
    out[0] = marker;
    out[1] = static_cast<std::uint8_t>(n);
    std::memcpy(out + 2, payload.data(), n);
    out[2 + n] = sum8(payload);
    return n + 3;
}

std::size_t BuildStreamFrameToDevice(std::uint8_t* out, std::span<const std::uint8_t> payload) {
    return BuildStreamFrame(kStreamMarkerToDevice, kStreamMaxPayloadToDevice, out, payload);
}

std::size_t BuildStreamFrameFromDevice(std::uint8_t* out, std::span<const std::uint8_t> payload) {
    return BuildStreamFrame(kStreamMarkerFromDevice, kStreamMaxPayloadFromDevice, out, payload);
}

void BuildFirmwareStreamFrame(std::uint8_t* out, std::uint8_t blockHigh, std::uint8_t blockLow,
                              std::span<const std::uint8_t> data) {
    out[0] = kStreamMarkerToDevice;
    out[1] = kFirmwareLengthMark;
    out[2] = kFirmwareBlockCode;
    out[3] = blockHigh;
    out[4] = blockLow;
    // The two block bytes form one index. Example: blockHigh 1 and blockLow 2 give block 258,
    // starting 258 * kFirmwareStreamBlock bytes into data.
    const std::size_t start = (std::size_t{blockHigh} << 8 | blockLow) * kFirmwareStreamBlock;
    // The fill comes first, so a short last block, or a block past the end of data, is padded with
    // kFirmwareFill.
    std::memset(out + 5, kFirmwareFill, kFirmwareStreamBlock);
    if (start < data.size()) {
        const std::size_t n = std::min(kFirmwareStreamBlock, data.size() - start);
        std::memcpy(out + 5, data.data() + start, n);
    }
    // The sum starts at out[2] and covers the block code, block number and data. CStreamParser
    // reads that same span as the payload when it sees kFirmwareLengthMark.
    out[kFirmwareFrameSize - 1] = sum8(out + 2, kFirmwareFramePayload);
}

// Only a parser for the ToDevice direction accepts the firmware length mark.
CStreamParser::CStreamParser(Direction direction)
    : m_marker(direction == Direction::FromDevice ? kStreamMarkerFromDevice : kStreamMarkerToDevice),
      m_maxPayload(direction == Direction::FromDevice ? kStreamMaxPayloadFromDevice
                                                      : kStreamMaxPayloadToDevice),
      m_acceptFirmware(direction == Direction::ToDevice) {}

// Returns true once per complete frame whose sum matches; the payload is then in m_buf for m_len
// bytes until the next frame's payload overwrites it. A rejected length or sum goes back to
// hunting and counts one drop, and bytes already consumed are not rescanned for a marker.
bool CStreamParser::Feed(std::uint8_t byte) {
    switch (m_state) {
    case 0: // hunting
        if (byte == m_marker)
            m_state = 1;
        return false;
    case 1: // length
        if (byte >= 1 && byte <= m_maxPayload)
            m_len = byte;
        else if (m_acceptFirmware && byte == kFirmwareLengthMark)
            m_len = kFirmwareFramePayload;
        else {
            m_state = 0;
            ++m_dropped;
            return false;
        }
        m_pos = 0;
        m_sum = 0;
        m_state = 2;
        return false;
    case 2: // payload
        m_buf[m_pos++] = byte;
        // The running sum is cut to 8 bits at each step, which gives the same value as sum8.
        m_sum = static_cast<std::uint8_t>(m_sum + byte);
        if (m_pos == m_len)
            m_state = 3;
        return false;
    default: // sum
        m_state = 0;
        if (byte == m_sum)
            return true;
        ++m_dropped;
        return false;
    }
}
