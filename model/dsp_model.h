#pragma once
// DspModel: the process-wide current setup, as plain arrays in device units.
//
// Written on the UI thread. The few values that the link's reply dispatchers store straight from an
// identity reply (input source, option words) are std::atomic; read them as ints (implicit load).
// Channel delays live here as step counts (g_delayStep); the delay edits read and write these entries.
//
// Indexing: channel c = 0..15 (FL, FR, RL, RR, centre, subwoofer, CH7..CH16), band b = 0..30,
// pair p = 0..7 (channels 2p, 2p+1), mixer column k = 0..19 (see InputBitToMixColumn).
//
// ResetDspModelState() restores the process-start values (tests call it between cases); the user's
// "reset all" is ResetAll() in model/model_reset.h.

#include <atomic>
#include <cstdint>

inline constexpr int kChannelCount = 16;
inline constexpr int kBandCount = 31;
inline constexpr int kMixColumnCount = 20;
inline constexpr int kPairCount = 8;
inline constexpr int kDelayGroupCount = 16;

// Ranges of the stored values.
inline constexpr int kEqGainFlat = 150; // raw band gain 0..300, dB = (150 - raw) / 10
inline constexpr int kEqGainMax = 300;
inline constexpr int kChGainOff = 600; // channel level 0..600 tenths of dB attenuation, 600 = off
inline constexpr int kMasterAttenOff = 60;
inline constexpr int kMixGainOff = 60;
inline constexpr int kFreqMin = 20;
inline constexpr int kFreqMax = 20000;
inline constexpr int kSlopeOff = 8;
inline constexpr int kMasterMuteBit = 0x40;

// Mute markers: a mute button (channel or master) carries its state as its window text, the same in
// every language.
inline constexpr char kMutedMarker[] = "静音";
inline constexpr char kNotMutedMarker[] = "非静音";

// The one-third-octave series of default band centres, Hz.
inline constexpr int kDefaultEqFreq[kBandCount] = {
    20,  25,   32,   40,   50,   63,   80,   100,  125,  160,  200,  250,   315,   400,   500,  630,
    800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};

// Per channel and band.
extern int g_eqFreq[kChannelCount][kBandCount];
extern int g_eqGain[kChannelCount][kBandCount];
extern double g_eqQ[kChannelCount][kBandCount];
extern int g_eqQIndex[kChannelCount][kBandCount]; // always QTableIndex(g_eqQ[c][b])
extern int g_eqGainBypassSave[kChannelCount][kBandCount];

// Per channel.
extern int g_lowCutFreq[kChannelCount];
extern int g_highCutFreq[kChannelCount];
extern int g_lowCutType[kChannelCount]; // 0 Butterworth, 1 Bessel, 2 Linkwitz Riley
extern int g_highCutType[kChannelCount];
extern int g_lowCutSlope[kChannelCount]; // 0..7 = 6..48 dB/oct, 8 = off
extern int g_highCutSlope[kChannelCount];
extern int g_chGain[kChannelCount];
extern int g_chGainBeforeMute[kChannelCount]; // kept by the mute button; OFF: none kept
extern uint32_t g_routeMask[kChannelCount]; // bit i = input with InputSourceBit 1 << i
extern int g_mixGain[kChannelCount][kMixColumnCount];
extern uint32_t g_delayStep[kChannelCount];     // delay in 48 kHz samples, 0..g_delayStepCount-1
extern uint32_t g_prevDelayStep[kChannelCount]; // the step before the latest change

// Whole setup.
extern int g_masterAtten;
extern int g_masterAttenBeforeMute; // kept by the master mute button; OFF: none kept
extern int g_muteBits;             // channels 0..5 in bits 0..5, master bit 6, channels 6..15 in bits 7..16
extern int g_phaseBits;            // bit c = channel c at 180 degrees
extern int g_linkPair[kPairCount]; // 0 or 1 only
extern int g_link4;                // 0 off, 1..4 channels 0..3 linked
extern int g_linkGroups[kChannelCount]; // entry o = channel mask of the group owned by channel o
extern uint16_t g_delayGroup[kDelayGroupCount];
extern uint16_t g_curDelayGroup;
extern uint16_t g_subwooferMask;
extern int g_hiMixAtten;
extern uint8_t g_hiMixOn;
extern std::atomic<int> g_inputSource; // 1..8, set by identity replies too
extern int g_delayUnit;                // 0 ms, 1 cm, 2 inches
extern std::atomic<int> g_setupOptions;
extern std::atomic<int> g_setupLevel;
extern std::atomic<uint8_t> g_optionBits;
extern uint16_t g_imageCWord;
extern int g_curChannel;

void ResetDspModelState();

// Bit of channel c in g_muteBits (the master sits in bit 6, so channels 6..15 are shifted by one).
constexpr int MuteBitForChannel(int channel) {
    return channel < 6 ? (1 << channel) : (1 << (channel + 1));
}

// Delay edit's setter: keeps the old step as the previous one. No range check (callers pass in range).
void SetChannelDelay(int channel, uint32_t step);

// Mixer column of an InputSourceBit; unknown bits (0x4000, 0x8000, 0, combinations) give column 0.
int InputBitToMixColumn(int inputBit);
int GetMixGain(int channel, int inputBit);
void SetMixGain(int channel, int inputBit, int value);

// Stores raw in g_chGain[channel] when it is 0..600 and returns true; otherwise changes nothing.
// Does not touch the mute state. The UI-side overload also moves and repaints the given slider.
bool SetChannelGain(int channel, int raw);
template <class Slider> void SetChannelGain(int channel, int raw, Slider* slider) {
    if (SetChannelGain(channel, raw) && slider) {
        slider->SetPos(raw);
        slider->Invalidate();
    }
}

// Writes all 16 routing masks for the current g_modelClass (the model chooser applies them).
void ResetRoutingToDefaults();
// The default routing mask of one output for a model class.
uint32_t DefaultRouteMask(int modelClass, int channel);

// Lowest delay group holding the channel, or 16 when there is none.
int FindDelayGroup(int channel);
