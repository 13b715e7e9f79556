#pragma once
// A crossover type or slope chosen in a combo box (or sent by the filter setup dialog) as a change of
// the store: stored for g_curChannel and copied to its linked set (link group, else the four-channel
// link, else the bridged pair). UI thread only.

enum class CrossoverChoice : int { LowCutType = 0, LowCutSlope = 1, HighCutType = 2, HighCutSlope = 3 };

inline constexpr int kFilterTypeCount = 3;  // 0 Butterworth, 1 Bessel, 2 Linkwitz Riley
inline constexpr int kFilterSlopeCount = 9; // 0..7 = 6..48 dB/oct, 8 off

// The value array of a kind (the low cut is the high-pass filter); null for an unknown kind.
int* CrossoverChoiceValues(int kind);

// Stores index for the current channel and its linked set. An unknown kind, or an index outside the
// kind's list (a combo without a selection gives -1), is ignored: nothing is stored, false.
bool SetCrossoverChoice(int kind, int index);

// True for a low-cut kind (the view's high-pass handle 0), false for a high-cut one (handle 1).
constexpr bool IsLowCutChoice(int kind) {
    return kind == static_cast<int>(CrossoverChoice::LowCutType) ||
           kind == static_cast<int>(CrossoverChoice::LowCutSlope);
}
