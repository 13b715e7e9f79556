/*
 * Builds the simulated device's 14-character identity text and maps model classes to output
 * channel counts and back, both from one five-row table of class, channel count and model letter,
 * so a row added here serves every lookup.
 */
#include "sim/sim_config.h"

#include <array>
#include <cstdio>

namespace {
struct ModelRow {
    int modelClass;
    int channels;
    char letter;
};
constexpr std::array<ModelRow, 5> kModels{
    {{0, 6, '6'}, {1, 8, '8'}, {2, 12, 'C'}, {3, 10, 'A'}, {4, 16, 'G'}}};
} // namespace

std::string BuildIdentityText(const SimConfig& config) {
    if (!config.identityText.empty()) {
        // A given text is cut or space-padded to exactly the identity length, whatever its size.
        std::string text = config.identityText.substr(0, kDeviceIdTextBytes);
        text.resize(kDeviceIdTextBytes, ' ');
        return text;
    }
    char letter = 'C';
    for (const ModelRow& row : kModels)
        if (row.modelClass == config.modelClass)
            letter = row.letter;
    if (config.modelClass == 1 && config.modelPlus)
        letter = '7';
    char buf[32];
    // Class 2, family off and date 201007 give "DSCS-V201007R1"; only the date's last six decimal
    // digits are kept, and unknown classes keep the letter 'C'.
    std::snprintf(buf, sizeof buf, "DS%c%c-V%06dR1", letter, config.modelFamily ? 'B' : 'S',
                  config.firmwareDate % 1000000);
    return std::string(buf, kDeviceIdTextBytes);
}

int ChannelsOfModelClass(int modelClass) {
    for (const ModelRow& row : kModels)
        if (row.modelClass == modelClass)
            return row.channels;
    return 12;
}

int ModelClassForChannels(int channels) {
    for (const ModelRow& row : kModels)
        if (row.channels == channels)
            return row.modelClass;
    return -1;
}

std::string HexBytes(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size() * 3);
    char buf[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", bytes[i]);
        out += buf;
    }
    return out;
}
