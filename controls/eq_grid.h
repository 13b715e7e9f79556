#pragma once
// The equaliser edit grid of the main dialog: three rows (frequency, Q, gain) of 31 bands.
// Left and Right stay in a row and wrap between bands 1 and 31; Page Down cycles a band's edits
// frequency -> Q -> gain -> frequency, Page Up the other way.

#include "framework/win_types.h"

enum class EqRow { Freq, Q, Gain };

struct EqCell {
    EqRow row;
    int band; // 0..30
    bool operator==(const EqCell&) const = default;
};

// The cell a navigation key moves to; the same cell for any other key.
EqCell EqGridNeighbour(EqCell from, UINT vk);

// Control ids of the main dialog's value edits that the edits move the focus to.
UINT EqGridEditId(EqCell cell);
UINT CutFreqEditId(bool lowCut);
