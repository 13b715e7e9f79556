#pragma once
// Keyboard moves between the channels' delay (or level) edits: Left and Right go round the ring of
// the channels the model class has (6, 8, 12, 10 or 16 for classes 0..4).

#include "framework/win_types.h"

// The channel the focus moves to from `channel` for VK_LEFT or VK_RIGHT; -1 for any other key or a
// channel outside 0..15.
int NeighbourChannel(int channel, UINT key, int modelClass);
