/*
 * Turns clicks on the routing matrix's dots and labels into cells by looking the control id up in
 * lazily built id-to-cell maps. It flips a cell's bit in g_routeMask, carrying the change to a
 * bridged partner. It also maps input-source combo items to source codes per model class, and
 * gates the high-level mix toggle on g_inputSource.
 */
#include "mixer/routing_rules.h"

#include <unordered_map>

#include "model/dsp_model.h"
#include "resources/templates/main_dialog_ids.h"

namespace {

bool PositionHasInput(int position) {
    return position != 14 && position != 15;
}

// Control id -> cell for one id table, built on first use.
std::unordered_map<int, RouteCell> CellsById(const int (&ids)[kChannelCount][kMixColumnCount]) {
    // When two table entries share an id, emplace keeps the first one.
    std::unordered_map<int, RouteCell> map;
    for (int c = 0; c < kChannelCount; ++c)
        for (int p = 0; p < kMixColumnCount; ++p)
            map.emplace(ids[c][p], RouteCell{c, p});
    return map;
}

std::optional<RouteCell> Find(const std::unordered_map<int, RouteCell>& map, int id) {
    const auto it = map.find(id);
    if (it == map.end())
        return std::nullopt;
    return it->second;
}

// Combo index -> source, per model class (0: no such item).
constexpr int kSourceOfComboIndex[5][6] = {
    {1, 2, 3, 0, 0, 0}, // High Level, AUX, Bluetooth
    {1, 2, 3, 5, 0, 0}, // H/L Level, AUX, Bluetooth, Optical
    {1, 2, 3, 5, 7, 8}, // ... Optical, Low Level, Coaxial
    {1, 2, 3, 5, 0, 0}, {1, 2, 3, 5, 0, 0},
};

} // namespace

std::optional<RouteCell> RouteDotCell(int controlId) {
    // The map is built once on first call and reused by every later lookup.
    static const auto dots = CellsById(kRouteButtonId);
    const auto cell = Find(dots, controlId);
    if (!cell || !PositionHasInput(cell->position))
        return std::nullopt;
    return cell;
}

std::optional<RouteCell> RouteLabelCell(int controlId, int modelClass) {
    static const auto labels = CellsById(kRouteLabelId);
    const auto cell = Find(labels, controlId);
    // Only channels 0..11 and positions 0..13 have clickable labels.
    if (!cell || cell->channel > 11 || cell->position > 13)
        return std::nullopt;
    if (cell->channel == 0 && modelClass == 4)
        return std::nullopt;
    return cell;
}

RouteToggleResult ToggleRoute(RouteCell cell) {
    const uint32_t bit = 1u << cell.position;
    // The clicked channel's bit alone decides the new state, so the partner is set to match rather
    // than flipped.
    const bool on = (g_routeMask[cell.channel] & bit) == 0;
    // Pair state 1 bridges channels 2n and 2n+1. Example: channel 5 reads pair 2 and takes partner
    // 4.
    const int partner = g_linkPair[cell.channel / 2] == 1 ? (cell.channel ^ 1) : -1;
    for (int c : {cell.channel, partner}) {
        if (c < 0)
            continue;
        if (on)
            g_routeMask[c] |= bit;
        else
            g_routeMask[c] &= ~bit;
    }
    return {on, partner};
}

int SourceForComboIndex(int modelClass, int index) {
    if (modelClass < 0 || modelClass > 4 || index < 0 || index > 5)
        return 0;
    return kSourceOfComboIndex[modelClass][index];
}

bool ToggleHiLevelMix() {
    const int source = g_inputSource;
    if (source == 1 || source == 7)
        return false;
    // Any value other than 1, not only 0, switches the mix on.
    g_hiMixOn = g_hiMixOn == 1 ? 0 : 1;
    return true;
}
