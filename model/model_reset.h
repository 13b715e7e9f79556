#pragma once
// Store-side work of the main dialog's resets. The dialog's members of the same names call these
// (as ::ResetAll() etc., to skip the member) and then refresh their controls.

// Model reset: delays 0 (through SetChannelDelay), g_curChannel 0, levels 0, phase and mute off,
// master 0, every band 150 / kDefaultEqFreq / 4.32 (index 87) with shadows and bypass saves, cut-offs
// off at 20 and 20000 Hz. Leaves routing, mixer, links, groups, names and DeviceInfo alone.
void ResetAll();

// Bands of g_curChannel back to defaults; true when a gain, frequency or Q of it changed.
// The bypass-saved gains always become 150; shadows are left alone.
bool ResetChannelEq();
// The same for all 16 channels; true only when g_curChannel changed.
bool ResetAllChannelsEq();

// Every group of state back to its process-start values (tests).
void ResetModelState();
