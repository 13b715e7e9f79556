#pragma once
// The mixer dialog's grid as pure tables: which rows and outputs a model class shows, which rows are
// live for an input source, the navigation bounds, the label groups and texts, and every size and
// place by density bin (0..4, framework/dpi.h). Rows are input-bit numbers k (bit 1 << k); a display
// position p counts the shown rows from the top; a navigation position is an index into kMixRowOrder.

#include <optional>

#include "resources/layout/mixer_layout.h"
#include "resources/templates/mixer_ids.h" // kMixRowOrder

// --- Rows and outputs ----------------------------------------------------------------------------
int MixLastShownChannel(int modelClass); // 5, 7, 11, 9, 15
// Display position of row k in the class, -1 when the class hides it.
int MixRowDisplayPosition(int modelClass, int k);
bool MixCellShown(int modelClass, int channel, int k);
// Enabled cells: the rows of the active source that the class has.
bool MixRowLive(int modelClass, int source, int k);
// Sliders drawn with the lit channel: by source alone, shown or not, enabled or not.
bool MixRowLooksLive(int source, int k);

// --- Navigation ----------------------------------------------------------------------------------
// Bounds as the grid reports them: 20 and 16 are limits past the tables, never indices.
int MixFirstNavRow(int source);
int MixLastNavRow(int modelClass, int source);
int MixLastNavChannel(int modelClass);
// Sources with rows of their own (1, 2, 3, 5, 7, 8); under any other source the keys do nothing.
bool MixSourceNavigable(int source);

struct MixNavCell {
    int channel;
    int position; // index into kMixRowOrder
    friend bool operator==(const MixNavCell&, const MixNavCell&) = default;
};
enum class MixNavKey { Left, Right, PageUp, PageDown };
// True when the cell lies within the navigable channels and rows of the source.
bool MixCellNavigable(int modelClass, int source, MixNavCell cell);
// The cell a key moves to from a navigable cell, wrapping within the source's rows and the class's
// outputs; none from any other cell or under a source without rows.
std::optional<MixNavCell> MixNavigateTarget(int modelClass, int source, MixNavCell from, MixNavKey key);
// Where the focus goes when the dialog opens: the first enabled cell of the source, or none.
std::optional<MixNavCell> MixInitialFocusCell(int modelClass, int source);

// --- Labels --------------------------------------------------------------------------------------
// The source that makes a row label stand out: 1, 2, 3, 5, 7, 8, or 9 for no row label of a source.
int MixInputGroupOfLabel(int controlId, int modelClass, int source);
// String id of the label of row k.
unsigned MixRowLabelStringId(int k, int modelClass, int source);

// --- Sizes and places (pixels of the dialog's client area) ----------------------------------------
MixSize MixWindowSize(int modelClass, int bin);

MixBand MixActiveBand(int bin, int modelClass, int source);

struct MixGridMetrics {
    int dx, dy; // pitch of outputs and rows
    int editX0, editWidth, sliderX0, headerX0, headerWidth, labelX;
    int editY0, sliderY0, labelY0, headerY;
};
MixGridMetrics MixMetrics(int bin, int modelClass);

struct MixPoint {
    int x, y;
    friend bool operator==(const MixPoint&, const MixPoint&) = default;
};
inline MixPoint MixEditPos(const MixGridMetrics& m, int channel, int displayPos) {
    return {m.editX0 + channel * m.dx, m.editY0 + displayPos * m.dy};
}
inline MixPoint MixSliderPos(const MixGridMetrics& m, int channel, int displayPos) {
    return {m.sliderX0 + channel * m.dx, m.sliderY0 + displayPos * m.dy};
}
inline MixPoint MixHeaderPos(const MixGridMetrics& m, int channel) {
    return {m.headerX0 + channel * m.dx, m.headerY};
}
inline MixPoint MixLabelPos(const MixGridMetrics& m, int displayPos) {
    return {m.labelX, m.labelY0 + displayPos * m.dy};
}

MixSliderSkin MixSliderBitmaps(int bin);

int MixTitleFontHeight(int bin); // title and headers
int MixLabelFontHeight(int bin); // row labels
