#pragma once
// The decisions behind the main window's routing matrix, input-source combo and high-level mix switch,
// over the setup store and without widgets. The main dialog's handlers look the clicked control up
// here, apply the change and redraw what the result names.

#include <cstdint>
#include <optional>

// One cell of the routing matrix: output channel 0..15 and input position 0..19 (bit 1 << position).
struct RouteCell {
    int channel;
    int position;
    friend bool operator==(const RouteCell&, const RouteCell&) = default;
};

// The cell of a dot that reacts to a click; none for positions 14 and 15 and for unknown ids.
std::optional<RouteCell> RouteDotCell(int controlId);
// The cell of a label that reacts to a click: CH2..CH12 at positions 0..13, and CH1 there unless the
// model class is 4 (its labels then name the inputs of every output).
std::optional<RouteCell> RouteLabelCell(int controlId, int modelClass);

// What a toggle changed: the new state and the bridged partner that followed (-1: none).
struct RouteToggleResult {
    bool on;
    int partner;
};
// Switches the input of one output: the clicked channel's own bit decides the new state, and the
// partner of a bridged pair (pair state 1) takes that state whatever it held. Only that bit of those
// masks changes.
RouteToggleResult ToggleRoute(RouteCell cell);

// The source code an item of the input-source combo stands for in a model class; 0 for an index the
// class's list does not have (an empty selection is -1), which the caller ignores.
int SourceForComboIndex(int modelClass, int index);

// The high-level mix switch: refused (false, nothing changes) while the source is High Level (1) or
// Low Level (7); otherwise g_hiMixOn flips between 1 and 0.
bool ToggleHiLevelMix();
