#pragma once
// The device protocol in names: command and reply codes, block and chunk sizes, frame constants and
// USB identifiers. Widget-free and without state: the console, the simulated device, the tests and the
// benchmarks all build and match commands with these names. The parameter images themselves (sizes by
// model class and firmware date, field layouts) live in model/param_images.h.

#include <cstddef>
#include <cstdint>

// USB identifiers of the device, in normal operation and while it waits for firmware.
inline constexpr std::uint16_t kDeviceVendorId = 0x048E;
inline constexpr std::uint16_t kDeviceProductNormal = 0x5752;
inline constexpr std::uint16_t kDeviceProductUpgrade = 0x584F;

// Command codes, console to device: payload byte 0. The comment names the builder or the sender.
enum CommandCode : std::uint8_t {
    kCmdIdentityQuery = 0x01,       // SendIdentityQuery: 01 02
    kCmdPresetNameQuery = 0x0D,     // SendPresetNameQuery: slot
    kCmdReadImageA = 0x0F,          // SendReadImageA: block count, slot (kReadCurrentSetup: read-all)
    kCmdInputSource = 0x10,         // SendInputSource: source
    kCmdImageAChunk = 0x11,         // SendImageAChunk: offset high, offset low, len, bytes
    kCmdPresetName = 0x12,          // SendPresetName: slot, 20 name bytes (save to a device preset)
    kCmdRequestImageB = 0x13,       // SendRequestImageB
    kCmdEnterUpgrade = 0x14,        // firmware image accepted: the device is to wait for firmware
    kCmdImageBChunk = 0x16,         // SendImageBChunk
    kCmdFactoryReset = 0x17,        // the device's factory reset
    kCmdSceneExportStart = 0x18,    // SendSceneExportStart: one byte
    kCmdChannelName = 0x19,         // SendChannelName: channel, 20 name bytes
    kCmdRequestImageC = 0x1A,       // SendRequestImageC
    kCmdDeletePresets = 0x1B,       // SendDeletePresets: slot mask low, high
    kCmdSceneBlock = 0x1C,          // SendSceneBlock: block low, high, 32 scene bytes
    kCmdOptionFlags = 0x1D,         // SendOptionFlags: option bits
    kCmdImageCChunk = 0x1E,         // SendImageCChunk
    kCmdStandbySetting = 0x1F,      // SendStandbySetting: three bytes, little-endian
    kCmdSignalDetectSetting = 0x20, // SendSignalDetectSetting: one byte
    kCmdFirmwareStart = 0xFC,       // firmware transfer start
    kCmdFirmwareBlock = 0xFD,       // block high, block low, image bytes
    kCmdFirmwareLastByte = 0xFE,    // the image's last (checksum) byte
    kCmdFirmwareDone = 0xFF,        // answer to the device's "upgrade complete"
};

// While a firmware upgrade runs only codes above this one reach the device.
inline constexpr std::uint8_t kLastOrdinaryCommand = 0x21;
// Byte 1 of the identity query and of the identity reply.
inline constexpr std::uint8_t kIdentityMarker = 0x02;
// The slot byte of kCmdReadImageA that asks for the current setup (a read-all) instead of a preset.
inline constexpr std::uint8_t kReadCurrentSetup = 0xFF;

// Reply codes, device to console: payload byte 0.
enum ReplyCode : std::uint8_t {
    kReplyIdentity = 0x01,         // 02, save mode, 14 identity bytes, source, slot, option bits [, setup]
    kReplyImageABlock = 0x04,      // block number, kImageABlockSize bytes
    kReplyPresetSaved = 0x0A,      //
    kReplyPresetName = 0x0D,       // slot, 20 name bytes
    kReplyImageBBlock = 0x0E,      // block number, kImageBBlockSize bytes
    kReplyChannelName = 0x0F,      // channel, 20 name bytes
    kReplyPresetsDeleted = 0x10,   //
    kReplySceneExportBlock = 0x11, // block low, high, 32 scene bytes
    kReplySceneImportAck = 0x12,   // block low, high
    kReplyImageC = 0x13,           // block number (0), the whole image C
    kReplyFirmwareWaiting = 0xFE,  // the device waits for firmware
    kReplyFirmwareRequest = 0xFF,  // block high, low; FF FF: the upgrade is complete
};

// Identity reply: its short form and the long form that adds the setup word and the signal level.
inline constexpr std::size_t kIdentityReplyShort = 20;
inline constexpr std::size_t kIdentityReplyLong = 24;
// Block number pair of kReplyFirmwareRequest that reports the upgrade complete.
inline constexpr std::uint8_t kFirmwareCompleteMark = 0xFF;

// Image blocks as the device sends them, and the chunks in which the console writes an image.
inline constexpr std::size_t kImageABlockSize = 32;
inline constexpr std::size_t kImageBBlockSize = 56;
inline constexpr std::size_t kImageChunkMax = 58;  // 58 + 4 = 62, the USB limit
inline constexpr std::size_t kChunkHeaderSize = 4; // code, offset high, offset low, len
// The synchronisation cuts an image into chunks of this size; image A's first chunk is one byte shorter.
inline constexpr std::size_t kUploadChunkSize = 56;
inline constexpr std::size_t kImageAFirstChunkSize = kUploadChunkSize - 1;

// The device's scene: blocks of 32 bytes, as many as its firmware date gives.
inline constexpr std::size_t kSceneBlockSize = 32;
constexpr int SceneBlockCountFor(int firmwareDate) {
    return firmwareDate < 191014 ? 522 : firmwareDate < 201007 ? 678 : 706;
}

// The two ways to the device: USB reports or the TCP byte stream (framing and block sizes differ).
enum class LinkKind { Usb, Stream };

// USB: one HID report of report id 0 and 64 data bytes.
inline constexpr std::uint8_t kUsbReportId = 0x00;
inline constexpr std::size_t kUsbReportSize = 65;
inline constexpr std::size_t kUsbMaxPayload = 62;

// Stream frames: marker, N, payload, sum8.
inline constexpr std::uint8_t kStreamMarkerToDevice = 0x5A;
inline constexpr std::uint8_t kStreamMarkerFromDevice = 0xA5;
inline constexpr std::size_t kStreamMaxPayloadToDevice = 131;
inline constexpr std::size_t kStreamMaxPayloadFromDevice = 62;
inline constexpr std::size_t kStreamFrameMax = kStreamMaxPayloadToDevice + 3; // 134

// Firmware blocks: 56 bytes in a USB command, 512 in the stream frame 0x5A, 0xFF, then 0xFD, block
// high, block low, 512 bytes, sum8. After the image's data a block is filled with kFirmwareFill.
inline constexpr std::uint8_t kFirmwareLengthMark = 0xFF;
inline constexpr std::uint8_t kFirmwareBlockCode = kCmdFirmwareBlock;
inline constexpr std::uint8_t kFirmwareFill = 0xFF;
inline constexpr std::size_t kFirmwareStreamBlock = 512;
inline constexpr std::size_t kFirmwareUsbBlock = 56;
inline constexpr std::size_t kFirmwareFramePayload = 3 + kFirmwareStreamBlock;   // 515
inline constexpr std::size_t kFirmwareFrameSize = 2 + kFirmwareFramePayload + 1; // 518
