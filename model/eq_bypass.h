#pragma once
// "BypassEQ"/"RestoreEQ" over the whole store (every channel, every band; links play no part).
// The single band's bypass is ToggleBandBypass in propagation.h. UI thread only.

// True while any band gain of any of the 16 channels is off 0 dB (the button reads "BypassEQ").
bool AnyBandOffFlat();

// Bypass all when a band is off 0 dB, else restore all; returns true when it bypassed.
// Bypassing keeps the gain of every band that is off 0 dB and flattens it; a band already flat keeps
// the gain it kept, so one bypassed on its own before comes back with "RestoreEQ" too.
bool ToggleAllBandsBypass();
