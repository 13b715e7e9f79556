#pragma once
// Channel delays as the strips change them: typed, stepped, or set by the delay calculator, and the
// delay unit all strips share. UI thread only. Delays are steps in g_delayStep (the delay edits'
// entries); results are the channels whose delay was set, whose edits show it anew.
//
// Every change of a channel, and every change the delay group makes, reaches the channel's bridged
// partner, so a bridged pair always holds one delay. On firmware with channel sets a change of the
// user's own channel moves its delay group by the same number of steps (clamped at the ends).

#include <cstdint>
#include <string>

#include "model/channel_levels.h"

// Milliseconds, then centimetres, then inches, then milliseconds again (any other unit: ms).
void CycleDelayUnit();

// The delay edit of channel was stepped or took Enter: g_delayStep holds the new step and
// g_prevDelayStep the one before. The group moves by the difference, then the partners follow.
ChannelMask ApplyDelayChange(int channel);

// A delay typed into channel's edit and committed by focus loss, exactly as Enter commits it: on
// acceptance the step is stored (the old one kept as previous) and ApplyDelayChange runs. text is
// rewritten from the stored step either way. Returns the channels whose delay was set.
ChannelMask CommitDelayText(int channel, std::string& text);

// The delay calculator's step for channel, clamped to the device's steps; the bridged partner takes
// it too. The delay group does not move.
ChannelMask ApplyDelayResult(int channel, int step);
