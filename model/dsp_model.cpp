/*
 * Defines the setup arrays and scalars of dsp_model.h and the small routines that read or write
 * them in device units. ResetDspModelState mirrors the initialisers. Most values go to zero, but
 * the levels kept before mute and the master kept before mute start at their off values, and the
 * input source starts at 1. The mixer accessors reach a cell through InputBitToMixColumn, and
 * ResetRoutingToDefaults fills every routing mask from DefaultRouteMask for the current model
 * class.
 */
#include "model/dsp_model.h"

#include <algorithm>
#include <iterator>

#include "model/device_info.h"

int g_eqFreq[kChannelCount][kBandCount];
int g_eqGain[kChannelCount][kBandCount];
double g_eqQ[kChannelCount][kBandCount];
int g_eqQIndex[kChannelCount][kBandCount];
int g_eqGainBypassSave[kChannelCount][kBandCount];

int g_lowCutFreq[kChannelCount];
int g_highCutFreq[kChannelCount];
int g_lowCutType[kChannelCount];
int g_highCutType[kChannelCount];
int g_lowCutSlope[kChannelCount];
int g_highCutSlope[kChannelCount];
int g_chGain[kChannelCount];
int g_chGainBeforeMute[kChannelCount];
uint32_t g_routeMask[kChannelCount];
int g_mixGain[kChannelCount][kMixColumnCount];
uint32_t g_delayStep[kChannelCount];
uint32_t g_prevDelayStep[kChannelCount];

int g_masterAtten;
int g_masterAttenBeforeMute;
int g_muteBits;
int g_phaseBits;
int g_linkPair[kPairCount];
int g_link4;
int g_linkGroups[kChannelCount];
uint16_t g_delayGroup[kDelayGroupCount];
uint16_t g_curDelayGroup;
uint16_t g_subwooferMask;
int g_hiMixAtten;
uint8_t g_hiMixOn;
std::atomic<int> g_inputSource{1};
int g_delayUnit;
std::atomic<int> g_setupOptions{0};
std::atomic<int> g_setupLevel{0};
std::atomic<uint8_t> g_optionBits{0};
uint16_t g_imageCWord;
int g_curChannel;

namespace {
template <class T, std::size_t N> void Zero(T (&array)[N]) {
    std::fill(std::begin(array), std::end(array), T{});
}
} // namespace

void ResetDspModelState() {
    // A generic lambda wraps the template so each call deduces its own element type and length,
    // from double rows to uint32_t masks.
    auto zero = [](auto& array) { Zero(array); };
    for (int c = 0; c < kChannelCount; ++c) {
        zero(g_eqFreq[c]);
        zero(g_eqGain[c]);
        zero(g_eqQ[c]);
        zero(g_eqQIndex[c]);
        zero(g_eqGainBypassSave[c]);
        zero(g_mixGain[c]);
    }
    zero(g_lowCutFreq);
    zero(g_highCutFreq);
    zero(g_lowCutType);
    zero(g_highCutType);
    zero(g_lowCutSlope);
    zero(g_highCutSlope);
    zero(g_chGain);
    // Off, not zero: a kept level of 600 means nothing is kept, so an unmute before any mute
    // leaves the channel off.
    std::fill(std::begin(g_chGainBeforeMute), std::end(g_chGainBeforeMute), kChGainOff);
    zero(g_routeMask);
    zero(g_delayStep);
    zero(g_prevDelayStep);
    g_masterAtten = 0;
    g_masterAttenBeforeMute = kMasterAttenOff;
    g_muteBits = 0;
    g_phaseBits = 0;
    zero(g_linkPair);
    g_link4 = 0;
    zero(g_linkGroups);
    zero(g_delayGroup);
    g_curDelayGroup = 0;
    g_subwooferMask = 0;
    g_hiMixAtten = 0;
    g_hiMixOn = 0;
    g_inputSource = 1;
    g_delayUnit = 0;
    g_setupOptions = 0;
    g_setupLevel = 0;
    g_optionBits = 0;
    g_imageCWord = 0;
    g_curChannel = 0;
}

void SetChannelDelay(int channel, uint32_t step) {
    g_prevDelayStep[channel] = g_delayStep[channel];
    g_delayStep[channel] = step;
}

// Bits 0x1..0x20 take columns 0..5, 0x1000 and 0x2000 take 6 and 7, 0x40 and 0x80 take 8 and 9,
// and 0x100..0x800 take 12..15, so no bit yields 10 or 11. An unlisted bit falls to column 0 and
// reads and writes the same cell as 0x1.
int InputBitToMixColumn(int inputBit) {
    switch (inputBit) {
    case 0x1:
        return 0;
    case 0x2:
        return 1;
    case 0x4:
        return 2;
    case 0x8:
        return 3;
    case 0x10:
        return 4;
    case 0x20:
        return 5;
    case 0x1000:
        return 6;
    case 0x2000:
        return 7;
    case 0x40:
        return 8;
    case 0x80:
        return 9;
    case 0x100:
        return 12;
    case 0x200:
        return 13;
    case 0x400:
        return 14;
    case 0x800:
        return 15;
    case 0x10000:
        return 16;
    case 0x20000:
        return 17;
    case 0x40000:
        return 18;
    case 0x80000:
        return 19;
    default:
        return 0;
    }
}

int GetMixGain(int channel, int inputBit) {
    return g_mixGain[channel][InputBitToMixColumn(inputBit)];
}

void SetMixGain(int channel, int inputBit, int value) {
    g_mixGain[channel][InputBitToMixColumn(inputBit)] = value;
}

// Accepts 0..600 inclusive; -1 or 601 return false and leave the stored level as it was.
bool SetChannelGain(int channel, int raw) {
    if (raw < 0 || raw > kChGainOff)
        return false;
    g_chGain[channel] = raw;
    return true;
}

uint32_t DefaultRouteMask(int modelClass, int channel) {
    // Channels 0..3 are the same for every class; rows hold channels 4..15.
    static constexpr uint32_t kFront[4] = {0x541, 0xA82, 0x544, 0xA88};
    static constexpr uint32_t kRows[5][12] = {
        {0x541, 0xA82, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0x550, 0xAA0, 0x541, 0xA82, 0, 0, 0, 0, 0, 0, 0, 0},
        {0x550, 0xAA0, 0x1540, 0x2A80, 0x541, 0xA82, 0x544, 0xA88, 0, 0, 0, 0},
        {0x550, 0xAA0, 0x1540, 0x2A80, 0x541, 0xA82, 0, 0, 0, 0, 0, 0},
        {0x550, 0xAA0, 0x1540, 0x2A80, 0x10540, 0x20A80, 0x40540, 0x80A80, 0x541, 0xA82, 0x544, 0xA88},
    };
    // Channels outside 0..15 get an empty mask instead of a read outside the rows.
    if (channel < 0 || channel >= kChannelCount)
        return 0;
    if (channel < 4)
        return kFront[channel];
    // An unknown class falls back to row 2, the twelve-output layout that ChannelCountForModel
    // also gives by default; channel 7 of class 9 returns kRows[2][3] = 0x2A80.
    const int row = (modelClass >= 0 && modelClass <= 4) ? modelClass : 2;
    return kRows[row][channel - 4];
}

void ResetRoutingToDefaults() {
    // The atomic class is loaded once, so all sixteen masks come from one class even if a
    // dispatcher changes it meanwhile.
    const int modelClass = g_modelClass;
    for (int c = 0; c < kChannelCount; ++c)
        g_routeMask[c] = DefaultRouteMask(modelClass, c);
}

// Groups are scanned from index 0, so a channel in two groups reports the lower one. With group 0
// empty and group 1 = 0x0030, channel 5 gives 1, and a channel in no group gives 16.
int FindDelayGroup(int channel) {
    for (int i = 0; i < kDelayGroupCount; ++i) {
        if (g_delayGroup[i] != 0 && (g_delayGroup[i] & (1u << channel)))
            return i;
    }
    return kDelayGroupCount;
}
