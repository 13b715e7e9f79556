/*
 * Every command leaves through SendDeviceCommand, which picks the USB ring while g_usbConnected is
 * 1 and the stream ring otherwise. On either path it refuses the payload during an upgrade, when
 * it is empty and when it is too long, before anything is queued. The builders below the anonymous
 * namespace each pack their command code, arguments and image or name bytes into one payload. They
 * then call SendDeviceCommand and return its SendResult unchanged. Inside the enqueue callback,
 * CountIfRead records reads and chunk writes with link_state and image_reads, once a frame has
 * been built.
 */
#include "link/device_commands.h"

#include "link/frame_codec.h"
#include "link/image_reads.h"
#include "link/link_state.h"
#include "model/device_info.h"
#include "model/dsp_model.h"
#include "model/param_images.h"

#include <array>
#include <cstring>
#include <mutex>

namespace {

// Guards only the handler's copy; the handler itself is called outside the lock.
std::mutex g_noticeMutex;
std::function<void(const std::string&)> g_noticeHandler;

void Notice(const char* text) {
    // The handler is copied under the lock and called after it is released. A handler that calls
    // SetCommandNoticeHandler therefore cannot deadlock on the non-recursive mutex.
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard lock(g_noticeMutex);
        handler = g_noticeHandler;
    }
    if (handler)
        handler(text);
}

// Only codes 0x22 and above (firmware transfer) reach the device while an upgrade runs.
bool BlockedByUpgrade(std::span<const std::uint8_t> payload) {
    return g_upgradeMode.load() == 1 && !payload.empty() && payload[0] <= kLastOrdinaryCommand;
}

SendResult Send(std::initializer_list<std::uint8_t> bytes) {
    return SendDeviceCommand(std::span<const std::uint8_t>(bytes.begin(), bytes.size()));
}

// A read or an identity query is due (and a chunk written) from the moment its frame is queued, whichever
// door it took (image_reads.h). Counted inside the ring's lock, before the frame can leave: no answer can
// come before its read is counted.
void CountIfRead(std::span<const std::uint8_t> payload) {
    // Callers have already refused empty payloads, so reading the first byte is in range.
    switch (payload[0]) {
    case kCmdReadImageA:
        // A read of image A is counted only when it carries its block count and slot, the three
        // bytes SendReadImageA builds.
        if (payload.size() >= 3)
            g_imageAReads.Asked();
        return;
    case kCmdRequestImageB:
        g_imageBReads.Asked();
        return;
    case kCmdRequestImageC:
        g_imageCReads.Asked();
        return;
    case kCmdPresetNameQuery:
        if (payload.size() >= 2)
            g_deviceOwes.NameAsked(payload[1]);
        return;
    case kCmdIdentityQuery:
        if (payload.size() >= 2 && payload[1] == kIdentityMarker)
            IdentityQueried();
        return;
    // The chunk header is code, offset high, offset low, length. For example, bytes 11 01 23 20
    // are recorded as image 0 at offset 0x0123 with 0x20 bytes.
    case kCmdImageAChunk:
    case kCmdImageBChunk:
    case kCmdImageCChunk:
        // Kept to be sent again should the device turn out to have been silent.
        if (payload.size() >= kChunkHeaderSize)
            g_deviceOwes.Wrote(payload[0] == kCmdImageAChunk   ? 0
                               : payload[0] == kCmdImageBChunk ? 1
                                                               : 2,
                               static_cast<std::size_t>(payload[1] << 8 | payload[2]), payload[3]);
        return;
    default:
        return;
    }
}

SendResult SendImageChunk(std::uint8_t code, const std::uint8_t* image, std::size_t capacity,
                          std::size_t offset, std::size_t len) {
    // The offset must fit the two header bytes, and the chunk must lie wholly inside the image's
    // capacity.
    if (len > kImageChunkMax || offset > 0xFFFF || offset + len > capacity)
        return SendResult::BadArgument;
    std::array<std::uint8_t, kChunkHeaderSize + kImageChunkMax> p{};
    p[0] = code;
    p[1] = static_cast<std::uint8_t>(offset >> 8);
    p[2] = static_cast<std::uint8_t>(offset);
    p[3] = static_cast<std::uint8_t>(len);
    std::memcpy(p.data() + kChunkHeaderSize, image + offset, len);
    // Only the header and len bytes are sent, not the whole array.
    return SendDeviceCommand(std::span(p.data(), len + kChunkHeaderSize));
}

SendResult SendNamed(std::uint8_t code, int index, const char* name20) {
    std::array<std::uint8_t, 2 + kNameBytes> p{};
    p[0] = code;
    p[1] = static_cast<std::uint8_t>(index);
    // Exactly kNameBytes are copied, so name20 must hold at least that many bytes; any terminator
    // within them is not looked for.
    std::memcpy(p.data() + 2, name20, kNameBytes);
    return SendDeviceCommand(p);
}

} // namespace

void SetCommandNoticeHandler(std::function<void(const std::string& text)> handler) {
    std::lock_guard lock(g_noticeMutex);
    g_noticeHandler = std::move(handler);
}

SendResult UsbQueueReport(std::span<const std::uint8_t> payload) {
    // This test comes first and checks emptiness itself, so an empty payload during an upgrade
    // reports BadArgument, not DroppedDuringUpgrade.
    if (BlockedByUpgrade(payload))
        return SendResult::DroppedDuringUpgrade;
    if (payload.empty())
        return SendResult::BadArgument;
    if (payload.size() > kUsbMaxPayload) {
        Notice("USB发送buff越界!");
        return SendResult::TooLong;
    }
    const bool queued = g_usbTxRing.TryEnqueue([&](std::span<std::uint8_t, kUsbReportSize> slot) {
        // The slot stays a whole report: what follows the sum keeps the earlier report's bytes.
        if (!BuildUsbReport(slot.data(), payload))
            return std::size_t{0};
        // Counting happens only when the report was built, so a refused payload is never marked as
        // due.
        CountIfRead(payload);
        return kUsbReportSize;
    });
    return queued ? SendResult::Queued : SendResult::RingFull;
}

SendResult SendDeviceCommand(std::span<const std::uint8_t> payload) {
    // UsbQueueReport repeats the upgrade, empty and length checks with the USB limit, so none are
    // skipped on this path.
    if (g_usbConnected.load() == 1)
        return UsbQueueReport(payload);
    if (BlockedByUpgrade(payload))
        return SendResult::DroppedDuringUpgrade;
    if (payload.empty())
        return SendResult::BadArgument;
    if (payload.size() > kStreamMaxPayloadToDevice) {
        Notice("串口发送buff越界： 1234");
        return SendResult::TooLong;
    }
    const bool queued = g_sockTxRing.TryEnqueue([&](std::span<std::uint8_t, kStreamFrameMax> slot) {
        const std::size_t n = BuildStreamFrameToDevice(slot.data(), payload);
        // A zero length means no frame was built, and then nothing is counted.
        if (n != 0)
            CountIfRead(payload);
        return n;
    });
    return queued ? SendResult::Queued : SendResult::RingFull;
}

SendResult SendDeviceCommand(std::size_t length, const std::uint8_t* payload) {
    return SendDeviceCommand(std::span(payload, length));
}

int ImageABlockCount(int imageASize) {
    // Ceiling division, for example a size of 100 with blocks of 32 gives (100 + 31) / 32 = 4.
    return (imageASize + static_cast<int>(kImageABlockSize) - 1) / static_cast<int>(kImageABlockSize);
}

int ImageBBlockCount(int imageBSize) {
    return (imageBSize + static_cast<int>(kImageBBlockSize) - 1) / static_cast<int>(kImageBBlockSize);
}

SendResult SendIdentityQuery() {
    return Send({kCmdIdentityQuery, kIdentityMarker});
}

SendResult SendPresetNameQuery(int slot) {
    if (slot < 0 || slot > 0xFF)
        return SendResult::BadArgument;
    return Send({kCmdPresetNameQuery, static_cast<std::uint8_t>(slot)});
}

SendResult SendReadImageA(int slot) {
    if (slot != kReadCurrentSetup && (slot < 0 || slot >= kPresetSlotCount))
        return SendResult::BadArgument;
    // The block count comes from the current image A size and is sent as one byte ahead of the
    // slot.
    return Send({kCmdReadImageA, static_cast<std::uint8_t>(ImageABlockCount(GetImageASize())),
                 static_cast<std::uint8_t>(slot)});
}

SendResult SendInputSource(bool useSource) {
    // With useSource false the byte is 0 rather than the stored source.
    return Send(
        {kCmdInputSource, useSource ? static_cast<std::uint8_t>(g_inputSource.load()) : std::uint8_t{0}});
}

SendResult SendImageAChunk(std::size_t offset, std::size_t len) {
    return SendImageChunk(kCmdImageAChunk, g_imageA, kImageACapacity, offset, len);
}

SendResult SendImageBChunk(std::size_t offset, std::size_t len) {
    return SendImageChunk(kCmdImageBChunk, g_imageB, kImageBCapacity, offset, len);
}

SendResult SendImageCChunk(std::size_t offset, std::size_t len) {
    return SendImageChunk(kCmdImageCChunk, g_imageC, kImageCSize, offset, len);
}

SendResult SendPresetName(int slot) {
    if (slot < 0 || slot >= kPresetSlotCount)
        return SendResult::BadArgument;
    return SendNamed(kCmdPresetName, slot, g_presetName[slot]);
}

SendResult SendRequestImageB() {
    return Send({kCmdRequestImageB});
}

SendResult SendRequestImageC() {
    return Send({kCmdRequestImageC});
}

SendResult SendSimpleCommand(std::uint8_t code) {
    return Send({code});
}

SendResult SendSceneExportStart(std::uint8_t arg) {
    return Send({kCmdSceneExportStart, arg});
}

SendResult SendChannelName(int channel) {
    if (channel < 0 || channel >= kChannelCount)
        return SendResult::BadArgument;
    return SendNamed(kCmdChannelName, channel, g_channelNameA[channel]);
}

SendResult SendDeletePresets(std::uint16_t slotMask) {
    // The mask goes low byte first, for example 0x0021 is sent as 21 00.
    return Send(
        {kCmdDeletePresets, static_cast<std::uint8_t>(slotMask), static_cast<std::uint8_t>(slotMask >> 8)});
}

SendResult SendSceneBlock(int block, std::span<const std::uint8_t, kSceneBlockSize> bytes) {
    std::array<std::uint8_t, 3 + kSceneBlockSize> p{};
    p[0] = kCmdSceneBlock;
    p[1] = static_cast<std::uint8_t>(block);
    p[2] = static_cast<std::uint8_t>(block >> 8);
    std::memcpy(p.data() + 3, bytes.data(), bytes.size());
    return SendDeviceCommand(p);
}

SendResult SendOptionFlags() {
    return Send({kCmdOptionFlags, g_optionBits.load()});
}

SendResult SendStandbySetting(std::uint32_t value) {
    // Only the three low bytes go out, low first: 0x012345 is sent as 45 23 01.
    return Send({kCmdStandbySetting, static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                 static_cast<std::uint8_t>(value >> 16)});
}

SendResult SendSignalDetectSetting(std::uint32_t value) {
    // Only the low byte of value is sent.
    return Send({kCmdSignalDetectSetting, static_cast<std::uint8_t>(value)});
}
