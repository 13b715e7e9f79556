#pragma once
// The device's 14-character identity text: t[2] the model letter, t[3] the family letter, t[6..11]
// the firmware date yymmdd.

#include <string_view>

#include "model/device_info.h"

struct DeviceIdentity {
    int modelClass = 2;
    int modelPlus = 0;
    int modelFamily = 0;
    int firmwareDate = 0;
    int delayStepCount = kDelayStepCountShort;
};

// Pure decoding of the text (shorter texts read as if padded with zero bytes).
DeviceIdentity DecodeIdentityText(std::string_view text);

// Decodes g_deviceIdText into g_modelClass, g_modelPlus, g_modelFamily, g_firmwareDate and
// g_delayStepCount; returns the firmware date.
int DecodeDeviceIdentity();
