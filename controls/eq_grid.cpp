/*
 * Maps navigation keys to grid cells and cells to control ids. The band count is the size of
 * kEqFreqEditId. Frequency and Q ids come from tables; gain ids count up from kEqGainEditFirstId,
 * one per band.
 */
#include "controls/eq_grid.h"

#include <iterator>

#include "framework/message_ids.h"
#include "resources/templates/main_dialog_ids.h"

EqCell EqGridNeighbour(EqCell from, UINT vk) {
    constexpr int bands = int(std::size(kEqFreqEditId));
    switch (vk) {
    case VK_RIGHT:
        // With 31 bands, band 30 with Right gives (30 + 1) % 31 = 0.
        return {from.row, (from.band + 1) % bands};
    case VK_LEFT:
        // Adding bands before the modulo keeps the result non-negative: band 0 with Left gives (0
        // + 30) % 31 = 30.
        return {from.row, (from.band + bands - 1) % bands};
    case VK_NEXT:
        return {from.row == EqRow::Freq ? EqRow::Q
                : from.row == EqRow::Q  ? EqRow::Gain
                                        : EqRow::Freq,
                from.band};
    case VK_PRIOR:
        return {from.row == EqRow::Freq   ? EqRow::Gain
                : from.row == EqRow::Gain ? EqRow::Q
                                          : EqRow::Freq,
                from.band};
    default:
        return from;
    }
}

UINT EqGridEditId(EqCell cell) {
    switch (cell.row) {
    case EqRow::Freq:
        return UINT(kEqFreqEditId[cell.band]);
    case EqRow::Q:
        return UINT(kEqQEditId[cell.band]);
    case EqRow::Gain:
        break;
    }
    // Band 4, for example, maps to kEqGainEditFirstId + 4.
    return UINT(kEqGainEditFirstId + cell.band);
}

UINT CutFreqEditId(bool lowCut) {
    return lowCut ? IDC_LOW_CUT_FREQ : IDC_HIGH_CUT_FREQ;
}
