#pragma once
// Refresh helpers other windows share: repaint the parent's background under a control (transparent
// labels), and the mute button that follows a channel's level.

#include "framework/wnd.h"

// Marks the parent's client rectangle under control `id` for repainting, with its background: the
// parent paints there and the transparent control paints itself over it.
void InvalidateControlRect(CWnd* parent, UINT id);

// A level of off and the muted state go together: the channel's mute bit (MuteBitFollowsLevel) and
// the button's text ("静音" / "非静音") follow g_chGain[channel]. Never changes the level. channel 0..15.
void UpdateMuteButton(CWnd* button, int channel);
