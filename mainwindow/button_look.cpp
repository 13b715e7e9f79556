/*
 * Chooses how each owner-drawn button of the main window looks, without painting anything. A table
 * built once maps each control id to a button kind and the channel, band, pair or column it stands
 * for. ChooseButtonLook then switches on that kind and picks the bitmap, text, colour, font height
 * and alignment. It reads a LookState snapshot of the store, the item state, the density bin from
 * DpiBin and the language. Button texts are loaded once per id and language and kept for the life
 * of the process, so a repaint only copies a string.
 */
#include "mainwindow/button_look.h"

#include <array>
#include <unordered_map>

#include "framework/dpi.h"
#include "framework/skin_palette.h"
#include "framework/string_table.h"
#include "model/device_info.h"
#include "resources/skin/button_skin_ids.h"
#include "resources/strings/painting_string_ids.h"
#include "resources/strings/sync_string_ids.h"
#include "resources/templates/main_dialog_ids.h"

namespace {

// Compared with s.firmwareDate: at or above this value a subwoofer channel's name is drawn in its
// own colour.
constexpr int kSubwooferRedFrom = 201007;
// At or above this firmware value, the launcher text buttons use kTextButtonNew instead of
// kTextButtonOld.
constexpr int kNewLauncherFrom = 201007;

// Font heights by bin.
constexpr int kSmallHeight[kDpiBinCount] = {10, 12, 14, 16, 18};
// Each table is indexed by the bin that DpiBin gives, from 0 to kDpiBinCount-1.
constexpr int kBridgeHeight[kDpiBinCount] = {12, 14, 16, 18, 20};
constexpr int kCurveHeight[kDpiBinCount] = {10, 12, 16, 16, 18};
constexpr int kTextHeight[kDpiBinCount] = {12, 14, 16, 18, 20};
// The German heights are smaller in the low bins, for example 10 instead of 12 in bin 0, and the
// same from bin 3 up.
constexpr int kTextHeightGerman[kDpiBinCount] = {10, 12, 16, 18, 20};

// Ids at or above this bound, and negative ids, always classify as ButtonKind::None.
constexpr int kMaxId = 2100;

struct KindTable {
    std::array<ButtonKindOf, kMaxId> entries{};
    // The first kind set for an id wins and later calls for it are ignored, so the order of calls
    // in Kinds() decides which kind a shared id gets. Ids outside 0..kMaxId-1 are dropped.
    void Set(int id, ButtonKind kind, int index = 0, int column = 0) {
        if (id >= 0 && id < kMaxId && entries[id].kind == ButtonKind::None)
            entries[id] = {kind, index, column};
    }
};

const KindTable& Kinds() {
    // The table is built by this lambda on the first call only, through a function-local static,
    // and is read-only after that.
    static const KindTable table = [] {
        KindTable t;
        // Routing cells are registered first, so they take priority over any later kind that names
        // the same id.
        for (int r = 0; r < kChannelCount; ++r)
            for (int j = 0; j < kMixColumnCount; ++j)
                t.Set(kRouteButtonId[r][j], ButtonKind::RouteCell, r, j);
        for (int b = 0; b < kBandCount; ++b)
            t.Set(kBandBypassFirstId + b, ButtonKind::BandBypass, b);
        for (int c = 0; c < kChannelCount; ++c) {
            t.Set(kChannelButtonId[c], ButtonKind::ChannelSelect, c);
            t.Set(kPhaseButtonId[c], ButtonKind::Phase, c);
            t.Set(kMuteButtonId[c], ButtonKind::Mute, c);
            t.Set(kDelayUnitButtonId[c], ButtonKind::DelayUnit, c);
            t.Set(kLinkButtonId[c], ButtonKind::Link, c);
            t.Set(kCurveButtonId[c], ButtonKind::Curve, c);
        }
        t.Set(IDC_MASTER_MUTE, ButtonKind::MasterMute);
        for (int p = 0; p < kPairCount; ++p)
            t.Set(kBridgeButtonId[p], ButtonKind::Bridge, p);
        for (int id : {1234, 1235, 1244, 1408, 1409, 1410, 1411, 2079, 2080})
            t.Set(id, ButtonKind::TextButton);
        t.Set(IDC_HI_MIX, ButtonKind::HiMix);
        for (int id : {1267, 1268, 1466})
            t.Set(id, ButtonKind::WindowButton);
        for (int id : {1236, 1269, 1270, 1271, 1272, 1273, 1274})
            t.Set(id, ButtonKind::HiddenCommand);
        return t;
    }();
    return table;
}

// Integer arithmetic that truncates: 16 at 120 dpi gives 20, and 16 at 144 dpi gives 24.
int Scale(int v, int dpi) {
    return v * dpi / 96;
}

// Returns the lowest group whose mask has the channel's bit set, or kDelayGroupCount when no group
// has it. Example: with groups[1] = 0x0006 and channel 2, the result is 1 unless group 0 also has
// bit 2.
int FirstDelayGroup(const uint16_t* groups, int channel) {
    for (int g = 0; g < kDelayGroupCount; ++g) {
        if (groups[g] != 0 && (groups[g] >> channel) & 1)
            return g;
    }
    return kDelayGroupCount;
}

// Stops at the first band of any channel that is not at kEqGainFlat. The reset-gain button uses
// this to choose its text.
bool AnyBandNotFlat(const int (*eqGain)[kBandCount]) {
    for (int c = 0; c < kChannelCount; ++c)
        for (int b = 0; b < kBandCount; ++b)
            if (eqGain[c][b] != kEqGainFlat)
                return true;
    return false;
}

// An out-of-range class falls back to class 2. Marked channels 12 and above always use family 4.
// Classes 0 and 1 use family 2 for a channel at or beyond ChannelCountForModel(cls). Every other
// case uses the class's own family.
const SkinBinFamily& ChannelFamily(const LookState& s, int n, bool marked) {
    int cls = s.modelClass;
    if (cls < 0 || cls >= kModelClassCount)
        cls = 2;
    if (!marked)
        return kChannelUnmarked[cls];
    if (n >= 12)
        return kChannelMarked[4];
    if ((cls == 0 || cls == 1) && n >= ChannelCountForModel(cls))
        return kChannelMarked[2];
    return kChannelMarked[cls];
}

// The buttons' texts by id and language, made once: a paint only copies a shared string.
const QString& ButtonText(UINT textId, WORD langId) {
    static std::unordered_map<std::uint64_t, QString> texts; // UI thread only
    // The language goes in the upper 32 bits and the text id in the lower 32, so each language and
    // id pair has its own key.
    const std::uint64_t key = (std::uint64_t(langId) << 32) | textId;
    auto it = texts.find(key);
    if (it == texts.end())
        it = texts.emplace(key, LoadStringLang(textId, langId)).first;
    // The returned reference stays valid: entries are never erased, and rehashing an unordered_map
    // does not move its elements.
    return it->second;
}

// Fills every text field of the look; the alignment keeps its default of Center.
void SetText(ButtonLook& look, UINT textId, WORD langId, COLORREF color, int height) {
    look.hasText = true;
    look.textId = textId;
    look.text = ButtonText(textId, langId);
    look.color = color;
    look.fontHeight = height;
}

} // namespace

// Out-of-range ids give a value-initialised ButtonKindOf: kind None, index 0, column 0.
ButtonKindOf ClassifyButton(int id) {
    if (id < 0 || id >= kMaxId)
        return {};
    return Kinds().entries[id];
}

// The pointer members refer to the store's own arrays rather than to copies, so a look is chosen
// from whatever those arrays hold when it is read.
LookState CurrentLookState(int overlayMask, int parametricEq) {
    LookState s;
    s.routeMask = g_routeMask;
    s.eqGain = g_eqGain;
    s.curChannel = g_curChannel;
    s.linkPair = g_linkPair;
    s.linkGroups = g_linkGroups;
    s.phaseBits = g_phaseBits;
    s.muteBits = g_muteBits;
    s.delayUnit = g_delayUnit;
    s.delayGroup = g_delayGroup;
    s.inputSource = g_inputSource;
    s.hiMixOn = g_hiMixOn;
    s.modelClass = g_modelClass;
    s.firmwareDate = g_firmwareDate;
    s.subwooferMask = g_subwooferMask;
    s.channelName = g_channelName;
    s.overlayMask = overlayMask;
    s.parametricEq = parametricEq;
    return s;
}

// channelBit is a mask such as 1 << 3. Groups are scanned from 0 to kChannelCount-1, and the first
// one that overlaps it is returned.
int LinkGroupOf(const int* linkGroups, int channelBit) {
    for (int g = 0; g < kChannelCount; ++g) {
        if (linkGroups[g] & channelBit)
            return g;
    }
    return -1;
}

bool IsChannelMarked(const LookState& s, int n) {
    const int cur = s.curChannel;
    if (n == cur)
        return true;
    // n ^ 1 flips the lowest bit, so channels 4 and 5 are partners in pair 2. The partner is
    // marked only while linkPair[n / 2] is non-zero.
    if ((n ^ 1) == cur && s.linkPair[n / 2] != 0)
        return true;
    // A link group marks n only if it holds both n and the current channel.
    const int both = (1 << n) | (1 << cur);
    for (int g = 0; g < kChannelCount; ++g) {
        if ((s.linkGroups[g] & both) == both)
            return true;
    }
    return false;
}

ButtonLook ChooseButtonLook(int id, UINT itemState, const LookState& s, int dpi, WORD langId) {
    const ButtonKindOf k = ClassifyButton(id);
    ButtonLook look;
    look.kind = k.kind;
    const int bin = DpiBin(dpi);
    // Only text buttons, window buttons and hidden commands use the pressed state.
    const bool pressed = (itemState & ODS_SELECTED) != 0;
    const int n = k.index;
    switch (k.kind) {
    case ButtonKind::None:
        break;
    case ButtonKind::RouteCell:
        // Bit k.column of the row's mask: with routeMask[2] = 0b101, columns 0 and 2 of row 2 are
        // lit.
        look.bitmap = ((s.routeMask[n] >> k.column) & 1 ? kRouteCellLit : kRouteCellUnlit)[bin];
        break;
    case ButtonKind::BandBypass:
        // Shows band n of the current channel only, not of the channel the button belongs to.
        look.bitmap = (s.eqGain[s.curChannel][n] == kEqGainFlat ? kBandBypassFlat : kBandBypassGain)[bin];
        break;
    case ButtonKind::ChannelSelect: {
        look.bitmap = ChannelFamily(s, n, IsChannelMarked(s, n))[bin];
        COLORREF color = kSkinTextDim;
        // The subwoofer colour takes priority over the bright colour that marks the current
        // channel.
        if (s.firmwareDate >= kSubwooferRedFrom && (s.subwooferMask >> n) & 1)
            color = kSkinSubwooferName;
        else if (n == s.curChannel)
            color = kSkinTextBright;
        look.hasText = true;
        // The text is the channel's display name, so textId stays 0. The height of 16 is scaled,
        // giving 24 at 144 dpi.
        look.text = QString::fromStdString(s.channelName[n]);
        look.color = color;
        look.fontHeight = Scale(16, dpi);
        look.align = TextAlign::CenterUnlessWide;
        break;
    }
    case ButtonKind::Phase: {
        const bool inverted = (s.phaseBits >> n) & 1;
        look.bitmap = (inverted ? kPhase180 : kPhase0)[bin];
        SetText(look, inverted ? IDS_PHASE_180 : IDS_PHASE_0, langId, inverted ? kSkinGreen : kSkinTextLight,
                kSmallHeight[bin]);
        break;
    }
    case ButtonKind::Mute:
        look.bitmap = (s.muteBits & MuteBitForChannel(n) ? kMuteOn : kMuteOff)[bin];
        break;
    case ButtonKind::MasterMute:
        look.bitmap = (s.muteBits & kMasterMuteBit ? kMasterMuteOn : kMasterMuteOff)[bin];
        break;
    case ButtonKind::DelayUnit: {
        look.bitmap = kDelayUnit[bin];
        // A delayUnit of 0 means ms and 2 means inches; any other value shows cm.
        const UINT text = s.delayUnit == 0 ? IDS_UNIT_MS : s.delayUnit == 2 ? IDS_UNIT_IN : IDS_UNIT_CM;
        const int group = FirstDelayGroup(s.delayGroup, n);
        // The unit text takes the colour of the channel's first delay group, and the light colour
        // when it has none.
        SetText(look, text, langId, group < kDelayGroupCount ? kDelayGroupColor[group] : kSkinTextLight,
                Scale(12, dpi));
        break;
    }
    case ButtonKind::Link: {
        const int group = LinkGroupOf(s.linkGroups, 1 << n);
        look.bitmap = (group >= 0 ? kLinkGroup[group] : kLinkUngrouped)[bin];
        SetText(look, IDS_LINK, langId, group >= 0 ? kSkinWhite : kSkinTextLight, kSmallHeight[bin]);
        break;
    }
    case ButtonKind::Bridge: {
        const int cls = s.modelClass >= 0 && s.modelClass < kModelClassCount ? s.modelClass : 2;
        // A disabled bridge button gets only its disabled bitmap and no text.
        if (itemState & ODS_DISABLED) {
            look.bitmap = kBridge[cls].disabled[bin];
            break;
        }
        // Only a value of exactly 1 draws the bridge as on.
        const bool on = s.linkPair[n] == 1;
        look.bitmap = (on ? kBridge[cls].on : kBridge[cls].off)[bin];
        SetText(look, IDS_BTL, langId, on ? kSkinWhite : kSkinTextDim, kBridgeHeight[bin]);
        break;
    }
    case ButtonKind::Curve: {
        const bool shown = (s.overlayMask >> n) & 1;
        // The shown state uses a bitmap family for each channel, while the hidden state shares one
        // family.
        look.bitmap = (shown ? kCurveOn[n] : kCurveOff)[bin];
        SetText(look, kChannelNameStringIds[n], langId, shown ? kSkinTextBright : kSkinTextDim,
                kCurveHeight[bin]);
        break;
    }
    case ButtonKind::TextButton: {
        const SkinButtonImages* family = &kTextButtonEq;
        UINT text = 0;
        switch (id) {
        case IDC_RESET_GAIN:
            text = AnyBandNotFlat(s.eqGain) ? IDS_BYPASS_EQ : IDS_RESTORE_EQ;
            break;
        case IDC_EQ_MODE:
            text = s.parametricEq ? IDS_PEQ : IDS_GEQ;
            break;
        case IDC_RESET_EQ:
            text = IDS_RESET_EQ;
            break;
        case IDC_FILTER_SETUP:
            text = IDS_FILTER;
            break;
        case IDC_PRESET_MANAGER:
            family = &kTextButtonOld;
            text = IDS_PRESET;
            break;
        // Every remaining text-button id lands here; any id that is not one of the three named
        // gets the delay-group text.
        default: // the launchers whose face follows the firmware
            family = s.firmwareDate >= kNewLauncherFrom ? &kTextButtonNew : &kTextButtonOld;
            text = id == IDC_INPUT_VOLUME ? IDS_INPUT_VOL
                   : id == IDC_DELAY_CALC ? IDS_DELAY_CALC
                   : id == IDC_SUB_SETUP  ? IDS_SUB_SETUP
                                          : IDS_DELAY_GROUP;
            break;
        }
        look.bitmap = family->ForState(pressed)[bin];
        SetText(look, text, langId, pressed ? kSkinWhite : kSkinTextDim,
                (langId == kLangDe ? kTextHeightGerman : kTextHeight)[bin]);
        break;
    }
    case ButtonKind::HiMix: {
        const int src = s.inputSource;
        // Sources 1 and 7, and source 2 for class 0 only, show the unavailable bitmap whatever
        // hiMixOn holds.
        if (src == 1 || src == 7 || (s.modelClass == 0 && src == 2))
            look.bitmap = kHiMixUnavailable[bin];
        else
            look.bitmap = (s.hiMixOn == 1 ? kHiMixOn : kHiMixOff)[bin];
        break;
    }
    case ButtonKind::WindowButton: {
        // The minimize and close buttons get their own families; every other window button gets
        // the setup family.
        const SkinButtonImages& family = id == IDC_MINIMIZE ? kMinimizeButtonImages
                                         : id == IDC_CLOSE  ? kCloseButtonImages
                                                            : kSetupButtonImages;
        look.bitmap = family.ForState(pressed)[bin];
        break;
    }
    case ButtonKind::HiddenCommand:
        look.bitmap = kHiddenCommand.ForState(pressed)[bin];
        SetText(look,
                id == IDC_RESET_ALL ? IDS_CMD_RESET_ALL : IDS_CMD_SAVE_DSP + UINT(id - IDC_CMD_SAVE_DSP),
                langId, kSkinTextDim, Scale(16, dpi));
        break;
    }
    return look;
}
