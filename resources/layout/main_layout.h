#pragma once
// Where the main window puts its model-dependent controls, per model class (0..4) and pixel density,
// in client pixels. The tables live in main_layout_tables.cpp; these functions are the only readers,
// shared by the relayout, the selection marker and the background painter, so controls and artwork
// cannot disagree.
//
// Every function takes the actual density (g_dpiX, not the bin): positions come from the bin, while
// the heights written ScaleForDpi(v) follow the density itself.
//
//   CRect r = StripRect(StripKind::LevelEdit, g_modelClass, g_dpiX, channel);
//   if (auto line = ChannelMarkerRect(g_modelClass, g_dpiX, g_curChannel)) ...  // one pixel high

#include <array>
#include <optional>
#include <span>

#include "framework/win_types.h"

inline constexpr int kModelClassCount = 5;

// Background image of a class and bin, and the size of the window laid out over it.
struct BackgroundSlot {
    UINT bitmapId;
    int width;
    int height;
};
BackgroundSlot BackgroundBitmap(int modelClass, int bin);
CSize MainWindowSize(int modelClass, int bin); // classes 0..3 at bin 192: 2467 x 1501

// The per-channel controls of a channel strip (and the bridge button of a channel pair).
enum class StripKind : int {
    Bridge, // index = pair 0..7
    ChannelButton,
    LevelEdit,
    LevelSlider,
    MuteButton,
    PhaseButton,
    LinkButton,
    DelayUnitButton,
    DelayCaption,
    DelayEdit,
};
inline constexpr int kStripKindCount = 10;

int StripPitch(int modelClass, int bin);
// Any index is placed: channels the class lacks continue the pitch (off the window, hidden).
CRect StripRect(StripKind kind, int modelClass, int dpi, int index);
// The marker line under a channel's select button: x, y, width and one pixel high. Refused (nullopt)
// for a class outside 0..4 or a channel the class does not have.
std::optional<CRect> ChannelMarkerRect(int modelClass, int dpi, int channel);
// The band the background paints under the marker lines of a channel, in the colour the eraser pen
// uses: it covers the line's y at every density of the bin.
CRect MarkerBandRect(int modelClass, int bin, int channel);

// Routing matrix: the input columns (InputSourceBit j) of a class in slot order, top to bottom.
std::span<const int> RouteSlotColumns(int modelClass);
int RouteSlotOfColumn(int modelClass, int column); // -1 when the class lacks the input
// The cell of an output in a slot; in classes 0..3 its label stands to the right. In class 4 the
// labels form one legend column left of the first strip (output ignored), its x by language.
CRect RouteCellRect(int modelClass, int dpi, int output, int slot);
CRect RouteLabelRect(int modelClass, int dpi, int output, int slot, bool chinese);

// The column of curve-overlay buttons beside the response view.
CRect CurveButtonRect(int modelClass, int dpi, int channel);

// The right-hand launcher buttons: preset manager, input volume, delay calculator, subwoofer setup and
// delay group. The two-column arrangement holds after firmware 201006 and always in classes 2 and 4;
// otherwise the first three stack at full width and the last two keep their two-column place.
struct PlacedControl {
    UINT id;
    CRect rect;
};
inline constexpr int kSideButtonCount = 5;
bool SideButtonsInTwoColumns(int modelClass, int firmwareDate);
std::array<PlacedControl, kSideButtonCount> SideButtonRects(int modelClass, int firmwareDate, int dpi);

// Title-band and crossover captions. `resize` false: only moved (and raised), keeping their size.
struct PanelLabelPlace {
    UINT id;
    CRect rect;
    bool resize;
};
inline constexpr int kPanelLabelCount = 10;
std::array<PanelLabelPlace, kPanelLabelCount> PanelLabelRects(int dpi, bool chinese);

// Title band height of the bin (the caption buttons' height): the background's darker top.
int TitleBandHeight(int bin);

// Bridge pairs: shown when both channels exist; enabled for family-1 devices in the bridgeable set.
bool BridgePairShown(int modelClass, int pair);
bool BridgePairBridgeable(int modelClass, int pair, int modelPlus);

// The input source a class can show, and the source combo's index for it (-1: none).
struct SourceChoice {
    int source;
    int comboIndex;
};
SourceChoice ClampSourceForModel(int modelClass, int source);

// Model name of label 1736 (UTF-8).
const char* ModelLabelText(int modelClass, int modelFamily, int modelPlus);
