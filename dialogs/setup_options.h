#pragma once
// The options dialog's values without widgets: the two option words as they come from the device and
// go back to it, the typed texts of the mix level and the power-save delay, and their steps.

#include <cstdint>
#include <string>

#include "framework/win_types.h"

inline constexpr int kMixAttenMax = 60; // dB, 60 = most attenuation
inline constexpr int kStandbySecondsMin = 30;
inline constexpr int kStandbySecondsMax = 600;
inline constexpr int kAutoMuteItemCount = 6;
inline constexpr int kSignalVoltageItemCount = 12;

struct SetupOptions {
    int muteIndex = 0;      // setup word bits 0..3: 0 off, 1..5 = 3, 7, 10, 15, 20 s
    int standbyOn = 0;      // bit 8
    int standbySeconds = 0; // bits 9..18
    int dcDetectOn = 0;     // level byte bit 0
    int voltageIndex = 0;   // level byte bits 1..7: 0..11 = 10..120 mV
};

SetupOptions UnpackSetupOptions(std::uint32_t setupWord, std::uint8_t levelByte);
// lParam of WM_SETUP_ACTION 4: the setup word's layout.
std::uint32_t PackSetupWord(const SetupOptions& o);
// wParam of WM_SETUP_ACTION 5: the level byte in bits 8..15, action 5 in the low byte.
WPARAM PackLevelAction(const SetupOptions& o);

// The power-save delay within 30..600 s, so no value outside it is ever sent.
int ClampStandbySeconds(int seconds);

// A typed text: a value, refused (the old text comes back), or too long to look at (the current
// value is sent again).
struct TypedValue {
    enum Kind { Accepted, Refused, NotParsed } kind;
    int value = 0;
};

// Mix level: at most three characters, cut before the first 'd'; "OFF" (any case) 60, "-" and one or
// two digits up to 60, or "0".
TypedValue ParseMixLevelText(const std::string& text);
// Power-save delay: at most four characters, cut before the first 's'; three digits 30..600, or two
// digits 30..99.
TypedValue ParseStandbyText(const std::string& text);

std::string FormatMixLevelText(int atten);  // "0dB", "-12dB"; empty outside 0..60
std::string FormatStandbyText(int seconds); // "120s"

// One step of each edit: true when the value moved (then it is sent).
bool StepMixAtten(int& atten, bool up); // up: 1 dB less attenuation
bool StepStandbySeconds(int& seconds, bool up);
