/*
 * Spreads a value changed on one channel to the channels tied to it, and creates or dissolves
 * those ties, all by reading and writing the shared model arrays. Three kinds of tie are checked
 * in a fixed order: a link group in g_linkGroups (indexed by owner channel, each entry a channel
 * bitmask), then the four-channel link over channels 0..3 when g_link4 is 1..4, then a bridged
 * pair in g_linkPair. GetLinkedChannels and GetLevelFollowers turn that order into masks. The
 * Copy...ToLinked functions walk those masks through ForEachOther. The toggles edit the tie tables
 * first and then copy the owner's or the first channel's settings over.
 */
#include "model/propagation.h"

#include <algorithm>
#include <bit>

#include "model/channel_levels.h"
#include "model/device_info.h"
#include "model/dsp_model.h"
#include "model/dsp_model_shadow.h"
#include "model/eq_bypass.h"

namespace {

// Bits 0..3: the channels covered by the four-channel link.
constexpr uint16_t kLink4Mask = 0x000F;

// Any g_link4 value outside 1..4, zero included, counts as the four-channel link being off.
bool Link4On() {
    return g_link4 >= 1 && g_link4 <= 4;
}

// Two adjacent bits per pair: pair 0 gives 0x0003, and pair 2 gives 0x0030 (channels 4 and 5).
uint16_t PairMask(int pair) {
    return static_cast<uint16_t>(3u << (2 * pair));
}

// Only a value of exactly 1 counts as bridged; channel 5 looks at pair 2.
bool PairBridged(int channel) {
    return g_linkPair[channel / 2] == 1;
}

// Owner of the first link group that holds the channel, or -1.
int GroupHolding(int channel) {
    // Owners are scanned in ascending order, so the lowest owner whose entry holds the channel
    // wins. ToggleLinkGroup creates entries with the owner's own bit set, which is how an owner
    // finds its own group here.
    for (int o = 0; o < kChannelCount; ++o) {
        if (g_linkGroups[o] != 0 && (g_linkGroups[o] & (1 << channel)))
            return o;
    }
    return -1;
}

// Calls f for each set bit below kChannelCount, skipping the channel except; passing -1 visits
// every member. Bits at or above kChannelCount are ignored.
template <class F> void ForEachOther(uint16_t mask, int except, F f) {
    for (int i = 0; i < kChannelCount; ++i) {
        if (i != except && (mask & (1u << i)))
            f(i);
    }
}

// Both the live frequencies and their shadow copies go along, so the target matches the source in
// both arrays.
void CopyCrossovers(int from, int to) {
    g_lowCutFreq[to] = g_lowCutFreq[from];
    g_lowCutFreqShadow[to] = g_lowCutFreqShadow[from];
    g_lowCutType[to] = g_lowCutType[from];
    g_lowCutSlope[to] = g_lowCutSlope[from];
    g_highCutFreq[to] = g_highCutFreq[from];
    g_highCutFreqShadow[to] = g_highCutFreqShadow[from];
    g_highCutType[to] = g_highCutType[from];
    g_highCutSlope[to] = g_highCutSlope[from];
}

// The kept bypass gain goes along too, so a later bypass restore on the target brings back the
// source's kept gain, not its own old one.
void CopyBands(int from, int to) {
    for (int b = 0; b < kBandCount; ++b) {
        g_eqGain[to][b] = g_eqGain[from][b];
        g_eqGainShadow[to][b] = g_eqGainShadow[from][b];
        g_eqGainBypassSave[to][b] = g_eqGainBypassSave[from][b];
        g_eqFreq[to][b] = g_eqFreq[from][b];
        g_eqFreqShadow[to][b] = g_eqFreqShadow[from][b];
        g_eqQ[to][b] = g_eqQ[from][b];
        g_eqQIndex[to][b] = g_eqQIndex[from][b];
        g_eqQShadow[to][b] = g_eqQShadow[from][b];
    }
}

} // namespace

// Order: link group, then four-channel link, then bridged pair, then the channel alone. For
// example, current channel 5 in no group, with pair 2 bridged and the four-channel link off, gives
// 0x0030.
uint16_t GetLinkedChannels() {
    const int c = g_curChannel;
    const int owner = GroupHolding(c);
    if (owner >= 0)
        return static_cast<uint16_t>(g_linkGroups[owner]);
    if (Link4On() && c < 4)
        return kLink4Mask;
    if (PairBridged(c))
        return PairMask(c / 2);
    return static_cast<uint16_t>(1u << c);
}

// Unlike GetLinkedChannels, this ignores link groups, and a channel with no followers gives 0
// rather than its own bit.
uint16_t GetLevelFollowers(int channel) {
    if (Link4On() && channel < 4)
        return kLink4Mask;
    if (PairBridged(channel))
        return PairMask(channel / 2);
    return 0;
}

void CopyEqFreqToLinked(int band) {
    const int c = g_curChannel;
    ForEachOther(GetLinkedChannels(), c, [&](int i) { g_eqFreq[i][band] = g_eqFreq[c][band]; });
}

void CopyEqGainToLinked(int band) {
    const int c = g_curChannel;
    // Gain goes through SetBandGain for each target, while the frequency and Q copies store
    // directly.
    ForEachOther(GetLinkedChannels(), c, [&](int i) { SetBandGain(i, band, g_eqGain[c][band]); });
}

void CopyEqQToLinked(int band) {
    const int c = g_curChannel;
    // Value and table index travel together, so key stepping on a linked channel starts from the
    // copied Q.
    ForEachOther(GetLinkedChannels(), c, [&](int i) {
        g_eqQ[i][band] = g_eqQ[c][band];
        g_eqQIndex[i][band] = g_eqQIndex[c][band];
    });
}

void CopyLowCutToLinked() {
    const int c = g_curChannel;
    ForEachOther(GetLinkedChannels(), c, [&](int i) { g_lowCutFreq[i] = g_lowCutFreq[c]; });
}

void CopyHighCutToLinked() {
    const int c = g_curChannel;
    ForEachOther(GetLinkedChannels(), c, [&](int i) { g_highCutFreq[i] = g_highCutFreq[c]; });
}

uint16_t CopyChannelGainToFollowers(int channel) {
    const uint16_t followers = GetLevelFollowers(channel);
    // A zero mask writes nothing; the mask is returned either way so the caller knows which level
    // controls to refresh.
    ForEachOther(followers, channel, [&](int i) { g_chGain[i] = g_chGain[channel]; });
    return followers;
}

// Picks the members and a deciding channel in the same order as GetLinkedChannels. Outside the
// four-channel link, one test on the decider's gain sets the direction for all members: non-flat
// means save and flatten, flat means restore each member's saved gain. For example, with pair 2
// bridged, channel 5 decides; if its gain is not flat, channels 4 and 5 both save their own gains
// and go flat.
uint16_t ToggleBandBypass(int band) {
    const int c = g_curChannel;
    uint16_t members;
    int decider;
    bool perChannel = false;
    if (const int owner = GroupHolding(c); owner >= 0) {
        members = static_cast<uint16_t>(g_linkGroups[owner]);
        decider = c;
    } else if (Link4On() && c < 4) {
        members = kLink4Mask;
        decider = 0;
        perChannel = true;
    } else if (PairBridged(c)) {
        const int p = c / 2;
        members = PairMask(p);
        decider = p < 2 ? 2 * p : 2 * p + 1; // CH5+CH6 is decided by the subwoofer position
    } else {
        members = static_cast<uint16_t>(1u << c);
        decider = c;
    }
    const bool bypass = g_eqGain[decider][band] != kEqGainFlat;
    // -1 as the exception, so the decider itself is visited too.
    ForEachOther(members, -1, [&](int i) {
        // Under the four-channel link each channel decides for itself: a channel's own cut is kept,
        // never replaced by a kept flat gain because channel 1 happened to be flat.
        if (perChannel ? g_eqGain[i][band] != kEqGainFlat : bypass) {
            g_eqGainBypassSave[i][band] = g_eqGain[i][band];
            g_eqGain[i][band] = kEqGainFlat;
        } else {
            g_eqGain[i][band] = g_eqGainBypassSave[i][band];
        }
    });
    return members;
}

LinkGroupResult ToggleLinkGroup(uint32_t channelBit, const ConfirmFn& confirm) {
    LinkGroupResult result;
    // Zero, more than one bit, or a bit beyond the channel count returns an empty result and
    // changes nothing.
    if (!std::has_single_bit(channelBit) || channelBit >= (1u << kChannelCount))
        return result;
    const int k = std::countr_zero(channelBit);
    const uint16_t bitK = static_cast<uint16_t>(channelBit);

    // Unlink path: the owner's button dissolves the whole group and reports every member for
    // repaint; a member's button removes only that member.
    if (const int o = GroupHolding(k); o >= 0) {
        if (o == k) {
            result.linkButtonsChanged = static_cast<uint16_t>(g_linkGroups[o]);
            g_linkGroups[o] = 0;
        } else {
            g_linkGroups[o] &= ~static_cast<int>(bitK);
            result.linkButtonsChanged = bitK;
        }
        return result;
    }

    const int cur = g_curChannel;
    // The current channel's own entry from the device or a file that does not hold its owner: nothing.
    if (GroupHolding(cur) < 0 && g_linkGroups[cur] != 0)
        return result;
    // No question is asked when k is the current channel itself; a No answer leaves everything
    // unchanged.
    if (k != cur && !confirm(cur, k))
        return result;
    // Decided only now: an image received while the question was open may have changed the groups.
    // k joins the group that holds the current channel, wherever its owner sits, so that no channel
    // ends up in two groups; only a current channel in no group starts a new one.
    if (GroupHolding(k) >= 0)
        return result;
    // Joining an existing group copies the owner's settings to every member, not only to k.
    if (const int o = GroupHolding(cur); o >= 0) {
        g_linkGroups[o] |= bitK;
        result.linkButtonsChanged = bitK;
        CopyGroupSettings(o);
        result.settingsCopied = true;
        return result;
    }
    if (g_linkGroups[cur] != 0)
        return result;
    // A new group owned by cur holds both bits. For example, cur 2 and k 5 give entry 0x0024 at
    // index 2.
    g_linkGroups[cur] = bitK | (1 << cur);
    result.linkButtonsChanged = static_cast<uint16_t>(g_linkGroups[cur]);
    CopyGroupSettings(cur);
    result.settingsCopied = true;
    return result;
}

// The owner is skipped, so it keeps its values; only this owner's entry is read.
void CopyGroupSettings(int owner) {
    ForEachOther(static_cast<uint16_t>(g_linkGroups[owner]), owner, [&](int i) {
        CopyCrossovers(owner, i);
        CopyBands(owner, i);
    });
}

bool ToggleBridgePair(int pair, const ConfirmFn& confirm) {
    if (pair < 0 || pair >= kPairCount)
        return false;
    // Unbridging only clears the flag; no channel values change.
    if (g_linkPair[pair] != 0) {
        g_linkPair[pair] = 0;
        return false;
    }
    // The first channel comes first in the question; it is the one whose settings the second
    // channel takes.
    if (!confirm(2 * pair, 2 * pair + 1))
        return false;
    g_linkPair[pair] = 1;
    CopyBridgeSettings(pair);
    return true;
}

bool ToggleBridgeCh9Ch10(const ConfirmFn& confirm) {
    // Pair 4 is channels 8 and 9 counted from 0.
    return ToggleBridgePair(4, confirm);
}
bool ToggleBridgeCh11Ch12(const ConfirmFn& confirm) {
    return ToggleBridgePair(5, confirm);
}
bool ToggleBridgeCh13Ch14(const ConfirmFn& confirm) {
    return ToggleBridgePair(6, confirm);
}
bool ToggleBridgeCh15Ch16(const ConfirmFn& confirm) {
    return ToggleBridgePair(7, confirm);
}

void DissolveAllLinks() {
    std::ranges::fill(g_linkGroups, 0);
    std::ranges::fill(g_linkPair, 0);
}

void CopyBridgeSettings(int pair) {
    const int f = 2 * pair;
    const int s = f + 1;
    g_chGain[s] = g_chGain[f];
    // The level kept while muted goes along, so unmuting s restores the bridged level.
    g_chGainBeforeMute[s] = g_chGainBeforeMute[f];
    // Called once the level and the kept muted level are already on s.
    MuteBitFollowsLevel(s);
    CopyCrossovers(f, s);
    // Phase is one bit per channel; s's bit is set or cleared to match f's.
    if (g_phaseBits & (1 << f))
        g_phaseBits |= 1 << s;
    else
        g_phaseBits &= ~(1 << s);
    g_routeMask[s] = g_routeMask[f];
    // SetChannelDelay runs only when the steps differ, so an equal delay causes no call.
    if (g_delayStep[s] != g_delayStep[f])
        SetChannelDelay(s, g_delayStep[f]);
    g_curChannel = f;
    CopyBands(f, s);
}

// Nothing happens unless the channel itself is in the subwoofer mask. Only members whose level
// actually differs are written and reported.
uint16_t SyncSubwooferGain(int channel) {
    uint16_t changed = 0;
    if (!(g_subwooferMask & (1u << channel)))
        return changed;
    ForEachOther(g_subwooferMask, channel, [&](int a) {
        if (g_chGain[a] != g_chGain[channel]) {
            g_chGain[a] = g_chGain[channel];
            changed |= static_cast<uint16_t>(1u << a);
        }
    });
    return changed;
}

// A group index at or above kDelayGroupCount means the channel is in no delay group. Every other
// member is set and reported, even when clamping leaves its step unchanged. For example, with 100
// steps, a member at 98 and delta +5 goes to 99.
uint16_t ApplyDelayDeltaToGroup(int channel, int delta) {
    uint16_t moved = 0;
    const int g = FindDelayGroup(channel);
    if (g >= kDelayGroupCount)
        return moved;
    // The max keeps the upper bound at 0 when the step count is 0; long long arithmetic keeps
    // negative deltas from wrapping.
    const long long last = std::max(0, g_delayStepCount.load() - 1);
    ForEachOther(g_delayGroup[g], channel, [&](int i) {
        const long long v = std::clamp(static_cast<long long>(g_delayStep[i]) + delta, 0LL, last);
        SetChannelDelay(i, static_cast<uint32_t>(v));
        moved |= static_cast<uint16_t>(1u << i);
    });
    return moved;
}
