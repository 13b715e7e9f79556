/*
 * Reads fixed character positions of the device's identity text to get a model class, a family
 * flag and a number from up to six digits. DecodeDeviceIdentity then copies these into the shared
 * device globals.
 */
#include "link/device_identity.h"

#include "model/device_info.h"

DeviceIdentity DecodeIdentityText(std::string_view text) {
    // Positions past the end read as '\0', so a short text falls through to the default cases.
    auto at = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
    DeviceIdentity id;
    switch (at(2)) {
    case 'A':
        id.modelClass = 3;
        break;
    case '8':
        id.modelClass = 1;
        break;
    case 'G':
        id.modelClass = 4;
        break;
    case '6':
        id.modelClass = 0;
        break;
    case '7':
        id.modelClass = 1;
        id.modelPlus = 1;
        break;
    default:
        id.modelClass = 2;
    }
    id.modelFamily = at(3) == 'B' ? 1 : 0;
    // At most the six date characters; conversion stops at the first non-digit.
    for (std::size_t i = 6; i < 12 && at(i) >= '0' && at(i) <= '9'; ++i)
        id.firmwareDate = id.firmwareDate * 10 + (at(i) - '0');
    // For example, digits 2 0 1 1 0 5 give 201105, which selects the long step count unless the
    // class is 0.
    if (id.firmwareDate >= 201007 && id.modelClass != 0)
        id.delayStepCount = kDelayStepCountLong;
    return id;
}

int DecodeDeviceIdentity() {
    const DeviceIdentity id = DecodeIdentityText(std::string_view(g_deviceIdText, kDeviceIdTextBytes));
    g_modelPlus = id.modelPlus;
    g_delayStepCount = id.delayStepCount;
    g_modelClass = id.modelClass;
    g_modelFamily = id.modelFamily;
    g_firmwareDate = id.firmwareDate;
    // Returns the same number it just stored in g_firmwareDate.
    return id.firmwareDate;
}
