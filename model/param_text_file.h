#pragma once
// The PC parameter file: the whole setup as UTF-16LE text, one decimal number per line ("\r\n" after
// each), 1991 lines, closed by one NUL unit. Line 0 is the version 2; the lines after it follow one
// line map (param_text_file.cpp) for both directions. Plain C++, no file access: callers read and
// write the bytes.
//
// Loading is all or nothing: the file is parsed into a staging copy of the setup (taken from the
// store), every line checked and repaired there, and only a sound file is applied to the store at
// once. A line without a number keeps the current value; an out-of-range value is repaired (never
// towards a louder level) and counted; a Q goes on the device's 0.01 grid by the typed Q's rule
// (QHundredths). A shorter file applies the lines it has.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/dsp_model.h"

inline constexpr int kParamFileLines = 1991;
inline constexpr int kParamFileVersion = 2;
inline constexpr int kParamFileMaxLineChars = 49;
// Far above any file the console writes (about 52 KB at most); a larger one is refused unread.
inline constexpr std::size_t kParamFileMaxBytes = 64 * 1024;

// Everything the file holds, as the store keeps it.
struct ParamFileSetup {
    uint32_t delayStep[kChannelCount];
    int chGain[kChannelCount];
    int phaseBits;
    int masterAtten;
    int eqFreq[kChannelCount][kBandCount];
    int eqGain[kChannelCount][kBandCount];
    double eqQ[kChannelCount][kBandCount];
    int lowCutType[kChannelCount], lowCutFreq[kChannelCount], lowCutSlope[kChannelCount];
    int highCutType[kChannelCount], highCutFreq[kChannelCount], highCutSlope[kChannelCount];
    uint32_t routeMask[kChannelCount];
    int hiMixAtten;
    uint8_t hiMixOn;
    int mixGain[kChannelCount][kMixColumnCount];
    int linkGroups[kChannelCount];
    uint16_t overlayMask;
    int linkPair[kPairCount];
    uint16_t imageCWord;
    uint16_t subwooferMask;
    uint16_t delayGroup[kDelayGroupCount];
};

// The store's current values; the overlay mask belongs to the response view.
ParamFileSetup CaptureParamFileSetup(uint16_t overlayMask);

// The file's bytes for a setup: every value as it is, nothing clamped.
std::vector<uint8_t> BuildParamTextFile(const ParamFileSetup& setup);

struct ParamFileParse {
    bool ok = false;       // false: the file is refused, nothing may be applied
    bool repaired = false; // some line was out of range or held no number
    int lines = 0;         // lines read (0..1991); only these are applied
    ParamFileSetup setup{};
};

// Parses a file over `current` (the staging copy). Refused: empty, no line end, larger than
// kParamFileMaxBytes, a version other than 2, a line of 50 or more characters, a 1992nd line.
ParamFileParse ParseParamTextFile(std::span<const uint8_t> bytes, const ParamFileSetup& current);

// What the window refreshes after an apply.
struct ParamFileApplied {
    uint16_t routeChanged = 0; // outputs whose routing mask changed
    bool hiMixOnChanged = false;
    bool overlaySet = false; // the overlay line was read; setup.overlayMask holds it
    uint16_t overlayMask = 0;
};

// Applies the lines a sound parse read to the store at once, then what follows every load: the gains
// kept by bypasses forgotten on every channel whose equaliser lines were read; the four-channel link
// cleared; before firmware 190821 the link groups, overlay and pair links cleared; before 201007 the
// image-C state (word, subwoofer mask, delay groups) cleared.
ParamFileApplied ApplyParamFile(const ParamFileParse& parse, int firmwareDate);
