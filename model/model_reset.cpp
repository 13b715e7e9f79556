/*
 * Does the store side of the resets. ResetAll rewrites delays, levels, mute, phase, every band and
 * the cut-offs together with their shadows. The EQ resets return bands to default through
 * ResetBandToDefault and report whether the current channel changed. ResetModelState chains the
 * four per-module resets.
 */
#include "model/model_reset.h"

#include "model/device_info.h"
#include "model/dsp_model.h"
#include "model/dsp_model_shadow.h"
#include "model/param_images.h"
#include "model/value_rules.h"

namespace {

// One band of one channel back to its defaults; true when gain, frequency or Q changed.
bool ResetBandToDefault(int c, int b) {
    bool changed = false;
    // The kept gain is flattened even when nothing else changes, so a later restore cannot bring
    // back a gain from before the reset.
    g_eqGainBypassSave[c][b] = kEqGainFlat;
    if (g_eqGain[c][b] != kEqGainFlat) {
        g_eqGain[c][b] = kEqGainFlat;
        changed = true;
    }
    if (g_eqFreq[c][b] != kDefaultEqFreq[b]) {
        g_eqFreq[c][b] = kDefaultEqFreq[b];
        changed = true;
    }
    if (g_eqQ[c][b] != kDefaultQ) {
        g_eqQ[c][b] = kDefaultQ;
        changed = true;
    }
    // Written every time but not counted as a change, since it only follows the Q.
    g_eqQIndex[c][b] = kDefaultQIndex;
    return changed;
}

} // namespace

void ResetAll() {
    for (int c = 0; c < kChannelCount; ++c)
        SetChannelDelay(c, 0);
    g_curChannel = 0;
    for (int c = 0; c < kChannelCount; ++c) {
        g_chGain[c] = 0;
        g_chGainBeforeMute[c] = kChGainOff; // nothing kept: an unmute leaves the channel off
    }
    g_phaseBits = 0;
    g_muteBits = 0;
    g_masterAtten = 0;
    for (int b = 0; b < kBandCount; ++b) {
        for (int c = 0; c < kChannelCount; ++c) {
            // The chained assignment makes live value, shadow and bypass save equal, so the
            // response view sees nothing left to reconcile after the reset.
            g_eqGain[c][b] = g_eqGainShadow[c][b] = g_eqGainBypassSave[c][b] = kEqGainFlat;
            g_eqFreq[c][b] = g_eqFreqShadow[c][b] = kDefaultEqFreq[b];
            g_eqQ[c][b] = g_eqQShadow[c][b] = kDefaultQ;
            g_eqQIndex[c][b] = kDefaultQIndex;
        }
    }
    for (int c = 0; c < kChannelCount; ++c) {
        g_lowCutSlope[c] = g_highCutSlope[c] = kSlopeOff;
        g_lowCutType[c] = g_highCutType[c] = 0;
        g_lowCutFreq[c] = g_lowCutFreqShadow[c] = kFreqMin;
        g_highCutFreq[c] = g_highCutFreqShadow[c] = kFreqMax;
    }
}

bool ResetChannelEq() {
    bool changed = false;
    for (int b = 0; b < kBandCount; ++b)
        changed |= ResetBandToDefault(g_curChannel, b);
    return changed;
}

bool ResetAllChannelsEq() {
    bool changed = false;
    for (int b = 0; b < kBandCount; ++b) {
        for (int c = 0; c < kChannelCount; ++c) {
            // Every channel is reset, but only a change on g_curChannel sets the result; a call
            // that changes only other channels returns false.
            if (ResetBandToDefault(c, b) && c == g_curChannel)
                changed = true;
        }
    }
    return changed;
}

// Covers all four state groups. ResetAll covers only the user-visible setup.
void ResetModelState() {
    ResetDspModelState();
    ResetDspModelShadowState();
    ResetDeviceInfoState();
    ResetParamImageState();
}
