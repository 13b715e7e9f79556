/*
 * Keeps channel levels, the master attenuation and the mute bits in step. Each level writer clamps
 * and stores the level and copies it to the followers. It then re-derives the mute bits through
 * MuteBitFollowsLevel and, on firmware with channel sets, spreads the level to the subwoofer set.
 * The returned masks name every strip touched.
 */
#include "model/channel_levels.h"

#include <algorithm>

#include "model/device_info.h"
#include "model/dsp_model.h"
#include "model/propagation.h"
#include "model/value_rules.h"

namespace {

template <class F> void ForEachChannel(ChannelMask mask, F f) {
    for (int c = 0; c < kChannelCount; ++c) {
        if (mask & ChannelBit(c))
            f(c);
    }
}

} // namespace

bool IsChannelMuted(int channel) {
    // Muted by either its bit or a level at or above OFF, so a stale bit still reads as muted.
    return (g_muteBits & MuteBitForChannel(channel)) != 0 || g_chGain[channel] >= kChGainOff;
}

bool IsMasterMuted() {
    return (g_muteBits & kMasterMuteBit) != 0 || g_masterAtten >= kMasterAttenOff;
}

void MuteBitFollowsLevel(int channel) {
    if (g_chGain[channel] >= kChGainOff)
        g_muteBits |= MuteBitForChannel(channel);
    else
        g_muteBits &= ~MuteBitForChannel(channel);
}

ChannelMask SpreadSubwooferLevel(int channel) {
    // The mute bits are re-derived for every channel that took the level.
    const ChannelMask changed = SyncSubwooferGain(channel);
    ForEachChannel(changed, MuteBitFollowsLevel);
    return changed;
}

ChannelMask SettleChannelLevel(int channel) {
    if (channel < 0 || channel >= kChannelCount)
        return 0;
    // The followers are listed before the mute bits follow, since they took the level too.
    const ChannelMask shown = GetLevelFollowers(channel) | ChannelBit(channel);
    ForEachChannel(shown, MuteBitFollowsLevel);
    return shown | (HasChannelSets() ? SpreadSubwooferLevel(channel) : 0);
}

bool CommitChannelLevelText(int channel, const std::string& text) {
    if (channel < 0 || channel >= kChannelCount)
        return false;
    // Only a result of 1 means a level was stored; any other result leaves the store as it was.
    return ApplyGainEdit(text, channel, 0) == 1;
}

ChannelMask SetChannelLevelFromSlider(int channel, int position) {
    if (channel < 0 || channel >= kChannelCount)
        return 0;
    // Out-of-range slider positions become 0 or OFF before anything reads them.
    g_chGain[channel] = std::clamp(position, 0, kChGainOff);
    CopyChannelGainToFollowers(channel);
    return SettleChannelLevel(channel);
}

void MasterMuteBitFollowsAtten() {
    // The attenuation is clamped by SetMasterAtten, so equality with OFF matches the >= test in
    // IsMasterMuted.
    if (g_masterAtten == kMasterAttenOff)
        g_muteBits |= kMasterMuteBit;
    else
        g_muteBits &= ~kMasterMuteBit;
}

void SetMasterAtten(int atten, MasterMute mute) {
    g_masterAtten = std::clamp(atten, 0, kMasterAttenOff);
    // With FollowsAtKeyUp the mute bit keeps its old state until MasterMuteBitFollowsAtten is
    // called.
    if (mute == MasterMute::FollowsNow)
        MasterMuteBitFollowsAtten();
}
