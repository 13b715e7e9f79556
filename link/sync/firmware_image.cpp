/*
 * Matches firmware file names against a fixed table of model rules and checks an image's size and
 * trailing sum8 byte. It also cuts everything before that checksum byte into fixed-size blocks
 * padded with kFirmwareFill.
 */
#include "link/sync/firmware_image.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {
struct NameRule {
    std::string_view name;
    int modelClass;
    int modelPlus; // -1: any
};
constexpr std::array<NameRule, 6> kFirmwareNames{{
    {"system_Marka.img", 0, -1},
    {"system_Ilmar.img", 1, 0},
    {"system_Jorva.img", 1, 1},
    {"system_Kelda.img", 2, -1},
    {"system_Lumo.img", 3, -1},
    {"system_Norra.img", 4, -1},
}};
} // namespace

bool IsAcceptedFirmwareName(std::string_view fileName, int modelClass, int modelPlus, bool deviceWaits) {
    for (const auto& rule : kFirmwareNames) {
        if (rule.name != fileName)
            continue;
        if (deviceWaits)
            return true;
        return rule.modelClass == modelClass && (rule.modelPlus < 0 || rule.modelPlus == modelPlus);
    }
    // A name missing from the table is refused whatever deviceWaits says.
    return false;
}

FirmwareCheck CheckFirmwareBytes(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 2 || bytes.size() > kMaxFirmwareSize)
        return FirmwareCheck::BadSize;
    return sum8(bytes.data(), bytes.size() - 1) == bytes.back() ? FirmwareCheck::Ok
                                                                : FirmwareCheck::BadChecksum;
}

std::size_t FirmwareBlockCount(std::size_t imageSize, std::size_t blockSize) {
    if (imageSize < 2)
        return 0;
    // The final checksum byte is not sent as data: a 120-byte image with 56-byte blocks has 119
    // data bytes, so (119 + 55) / 56 = 3 blocks.
    return (imageSize - 1 + blockSize - 1) / blockSize;
}

bool CopyFirmwareBlock(const std::vector<std::uint8_t>& image, std::size_t blockSize, std::size_t k,
                       std::uint8_t* out) {
    const std::size_t count = FirmwareBlockCount(image.size(), blockSize);
    if (k >= count)
        return false;
    const std::size_t offset = k * blockSize;
    // In that example block 2 starts at 112 and copies min(56, 120 - 1 - 112) = 7 bytes; the
    // memset leaves the other 49 at the fill byte.
    const std::size_t length = std::min(blockSize, image.size() - 1 - offset);
    std::memset(out, kFirmwareFill, blockSize);
    std::memcpy(out, image.data() + offset, length);
    return true;
}
