#pragma once
// The channel strips' buttons as changes of the store: selection, phase and mute of a channel, and
// the master mute. UI thread only; the window shows the result (channel_levels.h for the masks).
//
// Mute is decided by the store's state, never by a button's caption. Muting keeps a channel's level
// in g_chGainBeforeMute and sets it to OFF; unmuting gives a muted channel its kept level back. A
// channel that is muted already keeps what it kept, and a kept level of OFF (nothing kept since the
// reset) leaves the channel off: an unmute never jumps to full level by default. The master works
// the same way with g_masterAttenBeforeMute.

#include "model/channel_levels.h"

// g_curChannel = channel; false (nothing changed) outside 0..15.
bool SelectChannel(int channel);

bool IsPhaseInverted(int channel);
// 0 and 180 degrees swap; a bridged partner takes the channel's new phase (the four-channel link does
// not carry the phase). Returns the channels whose phase changed or was set.
ChannelMask TogglePhase(int channel);

// The mute button of channel: the channel, its level followers (the four-channel link, else the
// bridged partner) take its new state, then the subwoofer set its level.
ChannelMask ToggleMute(int channel);

// The master mute button.
void ToggleMasterMute();
