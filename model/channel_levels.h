#pragma once
// Channel levels and the master volume as the channel strips change them. UI thread only.
//
// A level moves its followers (the four-channel link, else the bridged partner; propagation.h) and,
// on firmware with channel sets, the subwoofer set. The mute state is never kept apart from the
// level: a channel is muted exactly while its level is 600 (OFF), the master while its attenuation
// is 60, and every function here leaves the mute bits saying so.
//
// Results are channel masks (bit c = channel c): the strips whose level text, slider and mute
// caption the window has to show anew.

#include <cstdint>
#include <string>

using ChannelMask = uint16_t;

constexpr ChannelMask ChannelBit(int channel) {
    return static_cast<ChannelMask>(1u << channel);
}

// Mute bit set or level OFF.
bool IsChannelMuted(int channel);
// Master mute bit set or attenuation OFF.
bool IsMasterMuted();
// The channel's mute bit from its level: the one writer of the rule "muted exactly while OFF".
void MuteBitFollowsLevel(int channel);
// The master mute bit from the attenuation, by the same rule.
void MasterMuteBitFollowsAtten();

// After the level of channel (and of its followers) was stored by typing or stepping: the mute bits
// follow the levels, then the subwoofer set takes the level.
ChannelMask SettleChannelLevel(int channel);
// A typed level (ApplyGainEdit rules). True when a new level was stored; its followers took it too.
bool CommitChannelLevelText(int channel, const std::string& text);
// A level slider's position (0..600, clamped) as the channel's level, carried to its followers.
ChannelMask SetChannelLevelFromSlider(int channel, int position);
// Subwoofer rule with the mute bits of the channels that took the level (nothing for a channel
// outside the set). Returns those channels. The level functions here call it only on firmware with
// channel sets.
ChannelMask SpreadSubwooferLevel(int channel);

// When the master mute bit follows a new attenuation: at once, or at the release of the master edit's
// key (which then calls MasterMuteBitFollowsAtten), so that a held key mutes once.
enum class MasterMute { FollowsNow, FollowsAtKeyUp };
// Master attenuation from its slider, its edit or a load, 0..60 (clamped).
void SetMasterAtten(int atten, MasterMute mute = MasterMute::FollowsNow);
