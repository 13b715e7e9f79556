/*
 * Holds the device identity, names and title as process-wide globals, each defined with its
 * process-start value. ResetDeviceInfoState writes those same values back, zeroes the byte tables
 * and rebuilds the display names through DefaultChannelName, so the initialisers here and the
 * reset must change together. ChannelCountForModel turns a model class into an output count.
 */
#include "model/device_info.h"

#include <cstring>

std::atomic<int> g_modelClass{0};
std::atomic<int> g_modelPlus{0};
std::atomic<int> g_modelFamily{1};
std::atomic<int> g_firmwareDate{0};
std::atomic<int> g_delayStepCount{kDelayStepCountShort};
std::atomic<int> g_deviceIdentified{0};
std::atomic<int> g_curPreset{0};
std::atomic<int> g_saveMode{0};

char g_deviceIdText[kDeviceIdTextBytes + 1];
char g_presetName[kPresetSlotCount][kNameBytes];
char g_channelNameA[kChannelCount][kNameBytes + 1];
std::string g_channelName[kChannelCount] = {"CH1", "CH2",  "CH3",  "CH4",  "CH5",  "CH6",  "CH7",  "CH8",
                                            "CH9", "CH10", "CH11", "CH12", "CH13", "CH14", "CH15", "CH16"};
std::string g_appTitle;

std::string DefaultChannelName(int channel) {
    return "CH" + std::to_string(channel + 1);
}

// Class 2 has no case of its own and takes the default, so class 2, any negative class and any
// class above 4 all give 12.
int ChannelCountForModel(int modelClass) {
    switch (modelClass) {
    case 0:
        return 6;
    case 1:
        return 8;
    case 3:
        return 10;
    case 4:
        return 16;
    default:
        return 12;
    }
}

void ResetDeviceInfoState() {
    g_modelClass = 0;
    g_modelPlus = 0;
    g_modelFamily = 1;
    g_firmwareDate = 0;
    g_delayStepCount = kDelayStepCountShort;
    g_deviceIdentified = 0;
    g_curPreset = 0;
    g_saveMode = 0;
    std::memset(g_deviceIdText, 0, sizeof g_deviceIdText);
    std::memset(g_presetName, 0, sizeof g_presetName);
    std::memset(g_channelNameA, 0, sizeof g_channelNameA);
    for (int c = 0; c < kChannelCount; ++c)
        g_channelName[c] = DefaultChannelName(c);
    g_appTitle.clear();
}
