/*
 * Applies delay changes from a channel's edit, from typed text and from the delay calculator, then
 * reports the channels whose step was set. A change can move the channel's delay group on firmware
 * with channel sets. Each moved channel, and the user's channel last, then passes its step to its
 * bridged partner.
 */
#include "model/channel_delays.h"

#include <algorithm>

#include "model/device_info.h"
#include "model/dsp_model.h"
#include "model/propagation.h"
#include "model/value_rules.h"

namespace {

bool ValidChannel(int channel) {
    return channel >= 0 && channel < kChannelCount;
}

// The bridged partner of channel takes its step; returns the partner when it was set.
ChannelMask CopyDelayToPartner(int channel) {
    const int partner = channel ^ 1;
    // An unbridged pair, or a partner already holding the step, is left alone and not reported.
    if (g_linkPair[channel / 2] == 0 || g_delayStep[partner] == g_delayStep[channel])
        return 0;
    SetChannelDelay(partner, g_delayStep[channel]);
    return ChannelBit(partner);
}

} // namespace

void CycleDelayUnit() {
    g_delayUnit = g_delayUnit == 0 ? 1 : g_delayUnit == 1 ? 2 : 0;
}

ChannelMask ApplyDelayChange(int channel) {
    if (!ValidChannel(channel))
        return 0;
    ChannelMask set = 0;
    // The difference is taken in 64 bits so that unsigned steps subtract without wrapping.
    const long long delta = static_cast<long long>(g_delayStep[channel]) - g_prevDelayStep[channel];
    if (HasChannelSets() && delta != 0) {
        const ChannelMask moved = ApplyDelayDeltaToGroup(channel, static_cast<int>(delta));
        set |= moved;
        // The members' partners first: the user's own channel decides its own pair last.
        for (int c = 0; c < kChannelCount; ++c) {
            // The user's own partner is skipped here so that CopyDelayToPartner(channel) below
            // settles that pair from the user's channel.
            if ((moved & ChannelBit(c)) && (c ^ 1) != channel)
                set |= CopyDelayToPartner(c);
        }
    }
    return set | CopyDelayToPartner(channel);
}

ChannelMask CommitDelayText(int channel, std::string& text) {
    if (!ValidChannel(channel))
        return 0;
    uint32_t step = g_delayStep[channel];
    // A zero result rejects the text: nothing is stored and the edit shows the current step again.
    if (ParseDelayText(&step, text) == 0) {
        FormatDelayText(g_delayStep[channel], text);
        return 0;
    }
    SetChannelDelay(channel, step);
    return ChannelBit(channel) | ApplyDelayChange(channel);
}

ChannelMask ApplyDelayResult(int channel, int step) {
    if (!ValidChannel(channel))
        return 0;
    // With no steps known, the range collapses to 0. Example: 100 steps clamp to 0..99.
    const int last = std::max(0, g_delayStepCount.load() - 1);
    SetChannelDelay(channel, static_cast<uint32_t>(std::clamp(step, 0, last)));
    return ChannelBit(channel) | CopyDelayToPartner(channel);
}
