#pragma once
// Firmware image files: which file name belongs to which model, the checksum test, and the cutting of
// the image into the blocks the device asks for (56 bytes per USB report, 512 per stream frame).

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "link/frame_codec.h"

constexpr std::size_t kUsbFirmwarePayload = 3 + kFirmwareUsbBlock; // 0xFD, block high, block low, data
// Block 0xFFFF is the device's "complete" request, so the last usable USB block number is 0xFFFE.
constexpr std::size_t kMaxFirmwareSize = kFirmwareUsbBlock * 0xFFFF + 1;

enum class FirmwareCheck { Ok, BadName, BadSize, BadChecksum };

// The file name without its folder, compared exactly. While the device waits for firmware, any of the
// model names is taken whatever the model.
bool IsAcceptedFirmwareName(std::string_view fileName, int modelClass, int modelPlus, bool deviceWaits);

// Size (at least 2 bytes, block numbers within 16 bits) and checksum (last byte = sum8 of the others).
FirmwareCheck CheckFirmwareBytes(const std::vector<std::uint8_t>& bytes);

// Blocks that cover every byte but the final checksum byte.
std::size_t FirmwareBlockCount(std::size_t imageSize, std::size_t blockSize);

// Copies block k of the image into `out` (blockSize bytes, 0xFF after the image's data). Returns false
// for a block number past the end; nothing is written then.
bool CopyFirmwareBlock(const std::vector<std::uint8_t>& image, std::size_t blockSize, std::size_t k,
                       std::uint8_t* out);
