/*
 * Stores a crossover filter type or slope for g_curChannel and copies it to every channel in
 * GetLinkedChannels. The kind selects one of four per-channel arrays, and an unknown kind or
 * out-of-range index changes nothing.
 */
#include "model/crossover_choice.h"

#include "model/dsp_model.h"
#include "model/propagation.h"

int* CrossoverChoiceValues(int kind) {
    // An int outside the four enumerators matches no case and falls through to null.
    switch (static_cast<CrossoverChoice>(kind)) {
    case CrossoverChoice::LowCutType:
        return g_lowCutType;
    case CrossoverChoice::LowCutSlope:
        return g_lowCutSlope;
    case CrossoverChoice::HighCutType:
        return g_highCutType;
    case CrossoverChoice::HighCutSlope:
        return g_highCutSlope;
    }
    return nullptr;
}

bool SetCrossoverChoice(int kind, int index) {
    int* values = CrossoverChoiceValues(kind);
    if (!values)
        return false;
    const bool isType = kind == static_cast<int>(CrossoverChoice::LowCutType) ||
                        kind == static_cast<int>(CrossoverChoice::HighCutType);
    // The device takes the byte as it comes: a value outside the list never reaches the store.
    if (index < 0 || index >= (isType ? kFilterTypeCount : kFilterSlopeCount))
        return false;
    const int c = g_curChannel;
    values[c] = index;
    const uint16_t linked = GetLinkedChannels();
    for (int i = 0; i < kChannelCount; ++i) {
        // Every linked channel copies the value just stored for the current channel.
        if (linked & (1u << i))
            values[i] = values[c];
    }
    return true;
}
