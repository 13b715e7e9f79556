/*
 * Pure rules that turn a change of input source into work on the routing matrix, and map sources
 * to label texts, combo indices and string ids. PlanRoutingRefresh builds an ordered list of
 * repaint and relabel steps in two passes over the rows: the first undoes the old source, the
 * second marks the new one. The updated label-mode bits travel back in the returned plan for the
 * caller to store. The same source numbers and column groups recur in PlanRoutingRefresh,
 * RoutingLabelTexts and InputSourceOfLabel, so they have to change together.
 */
#include "mainwindow/view_refresh_rules.h"

#include <array>

#include "framework/ansi_codepage.h"
#include "framework/string_table.h"
#include "model/dsp_model.h"
#include "resources/strings/painting_string_ids.h"
#include "resources/templates/main_dialog_ids.h"

namespace {

// Sources 4 and 6 have no routing columns here, so a change from or to them falls into the default
// branches below.
constexpr int kSourceHigh = 1, kSourceAux = 2, kSourceBluetooth = 3, kSourceOptical = 5, kSourceLow = 7,
              kSourceCoaxial = 8, kSourceNone = 9;
constexpr int kHighColumns[] = {0, 1, 2, 3, 4, 5};
constexpr int kUpperHighColumns[] = {12, 13, 16, 17, 18, 19};

// Collects steps in call order; each Repaint appends one step per column, in the order the columns
// are given.
struct Planner {
    RoutingRefreshPlan plan;
    void Repaint(int row, std::span<const int> columns) {
        for (int c : columns)
            plan.steps.push_back({RoutingRefreshStep::Repaint, row, c});
    }
    // Lets literal column lists such as {6, 7} go through the span overload.
    void Repaint(int row, std::initializer_list<int> columns) {
        Repaint(row, std::span<const int>(columns.begin(), columns.size()));
    }
    void Relabel(int row, int mode) { plan.steps.push_back({RoutingRefreshStep::Relabel, row, mode}); }
};

} // namespace

RoutingRefreshPlan PlanRoutingRefresh(int modelClass, int oldSource, int newSource, std::uint8_t labelMode) {
    Planner p;
    p.plan.labelMode = labelMode;
    // An alias of the plan's copy, so the bit changes below land in the returned plan and the
    // caller's labelMode is left as it was.
    std::uint8_t& mode = p.plan.labelMode;
    const bool ownsLabels = modelClass == 2;
    // Class 4 plans row 0 only. Example: class 4, old source 2, new source 3 gives Repaint(0,6),
    // Repaint(0,7), Repaint(0,10), Repaint(0,11).
    const int rows = modelClass == 4 ? 1 : kChannelCount;
    for (int row = 0; row < rows; ++row) {
        switch (oldSource) {
        case kSourceAux:
            p.Repaint(row, {6, 7});
            break;
        case kSourceBluetooth:
            p.Repaint(row, {10, 11});
            break;
        case kSourceOptical:
        case kSourceCoaxial:
            p.Repaint(row, {8, 9});
            break;
        // Leaving low level clears the low-level bit. Class 2 relabels the row back to high level,
        // the other classes repaint the first six columns, and all classes repaint the upper high
        // columns.
        case kSourceLow:
            mode &= ~kLabelModeLowLevel;
            if (ownsLabels)
                p.Relabel(row, kSourceHigh);
            else
                p.Repaint(row, kHighColumns);
            p.Repaint(row, kUpperHighColumns);
            break;
        default:
            // The first six columns are repainted here only when the new source is neither high
            // nor low; the upper high columns are always repainted.
            if (newSource != kSourceHigh && newSource != kSourceLow)
                p.Repaint(row, kHighColumns);
            p.Repaint(row, kUpperHighColumns);
            break;
        }
    }
    for (int row = 0; row < rows; ++row) {
        switch (newSource) {
        case kSourceHigh:
            mode &= ~kLabelModeLowLevel;
            if (ownsLabels)
                p.Relabel(row, kSourceHigh);
            else
                p.Repaint(row, kHighColumns);
            p.Repaint(row, kUpperHighColumns);
            break;
        // Entering low level only sets the bit and, in class 2, relabels the row; no repaint step
        // is added.
        case kSourceLow:
            mode |= kLabelModeLowLevel;
            if (ownsLabels)
                p.Relabel(row, kSourceLow);
            break;
        case kSourceAux:
            p.Repaint(row, {6, 7});
            break;
        case kSourceBluetooth:
            p.Repaint(row, {10, 11});
            break;
        // Coaxial and optical share columns 8 and 9, and the coaxial bit records which of them the
        // pair shows. Example: class 2, old 5, new 8 gives Repaint(row,8) and Repaint(row,9) in
        // the first pass and Relabel(row,8) in the second, with bit 0x02 set.
        case kSourceCoaxial:
        case kSourceOptical:
            if (newSource == kSourceCoaxial)
                mode |= kLabelModeCoaxial;
            else
                mode &= ~kLabelModeCoaxial;
            if (ownsLabels)
                p.Relabel(row, newSource);
            else
                p.Repaint(row, {8, 9});
            break;
        default:
            break;
        }
    }
    return std::move(p.plan);
}

// Column n gets the base string id plus n, so each base id must be followed by consecutive ids.
// Modes other than 1, 5, 7 and 8 get an empty span, and nothing is written.
std::span<const RoutingLabelText> RoutingLabelTexts(int mode) {
    static constexpr RoutingLabelText kHigh[] = {{0, IDS_HI_1},     {1, IDS_HI_1 + 1}, {2, IDS_HI_1 + 2},
                                                 {3, IDS_HI_1 + 3}, {4, IDS_HI_1 + 4}, {5, IDS_HI_1 + 5}};
    static constexpr RoutingLabelText kLow[] = {{0, IDS_LOW_1},     {1, IDS_LOW_1 + 1}, {2, IDS_LOW_1 + 2},
                                                {3, IDS_LOW_1 + 3}, {4, IDS_LOW_1 + 4}, {5, IDS_LOW_1 + 5}};
    static constexpr RoutingLabelText kOptical[] = {{8, IDS_OPT_L}, {9, IDS_OPT_L + 1}};
    static constexpr RoutingLabelText kCoaxial[] = {{8, IDS_COAX_L}, {9, IDS_COAX_L + 1}};
    switch (mode) {
    case kSourceHigh:
        return kHigh;
    case kSourceLow:
        return kLow;
    case kSourceOptical:
        return kOptical;
    case kSourceCoaxial:
        return kCoaxial;
    default:
        return {};
    }
}

// The first match in kRouteLabelId decides, by column; the label mode picks between the two
// sources a column can show. Example: a column-3 label gives 7 with bit 0x01 set and 1 without it.
// Columns 14 and 15 fall through to 9.
int InputSourceOfLabel(int controlId, std::uint8_t labelMode) {
    for (const auto& row : kRouteLabelId) {
        for (int col = 0; col < kMixColumnCount; ++col) {
            if (row[col] != controlId)
                continue;
            if (col <= 5)
                return labelMode & kLabelModeLowLevel ? kSourceLow : kSourceHigh;
            if (col == 12 || col == 13 || col >= 16)
                return kSourceHigh;
            if (col == 6 || col == 7)
                return kSourceAux;
            if (col == 8 || col == 9)
                return labelMode & kLabelModeCoaxial ? kSourceCoaxial : kSourceOptical;
            if (col == 10 || col == 11)
                return kSourceBluetooth;
            return kSourceNone;
        }
    }
    return kSourceNone;
}

// The index is source − 1, except that optical is always 3 and, outside class 4, low level is 4
// and coaxial is 5. Example: class 4 with low level gives 6; class 0 with Bluetooth gives 2.
int SourceComboIndex(int modelClass, int source) {
    if (source == kSourceOptical)
        return 3;
    if (modelClass != 4) {
        if (source == kSourceLow)
            return 4;
        if (source == kSourceCoaxial)
            return 5;
    }
    return source - 1;
}

bool HiMixHidden(int modelClass, int source) {
    return modelClass == 0 && source == kSourceAux;
}

// Indexed by source − 1, so the table's order must follow the source numbers 1 to 8.
UINT SourceNameStringId(int source) {
    static constexpr UINT kNames[] = {IDS_SOURCE_HIGH_LEVEL, IDS_SOURCE_AUX,     IDS_SOURCE_BLUETOOTH,
                                      IDS_SOURCE_ANALOG_BT,  IDS_SOURCE_OPTICAL, IDS_SOURCE_AUX1_AUX2,
                                      IDS_SOURCE_LOW_LEVEL,  IDS_SOURCE_COAXIAL};
    return source >= 1 && source <= 8 ? kNames[source - 1] : IDS_SOURCE_INVALID;
}

// names is indexed by the slot itself, so slots 1..6 read rows 1..6. Slot 0, negative slots and
// slots from 7 on never read it.
QString PresetLabelText(int slot, const char (*names)[20]) {
    if (slot == 0)
        return LoadString(IDS_DEFAULT_PRESET);
    if (slot >= 1 && slot < 7)
        return LoadString(IDS_PRESET_PREFIX) + FromAnsi(names[slot], 20);
    return LoadString(IDS_PRESET_PREFIX) + QString::number(slot);
}

// While upgrading, the updating text is returned once and then nothing. When upgrading stops with
// that text shown, updated replaces it and ticks restarts at 0. Each later call increments ticks
// while updated stands, and the call that brings it to 14 clears the text. Any other shown text
// stays.
std::optional<QString> NextUpdateText(const QString& shown, bool upgrading, int& ticks,
                                      const QString& updating, const QString& updated) {
    if (upgrading)
        return shown != updating ? std::optional<QString>(updating) : std::nullopt;
    if (shown == updating) {
        ticks = 0;
        return updated;
    }
    if (shown == updated && ++ticks > 13) {
        ticks = 0;
        return QString();
    }
    return std::nullopt;
}
