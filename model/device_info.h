#pragma once
// DeviceInfo: what the identity reply or the model chooser tells about the device, plus names.
//
// The scalar values are std::atomic<int>: the link's reply dispatcher writes them (identity decoding)
// while the UI thread reads them. Read them as ints (implicit load), or .load() where a template needs
// a plain int (std::min and the like).
// The byte tables (identity text, preset names, channel names) are written by the dispatchers and read
// by the UI thread; the link decides how the two sides avoid overlapping (message hand-over).

#include <atomic>
#include <string>

#include "model/dsp_model.h"

inline constexpr int kPresetSlotCount = 7;
inline constexpr int kNameBytes = 20; // names travel as 20 bytes of the ANSI code page
inline constexpr int kDeviceIdTextBytes = 14;
// Delay steps of a device: the usual count, and the longer range some models and firmware offer.
inline constexpr int kDelayStepCountShort = 600;
inline constexpr int kDelayStepCountLong = 850;

extern std::atomic<int> g_modelClass;     // 0..4 = 6, 8, 12, 10, 16 output channels
extern std::atomic<int> g_modelPlus;      // "+" variant
extern std::atomic<int> g_modelFamily;    // family flag, 1 at start
extern std::atomic<int> g_firmwareDate;   // yymmdd as an integer
extern std::atomic<int> g_delayStepCount; // kDelayStepCountShort or kDelayStepCountLong
extern std::atomic<int> g_deviceIdentified;
extern std::atomic<int> g_curPreset; // 0..7 as reported, 0..6 as chosen
extern std::atomic<int> g_saveMode;

extern char g_deviceIdText[kDeviceIdTextBytes + 1];        // ANSI, zero-terminated
extern char g_presetName[kPresetSlotCount][kNameBytes];    // ANSI, zero-padded, maybe unterminated
extern char g_channelNameA[kChannelCount][kNameBytes + 1]; // ANSI, as they travel to the device
extern std::string g_channelName[kChannelCount];           // display names, UTF-8
extern std::string g_appTitle;                             // caption of every message box, UTF-8

// "CH1".."CH16".
std::string DefaultChannelName(int channel);

// Firmware dated after 201006 has the subwoofer set and the delay groups (image C): a level of a
// subwoofer channel reaches the whole set, a stepped delay its delay group.
inline constexpr int kLastFirmwareWithoutChannelSets = 201006;
inline bool HasChannelSets() {
    return g_firmwareDate > kLastFirmwareWithoutChannelSets;
}

// Number of output channels of a model class (6, 8, 12, 10, 16; any other class 12).
int ChannelCountForModel(int modelClass);

// Process-start values: class 0, family 1, 600 steps, empty texts, names "CH1".."CH16".
void ResetDeviceInfoState();
