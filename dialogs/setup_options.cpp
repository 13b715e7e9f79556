/*
 * Converts the options dialog's values between the device's packed form and the texts and steps of
 * its widgets. UnpackSetupOptions splits a setup word and a level byte into SetupOptions fields.
 * PackSetupWord and PackLevelAction rebuild those two values for sending, and the level byte goes
 * above action number 5. The Parse functions turn typed text into an Accepted, Refused or
 * NotParsed result, the Format functions give the shown texts, and the Step functions move a value
 * one unit inside its range.
 */
#include "dialogs/setup_options.h"

#include <algorithm>
#include <cctype>

namespace {

bool AllDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string CutBefore(const std::string& text, char c) {
    return text.substr(0, text.find(c));
}

} // namespace

SetupOptions UnpackSetupOptions(std::uint32_t setupWord, std::uint8_t levelByte) {
    SetupOptions o;
    // Worked example: setup word 0xF102 gives mute 2 (0xF102 & 0xF), standby on (bit 8 set) and
    // 120 s (0xF102 >> 9 = 0x78).
    o.muteIndex = static_cast<int>(setupWord & 0xF);
    o.standbyOn = static_cast<int>((setupWord >> 8) & 1);
    o.standbySeconds = static_cast<int>((setupWord >> 9) & 0x3FF);
    o.dcDetectOn = levelByte & 1;
    // Bit 0 is the DC flag and the rest is the index: level byte 0x07 gives dcDetectOn 1 and
    // voltageIndex 3.
    o.voltageIndex = levelByte >> 1;
    return o;
}

std::uint32_t PackSetupWord(const SetupOptions& o) {
    // Seconds sit one bit above the on flag, and the pair is then shifted by 8, so seconds land at
    // bit 9 as UnpackSetupOptions reads them: 120 s on with mute 2 gives ((120 << 1) | 1) << 8 | 2
    // = 0xF102.
    const std::uint32_t standby = (static_cast<std::uint32_t>(o.standbySeconds & 0x3FF) << 1) |
                                  static_cast<std::uint32_t>(o.standbyOn & 1);
    return (static_cast<std::uint32_t>(o.muteIndex) & 0xFF) | (standby << 8);
}

WPARAM PackLevelAction(const SetupOptions& o) {
    const unsigned level = ((static_cast<unsigned>(o.voltageIndex) << 1) | (o.dcDetectOn & 1)) & 0xFF;
    // Voltage index 3 with DC detection on gives level 7 and wParam 0x0705.
    return (static_cast<WPARAM>(level) << 8) | 5;
}

int ClampStandbySeconds(int seconds) {
    return std::clamp(seconds, kStandbySecondsMin, kStandbySecondsMax);
}

TypedValue ParseMixLevelText(const std::string& text) {
    if (text.size() > 3)
        return {TypedValue::NotParsed};
    // The length check runs before the cut, so a full "-12dB" (five characters) is NotParsed,
    // while "-6d" is cut to "-6".
    const std::string t = CutBefore(text, 'd');
    std::string upper = t;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    if (upper == "OFF")
        return {TypedValue::Accepted, kMixAttenMax};
    if (t == "0")
        return {TypedValue::Accepted, 0};
    // A minus sign followed by one or two digits: "-60" is accepted as 60, "-61" is refused, and
    // "-0" or "-00" is accepted as 0.
    if (t.size() >= 2 && t.size() <= 3 && t[0] == '-' && AllDigits(t.substr(1))) {
        const int v = std::stoi(t.substr(1));
        if (v <= kMixAttenMax)
            return {TypedValue::Accepted, v};
    }
    return {TypedValue::Refused};
}

TypedValue ParseStandbyText(const std::string& text) {
    if (text.size() > 4)
        return {TypedValue::NotParsed};
    const std::string t = CutBefore(text, 's');
    // Two digits must start at '3' or above, so "29" is refused without stoi; three digits still
    // pass the range check, so "030" gives 30 and "700" is refused.
    if (AllDigits(t) && (t.size() == 3 || (t.size() == 2 && t[0] >= '3'))) {
        const int v = std::stoi(t);
        if (v >= kStandbySecondsMin && v <= kStandbySecondsMax)
            return {TypedValue::Accepted, v};
    }
    return {TypedValue::Refused};
}

std::string FormatMixLevelText(int atten) {
    if (atten == 0)
        return "0dB";
    if (atten > 0 && atten <= kMixAttenMax) {
        std::string text(1, '-'); // appended: GCC 12 warns falsely (-Wrestrict) on "-" + std::string
        return text += std::to_string(atten) + "dB";
    }
    return {};
}

std::string FormatStandbyText(int seconds) {
    return std::to_string(seconds) + "s";
}

bool StepMixAtten(int& atten, bool up) {
    // Up lowers the attenuation, so at 0 it cannot go further up and at kMixAttenMax it cannot go
    // further down; then the value is left unchanged and false is returned.
    if (up ? atten <= 0 : atten >= kMixAttenMax)
        return false;
    atten += up ? -1 : 1;
    return true;
}

bool StepStandbySeconds(int& seconds, bool up) {
    if (up ? seconds >= kStandbySecondsMax : seconds <= kStandbySecondsMin)
        return false;
    // The clamp also pulls a value that was already out of range back in: 700 stepped down becomes
    // 600, not 699.
    seconds = ClampStandbySeconds(seconds + (up ? 1 : -1));
    return true;
}
