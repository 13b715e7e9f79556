/*
 * Stops bypass restores from bringing back replaced gains. Every ordinary gain change goes through
 * SetBandGain, which flattens the band's kept gain. ToggleAllBandsBypass swaps gains with
 * g_eqGainBypassSave in one direction or the other, and AnyBandOffFlat chooses which.
 */
#include "model/eq_bypass.h"

#include "model/dsp_model.h"

#include <algorithm>
#include <iterator>

bool AnyBandOffFlat() {
    for (int c = 0; c < kChannelCount; ++c) {
        for (int b = 0; b < kBandCount; ++b) {
            if (g_eqGain[c][b] != kEqGainFlat)
                return true;
        }
    }
    return false;
}

bool SetBandGain(int channel, int band, int raw) {
    if (g_eqGain[channel][band] == raw)
        return false;
    g_eqGain[channel][band] = raw;
    ForgetKeptGain(channel, band);
    return true;
}

void ForgetKeptGain(int channel, int band) {
    g_eqGainBypassSave[channel][band] = kEqGainFlat;
}

bool ToggleAllBandsBypass() {
    const bool bypass = AnyBandOffFlat();
    for (int c = 0; c < kChannelCount; ++c) {
        for (int b = 0; b < kBandCount; ++b) {
            if (bypass) {
                if (g_eqGain[c][b] != kEqGainFlat) {
                    g_eqGainBypassSave[c][b] = g_eqGain[c][b];
                    g_eqGain[c][b] = kEqGainFlat;
                }
            } else {
                // A restore runs only when every band is already at 150. A band whose kept gain is
                // flat therefore stays flat, while one kept at 180 returns to 180.
                g_eqGain[c][b] = g_eqGainBypassSave[c][b];
            }
        }
    }
    return bypass;
}

void ForgetKeptGains(uint16_t channels) {
    for (int c = 0; c < kChannelCount; ++c) {
        if (channels & (1u << c))
            std::fill(std::begin(g_eqGainBypassSave[c]), std::end(g_eqGainBypassSave[c]), kEqGainFlat);
    }
}
