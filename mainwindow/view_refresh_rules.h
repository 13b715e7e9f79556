#pragma once
// Pure rules of the channel view refresh and the status display: what a change of input source
// repaints and relabels in the routing matrix, which source a routing label stands for, the source
// combo's index, and the status texts. The dialog applies them to its controls.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <QString>

#include "framework/win_types.h"

// g_inputLabelMode bits: the first six high-level labels stand for the low-level inputs (source 7),
// the optical pair for the coaxial pair (source 8).
inline constexpr std::uint8_t kLabelModeLowLevel = 0x01;
inline constexpr std::uint8_t kLabelModeCoaxial = 0x02;

// One step of a routing refresh, in order: repaint one label, or rewrite a row's labels for a mode.
struct RoutingRefreshStep {
    enum Kind { Repaint, Relabel } kind;
    int row;
    int value; // Repaint: the column; Relabel: the mode (1, 5, 7, 8)
    bool operator==(const RoutingRefreshStep&) const = default;
};
struct RoutingRefreshPlan {
    std::vector<RoutingRefreshStep> steps;
    std::uint8_t labelMode = 0;
};
// The two passes (old source, then new) over the output rows (row 0 only in class 4). Only class 2
// rewrites label texts; the other classes keep theirs (classes 1 and 4 label their inputs "H/L").
RoutingRefreshPlan PlanRoutingRefresh(int modelClass, int oldSource, int newSource, std::uint8_t labelMode);

// The label texts SetRoutingLabels writes for a mode: (column, string id) pairs, none for other modes.
struct RoutingLabelText {
    int column;
    UINT stringId;
};
std::span<const RoutingLabelText> RoutingLabelTexts(int mode);

// The input source a routing label stands for (1, 2, 3, 5, 7, 8), or 9 for any other control.
int InputSourceOfLabel(int controlId, std::uint8_t labelMode);

// The source combo's index for a source, and whether the high-level-mix button and caption hide.
int SourceComboIndex(int modelClass, int source);
bool HiMixHidden(int modelClass, int source);

// "SRC: " names: the string id of a source's name ("Invalid" outside 1..8).
UINT SourceNameStringId(int source);

// The current-preset label: "Default" for slot 0, "Preset：" and the slot's name for 1..6; a slot
// beyond the name table (7) shows its number.
QString PresetLabelText(int slot, const char (*names)[20]);

// One step of the update text's cycle: the new text, or nothing when it stays. ticks counts the ticks
// "Updated" has stood.
std::optional<QString> NextUpdateText(const QString& shown, bool upgrading, int& ticks,
                                      const QString& updating, const QString& updated);
