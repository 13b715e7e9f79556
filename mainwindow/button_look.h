#pragma once
// The look of each owner-drawn button of the main window: which bitmap, text, colour, font height and
// alignment it shows, chosen from its control id, its item state, the setup store, the density and
// the language. Pure: the store is passed in as a LookState; OnDrawItem paints what this chooses.
//
//   const ButtonLook look = ChooseButtonLook(id, dis->itemState, CurrentLookState(mask, peq), g_dpiX,
//   g_langId);

#include <cstdint>
#include <string>

#include <QString>

#include "framework/win_types.h"
#include "model/dsp_model.h"

enum class ButtonKind {
    None, // no owner-drawn kind of the main window (the combo boxes): nothing drawn here
    RouteCell,
    BandBypass,
    ChannelSelect,
    Phase,
    Mute,
    MasterMute,
    DelayUnit,
    Link,
    Bridge,
    Curve,
    TextButton,
    HiMix,
    WindowButton,
    HiddenCommand,
};

// The kind of a control id and what it indexes: the channel (output row), band or pair; for a
// routing cell also the input column.
struct ButtonKindOf {
    ButtonKind kind = ButtonKind::None;
    int index = 0;
    int column = 0;
};
ButtonKindOf ClassifyButton(int id);

// What the looks read of the store. Arrays point at 16 channels (linkPair: 8 pairs, delayGroup: 16
// groups), eqGain at 16 x 31 raw gains.
struct LookState {
    const uint32_t* routeMask = nullptr;
    const int (*eqGain)[kBandCount] = nullptr;
    int curChannel = 0;
    const int* linkPair = nullptr;
    const int* linkGroups = nullptr;
    int phaseBits = 0;
    int muteBits = 0;
    int delayUnit = 0;
    const uint16_t* delayGroup = nullptr;
    int inputSource = 1;
    int hiMixOn = 0;
    int modelClass = 0;
    int firmwareDate = 0;
    int subwooferMask = 0;
    const std::string* channelName = nullptr; // display names, UTF-8
    int overlayMask = 0;                      // the response view's overlaid channels
    int parametricEq = 1;
};
// The live store, with the response view's overlay mask and the dialog's parametric flag.
LookState CurrentLookState(int overlayMask, int parametricEq);

enum class TextAlign {
    Center,
    CenterUnlessWide, // left-aligned when the text is as wide as the button or wider
};

struct ButtonLook {
    ButtonKind kind = ButtonKind::None;
    UINT bitmap = 0; // 0: no bitmap
    bool hasText = false;
    UINT textId = 0; // string id of the text; 0 for a channel's display name
    QString text;
    COLORREF color = 0;
    int fontHeight = 0; // positive: cell height in pixels
    TextAlign align = TextAlign::Center;
    bool operator==(const ButtonLook&) const = default;
};

// dpi is g_dpiX (bins and ScaleForDpi follow it); langId picks the texts and the German heights.
ButtonLook ChooseButtonLook(int id, UINT itemState, const LookState& state, int dpi, WORD langId);

// The first link group (0..15) whose mask shares a bit with channelBit, or -1.
int LinkGroupOf(const int* linkGroups, int channelBit);
// Whether channel n's select button is marked for the current channel.
bool IsChannelMarked(const LookState& state, int n);
