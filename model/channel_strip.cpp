/*
 * Carries out the channel strip buttons on the store: channel selection, phase and mute toggles,
 * and master mute. The clicked channel's current state decides each new state, and that state is
 * copied to the bridged partner (phase) or to the level followers (mute). Mute goes through the
 * level, so the mute bits and the kept pre-mute levels stay consistent with channel_levels.
 */
#include "model/channel_strip.h"

#include <algorithm>

#include "model/device_info.h"
#include "model/dsp_model.h"
#include "model/propagation.h"

namespace {

bool ValidChannel(int channel) {
    return channel >= 0 && channel < kChannelCount;
}

} // namespace

bool SelectChannel(int channel) {
    if (!ValidChannel(channel))
        return false;
    g_curChannel = channel;
    return true;
}

bool IsPhaseInverted(int channel) {
    return (g_phaseBits & (1 << channel)) != 0;
}

ChannelMask TogglePhase(int channel) {
    if (!ValidChannel(channel))
        return 0;
    ChannelMask set = ChannelBit(channel);
    // Any nonzero pair state bridges the phase, not only state 1.
    if (g_linkPair[channel / 2] != 0)
        set |= ChannelBit(channel ^ 1);
    const bool inverted = !IsPhaseInverted(channel);
    for (int c = 0; c < kChannelCount; ++c) {
        if (!(set & ChannelBit(c)))
            continue;
        if (inverted)
            g_phaseBits |= 1 << c;
        else
            g_phaseBits &= ~(1 << c);
    }
    return set;
}

ChannelMask ToggleMute(int channel) {
    if (!ValidChannel(channel))
        return 0;
    const ChannelMask taking = GetLevelFollowers(channel) | ChannelBit(channel);
    // The clicked channel decides for all: if it is unmuted, every taker is muted, even one that
    // already was.
    const bool mute = !IsChannelMuted(channel);
    for (int c = 0; c < kChannelCount; ++c) {
        if (!(taking & ChannelBit(c)))
            continue;
        if (mute) {
            // A channel that is off already keeps the level it kept before.
            if (!IsChannelMuted(c))
                g_chGainBeforeMute[c] = g_chGain[c];
            g_chGain[c] = kChGainOff;
        } else if (IsChannelMuted(c)) {
            // The kept level is clamped, so a kept OFF leaves the channel muted. Unmuted takers
            // keep their level.
            g_chGain[c] = std::clamp(g_chGainBeforeMute[c], 0, kChGainOff);
        }
        MuteBitFollowsLevel(c);
    }
    return taking | (HasChannelSets() ? SpreadSubwooferLevel(channel) : 0);
}

void ToggleMasterMute() {
    if (!IsMasterMuted()) {
        // The kept attenuation is saved only when muting from an audible state. The default
        // FollowsNow updates the mute bit at once.
        g_masterAttenBeforeMute = g_masterAtten;
        SetMasterAtten(kMasterAttenOff);
    } else {
        SetMasterAtten(g_masterAttenBeforeMute);
    }
}
