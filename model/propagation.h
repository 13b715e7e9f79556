#pragma once
// Linked-channel propagation: copying a changed value of one channel to the channels tied to it, and
// the store-side work of creating and dissolving link groups and bridges. UI thread only.
//
// Linked set of g_curChannel (band copy rule): the link group that holds it, else channels 0..3 when
// g_link4 is on and it is one of them, else its bridged partner. Level followers: the four-channel
// link, else the bridged pair; link groups never carry levels.
//
// Channel sets are returned as masks (bit c = channel c) so the UI knows what to refresh.
// Questions to the user come in through a callback: confirm(first, second) returns true for Yes.

#include <cstdint>
#include <functional>

using ConfirmFn = std::function<bool(int first, int second)>;

// Linked set of g_curChannel, the current channel included.
uint16_t GetLinkedChannels();
// Channels that follow channel's level, the channel included when any follow; 0 when none.
uint16_t GetLevelFollowers(int channel);

// Band copy rule: one value of g_curChannel to its linked set. Shadows are left alone.
void CopyEqFreqToLinked(int band);
void CopyEqGainToLinked(int band);
void CopyEqQToLinked(int band); // the Q travels with its table index
void CopyLowCutToLinked();
void CopyHighCutToLinked();

// Level rule: every follower of channel takes g_chGain[channel]. Returns the followers.
uint16_t CopyChannelGainToFollowers(int channel);

// Band bypass toggle over the channels that take part (returned): decided by the current channel in a
// link group, by the pair's deciding channel in a bridged pair, and by each channel for itself under
// the four-channel link.
uint16_t ToggleBandBypass(int band);

struct LinkGroupResult {
    uint16_t linkButtonsChanged = 0; // channels whose link button must be repainted
    bool settingsCopied = false;     // CopyGroupSettings ran: hand the state to the response view
};
// Link button of channel k (channelBit = 1 << k). confirm(g_curChannel, k) asks before k takes the
// current channel's settings; which group k joins is decided after the answer. A channel is never put into
// two groups: k joins the group that holds the current channel, and only when there is none a new group owned
// by the current channel is made.
LinkGroupResult ToggleLinkGroup(uint32_t channelBit, const ConfirmFn& confirm);
// Crossovers and bands (with shadows) of the group's owner to every other member.
void CopyGroupSettings(int owner);

// Bridge toggle of pair p (channels 2p, 2p+1). Unbridging asks nothing; bridging asks
// confirm(2p, 2p+1). Returns true when the pair is bridged afterwards: then the second channel has
// taken everything of the first (CopyBridgeSettings) and the UI reloads its controls.
bool ToggleBridgePair(int pair, const ConfirmFn& confirm);
bool ToggleBridgeCh9Ch10(const ConfirmFn& confirm);
bool ToggleBridgeCh11Ch12(const ConfirmFn& confirm);
bool ToggleBridgeCh13Ch14(const ConfirmFn& confirm);
bool ToggleBridgeCh15Ch16(const ConfirmFn& confirm);
// Every link group and bridged pair dissolved, values left as they are (the factory reset, a file
// from firmware without links).
void DissolveAllLinks();
// Second channel of the pair takes level (with the level kept while muted), mute bit, crossovers,
// phase, routing, delay and bands of the first; g_curChannel becomes the first.
void CopyBridgeSettings(int pair);

// Subwoofer rule: when channel is in g_subwooferMask, every other member takes its level.
// Returns the channels whose level changed.
uint16_t SyncSubwooferGain(int channel);

// Delay-group rule: the other members of channel's delay group move by delta steps, clamped to
// 0..g_delayStepCount-1. Returns the channels whose delay was set.
uint16_t ApplyDelayDeltaToGroup(int channel, int delta);

// The mute handlers mirror a mute to the partner when this is false, which it always is.
constexpr bool CheckMuteOverride(int /*channel*/, bool /*muted*/) {
    return false;
}
