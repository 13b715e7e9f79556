#pragma once
// Value rules: how each stored value is parsed from typed text, stepped by keys and wheel, and shown.
// Every function works on g_curChannel unless a channel is passed. UI thread only.
//
// Parse functions return 1 (true) only when they stored a new value, 0 for rejected text and for an
// unchanged value; they never show a message. Callers always rewrite the control's text from the
// stored value. Number text is locale-independent ("1.5" under any locale).
//
// Steps go by direction: the controls translate their Up and Down keys into StepDirection. A wheel
// notch is exactly +120 or -120.

#include <cstdint>
#include <string>
#include <string_view>

#include "model/dsp_model.h"

inline constexpr int kQTableSize = 112;
inline constexpr int kDefaultQIndex = 87; // 4.32
inline constexpr double kDefaultQ = 4.32;
extern const double kQTable[kQTableSize];

// Index of the first kQTable entry not below q (0 below the table, 111 above it).
int QTableIndex(double q);
// The device's word for a Q already on the 0.01 grid (a stored Q, a device word / 100): its hundredths,
// so a Q read from the device goes back unchanged. A Q given as text goes through QHundredths.
int QWord(double q);
// The one rule for a Q's last decimal, for a typed Q and a file's Q alike: the decimal text's value in
// hundredths, rounded half up on its digits as a person rounds them (0.105 -> 11, 0.145 -> 15,
// 1.005 -> 101, 0.125 -> 13), never by the nearest binary double. The text begins with the number
// (digits, an optional point and digits, an optional exponent: "2.675000", "1.25e-1"); reading stops
// where the number ends, and no number reads as 0. Callers check the range.
int QHundredths(std::string_view text);

// --- Parsing -----------------------------------------------------------------------------------
// kind 1: low-cut frequency, kind 2: high-cut frequency, otherwise g_eqFreq of band. Copies a new
// value to the linked channels itself.
int ApplyFrequencyEdit(const std::string& text, int band, int kind);
// Band gain: "3.5" -> raw 115, "-3.5" -> 185. Callers copy a new gain to linked channels and move the
// slider. typed: the user typed the text (the edit's text is not one the program wrote). An accepted
// typed gain, changed or not, is what the band is now: the band forgets the gain a bypass kept for it,
// in the current channel and in the channels linked with it, so no restore brings back what it replaced.
int ApplyEqGainEdit(int band, const std::string& text, bool typed = false);
// Band Q with its table index, stored on the device's 0.01 grid (QHundredths of the text), so that the
// store, its text and the device word are one value. Callers call CopyEqQToLinked.
bool ApplyEqQEdit(int band, const std::string& text);
// Delay in the shown unit; snaps up to the next step that can be shown and rewrites text. 1 when
// accepted (also when the step stayed), 0 when rejected (*step unchanged). flag: always false.
int ParseDelayText(uint32_t* step, std::string& text, bool flag = false);
// inputBit 0: channel level (copies to the level followers itself); other bits: that mixer cell.
int ApplyGainEdit(const std::string& text, int channel, int inputBit);

// --- Formatting (each writes into out) ---------------------------------------------------------
void FormatEqGainText(std::string& out, int band); // raw > 300 leaves out unchanged
void FormatMasterVolumeText(std::string& out);
void FormatChannelGainText(std::string& out, int channel);
void FormatMixGainText(std::string& out, int channel, int inputBit);
void FormatDelayText(uint32_t step, std::string& out, bool flag = false);
// "%.2lf" of a Q value, as the Q edits show it.
std::string FormatEqQText(double q);
// The texts of a given value, as the formatting above writes them from the store.
std::string ChannelGainText(int raw);
std::string MasterVolumeText(int atten);
std::string DelayText(uint32_t step, int unit); // unit as g_delayUnit

// Delay of a step in the unit of g_delayUnit (ms rounded to microseconds, cm = ms*34, in = cm/2.54).
double SamplesToDelayUnits(uint32_t step, bool flag = false);
double DelayInUnit(uint32_t step, int unit);

// --- Stepping: 0 when the value stood at the limit in the direction asked ------------------------
// Up: the Up key or a wheel notch away from the user; Other: any other key, which changes nothing.
enum class StepDirection { Up, Down, Other };
int StepEqQByKey(StepDirection dir, int band);
bool StepEqQByWheel(short delta, int band);
// inputBit 0: channel level (copied to its followers), other bits: that mixer cell.
int StepGainByKey(StepDirection dir, int channel, int inputBit);
// Stops at 0 and at g_delayStepCount - 1; a step beyond the last one goes to the last one.
int StepDelayByKey(StepDirection dir, uint32_t* step);
// Master attenuation by the master edit's keys, 0..60 (Down: towards OFF); false at the limit and for
// any other key. The mute bit follows at the key's release (MasterMuteBitFollowsAtten).
bool StepMasterAttenByKey(StepDirection dir);

// --- Control operations, store side -------------------------------------------------------------
// Takes a band gain slider's position (0..300) as the gain of g_curChannel and copies it to the
// linked channels. The main dialog's member then writes the text and moves the focus.
void ApplyEqGainSlider(int band, int position);

// Level slider and text of a channel; Slider needs SetPos(int) and Invalidate().
template <class Slider> void UpdateChannelGainControls(Slider* slider, std::string& out, int channel) {
    if (slider) {
        slider->SetPos(g_chGain[channel]);
        slider->Invalidate();
    }
    FormatChannelGainText(out, channel);
}
template <class Slider>
void UpdateMixCellControls(Slider* slider, std::string& out, int channel, int inputBit) {
    if (slider) {
        slider->SetPos(GetMixGain(channel, inputBit));
        slider->Invalidate();
    }
    FormatMixGainText(out, channel, inputBit);
}
