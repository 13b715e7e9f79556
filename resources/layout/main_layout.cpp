/*
 * Turns the main-window layout tables into client-pixel rectangles and per-class choices. Most
 * functions first map the model class through Cls, then pick a density bin, either passed in or
 * from DpiBin(dpi). Positions are read from that bin's table column, while heights written as
 * 96-dpi values are scaled to the actual density by Scale. ChannelButtonX is shared by StripRect,
 * ChannelMarkerRect and MarkerBandRect, so buttons, marker lines and painted bands use the same x.
 * Nothing is stored between calls.
 */
#include "resources/layout/main_layout.h"

#include <algorithm>

#include "framework/dpi.h"
#include "model/device_info.h"
#include "resources/layout/main_layout_tables.h"
#include "resources/templates/main_dialog_ids.h"

using namespace main_layout;

namespace {

// Out-of-range classes take class 2's rows (the 12-channel window, as ChannelCountForModel counts them).
int Cls(int modelClass) {
    return modelClass >= 0 && modelClass < kModelClassCount ? modelClass : 2;
}

// Multiplies in 64 bits before dividing so a large value times dpi cannot overflow int; the result
// truncates, e.g. 24 at 110 dpi gives 2640 / 96 = 27.
int Scale(int value, int dpi) {
    return static_cast<int>(static_cast<long long>(value) * dpi / 96);
}

CRect At(int x, int y, int w, int h) {
    return {x, y, x + w, y + h};
}

// Step tables give x0 + channel * step, e.g. class 0 at bin 0, channel 2: 51 + 428 = 479. A list
// must hold at least ChannelCountForModel(cls) entries.
int ChannelButtonX(int cls, int bin, int channel) {
    const ChannelX& cx = kChannelButtonX[cls][bin];
    if (!cx.list)
        return cx.x0 + channel * cx.step;
    const int n = ChannelCountForModel(cls);
    if (channel < n)
        return cx.list[channel];
    // Channels the class lacks continue the pitch from its last one (they stay hidden).
    return cx.list[n - 1] + (channel - n + 1) * kStripPitch[cls][bin];
}

} // namespace

// The bin is clamped to 0..4, so an out-of-range bin reads the nearest column.
BackgroundSlot BackgroundBitmap(int modelClass, int bin) {
    return kBackground[Cls(modelClass)][std::clamp(bin, 0, kDpiBinCount - 1)];
}

CSize MainWindowSize(int modelClass, int bin) {
    const int cls = Cls(modelClass);
    // Classes 0..3 reuse the bin-96 image at bin 192, so their window size is the fixed stretched
    // size rather than the image's; class 4 has its own bin-192 image.
    if (cls != 4 && bin >= kDpiBinCount - 1)
        return kStretchedWindow;
    const BackgroundSlot slot = BackgroundBitmap(cls, bin);
    return {slot.width, slot.height};
}

int StripPitch(int modelClass, int bin) {
    return kStripPitch[Cls(modelClass)][std::clamp(bin, 0, kDpiBinCount - 1)];
}

CRect StripRect(StripKind kind, int modelClass, int dpi, int index) {
    const int cls = Cls(modelClass);
    const int bin = DpiBin(dpi);
    const int pitch = kStripPitch[cls][bin];
    if (kind == StripKind::ChannelButton)
        return At(ChannelButtonX(cls, bin, index), kChannelButtonY[bin], kChannelButtonWidth[cls][bin],
                  Scale(kChannelButtonHeight, dpi));
    // Maps a kind to its row in kStripOrigin: the bridge is row 0, LevelEdit row 1, and DelayEdit
    // row 8. ChannelButton never reaches here because it returned above.
    const int row = kind == StripKind::Bridge ? 0 : static_cast<int>(kind) - 1;
    const XY origin = kStripOrigin[row][cls][bin];
    // Default size is an edit's: kEditWidth wide and Scale(16) high. The switch below overrides
    // only what differs for each kind.
    const int edit = Scale(16, dpi);
    int w = kEditWidth[bin];
    int h = edit;
    switch (kind) {
    case StripKind::Bridge:
        // The index is a pair, so x advances two strip pitches, e.g. class 0 at bin 0, pair 1: 129
        // + 2 * 214 = 557.
        return At(origin.x + index * 2 * pitch, origin.y, kBridgeWidth[cls][bin], kBridgeHeight[bin]);
    case StripKind::LevelSlider:
        h = kSliderHeight[bin];
        break;
    case StripKind::MuteButton:
        w = kMuteWidth[bin];
        break;
    case StripKind::PhaseButton:
        w = kPhaseWidth[bin];
        break;
    case StripKind::DelayUnitButton:
        w = kDelayUnitWidth[bin];
        h = Scale(12, dpi);
        break;
    case StripKind::DelayCaption:
        w = kDelayCaptionWidth[bin];
        h = Scale(12, dpi);
        break;
    default: // level edit, link button, delay edit
        break;
    }
    // Example: LevelEdit, class 0, 96 dpi, index 2 gives x 137 + 2 * 214 = 565, y 509, size 50 x
    // 16.
    return At(origin.x + index * pitch, origin.y, w, h);
}

std::optional<CRect> ChannelMarkerRect(int modelClass, int dpi, int channel) {
    // Unlike the other functions, this one refuses a bad class instead of mapping it to class 2,
    // and checks the channel against the class's count.
    if (modelClass < 0 || modelClass >= kModelClassCount || channel < 0 ||
        channel >= ChannelCountForModel(modelClass))
        return std::nullopt;
    const int bin = DpiBin(dpi);
    const int y = kChannelButtonY[bin] + Scale(kChannelButtonHeight, dpi);
    return At(ChannelButtonX(modelClass, bin, channel), y, kChannelButtonWidth[modelClass][bin], 1);
}

CRect MarkerBandRect(int modelClass, int bin, int channel) {
    const int cls = Cls(modelClass);
    // From the line at the bin's nominal density to the one at the top of the bin; at bin 96 of classes
    // 0..3 also the lines of bin 192, whose window shows this image stretched (up to 240 dpi).
    static constexpr int kTop[kDpiBinCount] = {109, 131, 157, 187, 240};
    const int top = kChannelButtonY[bin] + Scale(kChannelButtonHeight, kDpiBinNominal[bin]);
    // Example at bin 0: bottom = 473 + 24 * 109 / 96 = 473 + 27 = 500.
    int bottom = kChannelButtonY[bin] + Scale(kChannelButtonHeight, kTop[bin]);
    if (bin == 0 && cls != 4) {
        const CSize stretched = kStretchedWindow;
        const int line192 = kChannelButtonY[4] + Scale(kChannelButtonHeight, kTop[4]);
        // The bin-192 line is 981 + 60 = 1041; mapped into the 725-high image under the 1501-high
        // window, 1041 * 725 / 1501 = 502, plus 1 gives 503, which exceeds 500.
        bottom = std::max(bottom, line192 * kBackground[cls][0].height / stretched.cy + 1);
    }
    const int x = ChannelButtonX(cls, bin, channel);
    // Stretched to bin 192, the image's columns land within a pixel of the lines there.
    const int margin = bin == 0 && cls != 4 ? 1 : 0;
    // One is added to bottom because a CRect's bottom edge is exclusive.
    return {x - margin, top, x + kChannelButtonWidth[cls][bin] + margin, bottom + 1};
}

std::span<const int> RouteSlotColumns(int modelClass) {
    // Class 3 and any out-of-range class fall to the default and share class 2's slots.
    switch (Cls(modelClass)) {
    case 0:
        return kSlots0;
    case 1:
        return kSlots1;
    case 4:
        return kSlots4;
    default:
        return kSlots2;
    }
}

// Linear search, e.g. class 0, column 6 gives slot 4.
int RouteSlotOfColumn(int modelClass, int column) {
    const std::span<const int> slots = RouteSlotColumns(modelClass);
    const auto it = std::find(slots.begin(), slots.end(), column);
    return it == slots.end() ? -1 : static_cast<int>(it - slots.begin());
}

CRect RouteCellRect(int modelClass, int dpi, int output, int slot) {
    const int cls = Cls(modelClass);
    const int bin = DpiBin(dpi);
    const RouteOrigin o = kRouteOrigin[cls][bin];
    // Capping at step - 1 keeps a gap between slots, e.g. class 4 at 240 dpi: Scale(12) = 30 is
    // capped to 26.
    const int side = std::min(Scale(kRouteCellSide, dpi), o.step - 1);
    return At(o.cx1 + output * kStripPitch[cls][bin], o.cy1 + slot * o.step, side, side);
}

CRect RouteLabelRect(int modelClass, int dpi, int output, int slot, bool chinese) {
    const int cls = Cls(modelClass);
    const int bin = DpiBin(dpi);
    const CRect cell = RouteCellRect(cls, dpi, output, slot);
    const int h = Scale(kRouteLabelHeight, dpi);
    // Class 4's legend ignores output; only the slot's cell top is used.
    if (cls == 4)
        return At(kLegendX[chinese ? 1 : 0][bin], cell.top + kRouteLabelDy, Scale(36, dpi), h);
    return At(cell.left + kRouteLabelDx[cls][bin], cell.top + kRouteLabelDy,
              Scale(kRouteLabelWidth[cls], dpi), h);
}

CRect CurveButtonRect(int modelClass, int dpi, int channel) {
    const int cls = Cls(modelClass);
    const int bin = DpiBin(dpi);
    // Class 4 uses the second row of tops; each channel moves down one class pitch, e.g. class 0
    // at 96 dpi, channel 1: 57 + 35 = 92.
    const int top = kCurveTop[cls == 4 ? 1 : 0][bin];
    return At(kCurveX[bin], top + channel * kCurvePitch[cls][bin], kCurveSize[bin].cx, kCurveSize[bin].cy);
}

bool SideButtonsInTwoColumns(int modelClass, int firmwareDate) {
    return firmwareDate > 201006 || modelClass == 2 || modelClass == 4;
}

std::array<PlacedControl, kSideButtonCount> SideButtonRects(int modelClass, int firmwareDate, int dpi) {
    const int bin = DpiBin(dpi);
    const int x = kSideX[bin];
    // A negative entry means a scaled height, e.g. bin 2 at 144 dpi: Scale(24) = 36.
    const int h = kSideHeight[bin] > 0 ? kSideHeight[bin] : Scale(-kSideHeight[bin], dpi);
    const int full = kSideFullWidth[bin];
    const int half = kSideHalfWidth[bin];
    const int x2 = x + half + kSideGap[bin];
    auto row = [&](int r) { return kSideRowY[r][bin]; };
    std::array<PlacedControl, kSideButtonCount> out = {{
        {IDC_PRESET_MANAGER, At(x, row(0), full, h)},
        {IDC_INPUT_VOLUME, At(x, row(1), half, h)},
        {IDC_DELAY_CALC, At(x, row(2), half, h)},
        {IDC_SUB_SETUP, At(x2, row(1), half, h)},
        {IDC_DELAY_GROUP, At(x2, row(2), half, h)},
    }};
    // The first three slots are refilled with input volume on row 0 and preset manager on row 1,
    // so ids change slot; callers must read each entry's id, not its position.
    if (!SideButtonsInTwoColumns(modelClass, firmwareDate)) {
        out[0] = {IDC_INPUT_VOLUME, At(x, row(0), full, h)};
        out[1] = {IDC_PRESET_MANAGER, At(x, row(1), full, h)};
        out[2] = {IDC_DELAY_CALC, At(x, row(2), full, h)};
    }
    return out;
}

std::array<PanelLabelPlace, kPanelLabelCount> PanelLabelRects(int dpi, bool chinese) {
    const int bin = DpiBin(dpi);
    const CSize xo = kXoCaptionSize[bin];
    const UINT xoIds[5] = {IDC_HIGHPASS_CAPTION, IDC_LOWPASS_CAPTION, IDC_TYPE_CAPTION, IDC_XO_FREQ_CAPTION,
                           IDC_OCT_CAPTION};
    std::array<PanelLabelPlace, kPanelLabelCount> out{};
    for (int i = 0; i < 5; ++i) {
        // Entries 0 and 1, the two filter headings, take the larger heading size.
        const CSize size = i < 2 ? kXoHeadingSize[bin] : xo;
        out[i] = {xoIds[i], At(kXoCaption[i][bin].x, kXoCaption[i][bin].y, size.cx, size.cy), true};
    }
    const int y = kTitleY[bin];
    out[5] = {IDC_MODEL_NAME, At(kModelLabelX[bin], y, kModelLabelWidth[bin], kTitleLabelHeight), true};
    out[6] = {IDC_SOURCE_CAPTION, At(kSourceCaptionX[bin], y, kSourceCaptionWidth[bin], kTitleLabelHeight),
              true};
    // Zero sizes go with resize false: the caller only moves these, keeping their own size.
    out[7] = {IDC_LINK_STATUS, At(kLinkStatusX[bin], y, 0, 0), false};
    out[8] = {IDC_CUR_MODE_TEXT, At(kCurPresetX[bin], y, 0, 0), false};
    out[9] = {IDC_HI_MIX_CAPTION, At(kHiMixCaptionX[chinese ? 1 : 0][bin], y, 0, 0), false};
    return out;
}

int TitleBandHeight(int bin) {
    return kTitleBandHeight[std::clamp(bin, 0, kDpiBinCount - 1)];
}

bool BridgePairShown(int modelClass, int pair) {
    // Pair p needs its second channel, index 2p + 1, e.g. 12 channels: pair 5 (11) is shown, pair
    // 6 (13) is not.
    return pair >= 0 && 2 * pair + 1 < ChannelCountForModel(Cls(modelClass));
}

bool BridgePairBridgeable(int modelClass, int pair, int modelPlus) {
    if (pair < 0 || pair >= kPairCount)
        return false;
    const int cls = Cls(modelClass);
    unsigned mask = kBridgeableMask[cls];
    // In class 1 the "+" variant clears bit 2, turning mask 0x07 into 0x03.
    if (cls == 1 && modelPlus == 1)
        mask &= ~(1u << 2);
    return (mask >> pair) & 1u;
}

SourceChoice ClampSourceForModel(int modelClass, int source) {
    const int cls = Cls(modelClass);
    // Sources outside 0..8 or without their allowed bit fall back to 1, e.g. class 0, source 5
    // gives 1 and combo index 0; class 2, source 7 is allowed and gives combo index 4.
    if (source < 0 || source > 8 || !((kSourceAllowed[cls] >> source) & 1u))
        source = 1;
    return {source, kSourceCombo[cls][source]};
}

const char* ModelLabelText(int modelClass, int modelFamily, int modelPlus) {
    const int cls = Cls(modelClass);
    if (cls == 1 && modelPlus == 1)
        return kModelNamePlus;
    // Only modelFamily 1 selects the second name; any other value selects the first.
    return kModelName[cls][modelFamily == 1 ? 1 : 0];
}
