#pragma once
// Named image ids of the secondary dialogs' skin (rows in dialogs_skin.cpp): the close button of the
// title band, the two text-button families, the preset manager's action buttons and the preset slots.

#include "framework/skin.h"
#include "resources/skin/mainwindow_skin_ids.h"

// Close button of a title-band dialog: grey cross on white, white cross on red while pressed.
inline constexpr SkinButtonImages kFrameCloseImages{{741, 742, 743, 744, 745}, {274, 387, 388, 609, 389}};
// The filter setup dialog's close button: the main window's dark cross, sized to the square bitmaps.
inline constexpr SkinButtonImages kFilterCloseImages = kCloseButtonImages;
inline constexpr SkinBinFamily kFilterCloseSquare = kMinimizeButtonImages.pressed;
// Text buttons: family A at every density, family B likewise (934 marks a selected one).
inline constexpr SkinButtonImages kTextButtonAImages{{279, 279, 279, 279, 279}, {278, 278, 278, 278, 278}};
inline constexpr SkinButtonImages kTextButtonBImages{{936, 936, 936, 936, 936}, {935, 935, 935, 935, 935}};
inline constexpr UINT kTextButtonBSelected = 934;
// The preset manager's seven action buttons: normal, and pressed or disabled.
inline constexpr SkinButtonImages kPresetManagerButtonImages{{279, 770, 793, 800, 810},
                                                             {278, 769, 792, 799, 809}};
// The delete dialog's slot buttons: not chosen, chosen (the chooser's model dots).
inline constexpr SkinButtonImages kPresetSlotImages = kModelDotImages;
