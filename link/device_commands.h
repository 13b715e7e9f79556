#pragma once
// The single way out for every command: SendDeviceCommand frames a payload (command code first) as a
// USB report while a HID device is open, otherwise as a stream frame, and queues it in the matching
// transmit ring. Callable from the UI thread and from the reply dispatchers. A read of an image and an
// identity query are counted as due here, once queued, whatever builder or caller sent them
// (link/image_reads.h).
//
// A refused command is reported to the caller: a full ring (nothing is overwritten), a payload too
// long for its path, or a command dropped because a firmware upgrade runs. The caller keeps whatever
// it would otherwise have marked as sent (e.g. the image shadow), so the command goes out later.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "link/protocol.h"

enum class SendResult { Queued, DroppedDuringUpgrade, TooLong, RingFull, BadArgument };

SendResult SendDeviceCommand(std::span<const std::uint8_t> payload);
SendResult SendDeviceCommand(std::size_t length, const std::uint8_t* payload);
// The USB half of SendDeviceCommand.
SendResult UsbQueueReport(std::span<const std::uint8_t> payload);

// Where the two fixed "buffer overrun" texts go (a plain message box on the UI thread). Without a
// handler they are dropped; the caller still gets TooLong.
void SetCommandNoticeHandler(std::function<void(const std::string& text)> handler);

// Builders: each assembles one payload from the setup store or an image and sends it.
SendResult SendIdentityQuery(); // 01 02

SendResult SendPresetNameQuery(int slot);   // 0D slot; the caller clears its pending flag first
SendResult SendReadImageA(int slot);        // 0F blocks slot (kReadCurrentSetup, or a preset slot 0..6)
SendResult SendInputSource(bool useSource); // 10 source
SendResult SendImageAChunk(std::size_t offset, std::size_t len); // 11 offH offL len bytes...
SendResult SendImageBChunk(std::size_t offset, std::size_t len); // 16 ...
SendResult SendImageCChunk(std::size_t offset, std::size_t len); // 1E ...
SendResult SendPresetName(int slot);                             // 12 slot name[20]; slot 0..6 only
SendResult SendRequestImageB();                                  // 13
SendResult SendRequestImageC();                                  // 1A
SendResult SendSimpleCommand(std::uint8_t code);                 // 14, 17, FC, FF
SendResult SendSceneExportStart(std::uint8_t arg);               // 18 arg
SendResult SendChannelName(int channel);                         // 19 channel name[20]; channel 0..15 only
SendResult SendDeletePresets(std::uint16_t slotMask);            // 1B low high (bits 0..5 = slots 1..6)
SendResult SendSceneBlock(int block,
                          std::span<const std::uint8_t, kSceneBlockSize> bytes); // 1C low high bytes[32]
SendResult SendOptionFlags();                                                    // 1D bits
SendResult SendStandbySetting(std::uint32_t value);                              // 1F b0 b1 b2
SendResult SendSignalDetectSetting(std::uint32_t value);                         // 20 b0

// Block count of image A as command 0x0F carries it: ceil(size / 32).
int ImageABlockCount(int imageASize);
// Block count of image B as the device answers 0x13: ceil(size / 56).
int ImageBBlockCount(int imageBSize);
