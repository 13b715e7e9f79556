/*
 * Holds the chosen firmware image under one mutex and answers the device's block requests from it.
 * LoadFile tests the name and reads the file with a size cap, then LoadBytes checks size and
 * checksum and swaps the image in only while no transfer runs. After Begin, OnBlockRequest returns
 * each requested block, follows the last one with the checksum byte, and on FF FF returns the done
 * command and drops the image. Abort stops answering yet keeps the image.
 */
#include "link/sync/firmware_transfer.h"

#include "model/file_read.h"

#include <filesystem>

FirmwareLoad FirmwareTransfer::LoadFile(const std::string& path, int modelClass, int modelPlus,
                                        bool deviceWaits) {
    if (Running())
        return FirmwareLoad::Busy; // before any test: a refused file must not cost the running image
    const std::string name = std::filesystem::path(path).filename().string();
    if (!IsAcceptedFirmwareName(name, modelClass, modelPlus, deviceWaits))
        return FirmwareLoad::BadName;
    std::vector<std::uint8_t> bytes;
    switch (ReadRegularFile(path, kMaxFirmwareSize, &bytes)) {
    case FileRead::Ok:
        break;
    case FileRead::TooLarge:
        return FirmwareLoad::BadSize; // refused before reading a huge file into memory
    default:
        return FirmwareLoad::Unreadable; // also a FIFO or a device node: never read
    }
    // LoadBytes takes the running test again under its own lock, since a transfer may begin
    // between the Running call above and the swap.
    return LoadBytes(path, std::move(bytes));
}

FirmwareLoad FirmwareTransfer::LoadBytes(const std::string& path, std::vector<std::uint8_t> bytes) {
    switch (CheckFirmwareBytes(bytes)) {
    case FirmwareCheck::BadSize:
        return FirmwareLoad::BadSize;
    case FirmwareCheck::BadChecksum:
        return FirmwareLoad::BadChecksum;
    case FirmwareCheck::BadName:
        return FirmwareLoad::BadName;
    case FirmwareCheck::Ok:
        break;
    }
    std::lock_guard lock(m_mutex);
    if (m_running)
        return FirmwareLoad::Busy;
    m_path = path;
    m_image = std::move(bytes);
    return FirmwareLoad::Ok;
}

bool FirmwareTransfer::HasImage() const {
    std::lock_guard lock(m_mutex);
    return !m_image.empty();
}

std::string FirmwareTransfer::Path() const {
    std::lock_guard lock(m_mutex);
    return m_path;
}

std::uint8_t FirmwareTransfer::ChecksumByte() const {
    std::lock_guard lock(m_mutex);
    return m_image.empty() ? 0 : m_image.back();
}

void FirmwareTransfer::Begin(Clock::time_point now) {
    std::lock_guard lock(m_mutex);
    m_running = true;
    m_lastBlockSent = false;
    m_endUnqueued = false;
    m_lastActivity = now;
    m_progress = 0;
}

void FirmwareTransfer::Abort() {
    std::lock_guard lock(m_mutex);
    m_running = false;
}

void FirmwareTransfer::Release() {
    std::lock_guard lock(m_mutex);
    m_running = false;
    m_path.clear();
    m_image.clear();
    m_image.shrink_to_fit();
}

bool FirmwareTransfer::Running() const {
    std::lock_guard lock(m_mutex);
    return m_running;
}

bool FirmwareTransfer::Busy() const {
    std::lock_guard lock(m_mutex);
    return m_running || m_endUnqueued;
}

void FirmwareTransfer::EndQueued() {
    std::lock_guard lock(m_mutex);
    m_endUnqueued = false;
}

bool FirmwareTransfer::Stalled(Clock::time_point now) const {
    std::lock_guard lock(m_mutex);
    // Begin and every answered block or last-byte request set m_lastActivity, so the stall clock
    // restarts with each answer.
    return m_running && now - m_lastActivity >= m_stallLimit;
}

FirmwareAnswer FirmwareTransfer::OnBlockRequest(std::uint8_t high, std::uint8_t low, LinkKind link,
                                                Clock::time_point now) {
    std::lock_guard lock(m_mutex);
    FirmwareAnswer answer;
    if (!m_running)
        return answer; // a stray or late request: no transfer of ours runs
    // The request after the last block is answered with the checksum byte whatever block it names,
    // FF FF included; only a later FF FF ends the transfer.
    if (m_lastBlockSent && !m_image.empty()) {
        m_lastBlockSent = false;
        m_lastActivity = now;
        answer.kind = FirmwareAnswer::Kind::LastByte;
        answer.bytes = {kCmdFirmwareLastByte, m_image.back()};
        return answer;
    }
    // Completion drops the image at once and sets progress to 1000; m_endUnqueued keeps Busy true
    // until the caller has queued the done command and called EndQueued.
    if (high == kFirmwareCompleteMark && low == kFirmwareCompleteMark) {
        answer.kind = FirmwareAnswer::Kind::Complete;
        answer.bytes = {kCmdFirmwareDone};
        m_running = false;
        m_endUnqueued = true;
        m_path.clear();
        m_image.clear();
        m_image.shrink_to_fit();
        m_progress = 1000;
        return answer;
    }
    if (m_image.empty())
        return answer;
    // The block number is high * 256 + low, and the link picks the block size, so the same image
    // has more USB blocks than stream blocks.
    const std::size_t k = static_cast<std::size_t>(high) * 256 + low;
    const std::size_t blockSize = link == LinkKind::Usb ? kFirmwareUsbBlock : kFirmwareStreamBlock;
    const std::size_t count = FirmwareBlockCount(m_image.size(), blockSize);
    if (k >= count)
        return answer; // past the end: not answered
    if (link == LinkKind::Usb) {
        answer.bytes.assign(kUsbFirmwarePayload, kFirmwareFill);
        answer.bytes[0] = kCmdFirmwareBlock;
        answer.bytes[1] = high;
        answer.bytes[2] = low;
        CopyFirmwareBlock(m_image, blockSize, k, answer.bytes.data() + 3);
    } else {
        BuildStreamFirmwareFrame(m_image, k, answer.bytes);
    }
    answer.kind = FirmwareAnswer::Kind::Block;
    if (k + 1 == count)
        m_lastBlockSent = true;
    m_lastActivity = now;
    // Progress runs in thousandths while blocks go out: with 3 blocks, block 2 shows 2 * 1000 / 3
    // = 666, and only completion reaches 1000.
    m_progress = static_cast<std::int64_t>(k * 1000 / count);
    return answer;
}

bool BuildStreamFirmwareFrame(const std::vector<std::uint8_t>& image, std::size_t k,
                              std::vector<std::uint8_t>& frame) {
    // Blocks are counted at the stream size; the frame gets the image without its checksum byte
    // and the block number split into high and low bytes.
    if (k >= FirmwareBlockCount(image.size(), kFirmwareStreamBlock))
        return false;
    frame.resize(kFirmwareFrameSize);
    BuildFirmwareStreamFrame(frame.data(), static_cast<std::uint8_t>(k >> 8), static_cast<std::uint8_t>(k),
                             std::span(image.data(), image.size() - 1));
    return true;
}
