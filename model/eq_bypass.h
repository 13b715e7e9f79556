#pragma once
// "BypassEQ"/"RestoreEQ" over the whole store (every channel, every band; links play no part), and
// the band gain setter that every change other than a bypass goes through. The single band's bypass
// is ToggleBandBypass in propagation.h. UI thread only.

#include <cstdint>

// True while any band gain of any of the 16 channels is off 0 dB (the button reads "BypassEQ").
bool AnyBandOffFlat();

// Bypass all when a band is off 0 dB, else restore all; returns true when it bypassed.
// Bypassing keeps the gain of every band that is off 0 dB and flattens it; a band already flat keeps
// the gain it kept, so one bypassed on its own before comes back with "RestoreEQ" too.
bool ToggleAllBandsBypass();

// Sets a band gain by any means but a bypass (typed, stepped, slid, dragged, copied); true when it
// changed. A changed band forgets the gain a bypass kept for it, so no restore brings back a gain the
// user has since replaced.
bool SetBandGain(int channel, int band, int raw);
// The band's kept gain becomes flat: the user has said what the band is.
void ForgetKeptGain(int channel, int band);

// A load that gives channels another setup (a preset recall, a parameter file, a scene, a read-all
// of another setup: DecodeImageA says when) forgets their kept gains: all flat, as a reset leaves
// them. A restore would otherwise write the earlier setup's cuts into the loaded one. A read-all that
// brings back the setup the device held keeps them, so a bypass can still be undone. Bit c of
// `channels` = channel c.
inline constexpr uint16_t kEveryChannel = 0xFFFF;
void ForgetKeptGains(uint16_t channels);
