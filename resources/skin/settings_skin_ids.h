#pragma once
// Named image ids of the setting dialogs (rows in settings_skin.cpp).

#include "framework/skin.h"
#include "resources/skin/dialogs_skin_ids.h"
#include "resources/skin/mainwindow_skin_ids.h"

// The options dialog's action buttons and DC switch: normal, pressed.
inline constexpr SkinButtonImages kOptionButtonImages{{916, 916, 916, 916, 916}, {915, 915, 915, 915, 915}};
// The power-save switch: off, on.
inline constexpr SkinButtonImages kStandbySwitchImages{{945, 946, 947, 948, 949}, {950, 951, 952, 954, 953}};
// The delay groups' DELETE squares and group rows: normal, pressed (or current, for a row).
inline constexpr SkinButtonImages kGroupDeleteImages{{938, 938, 938, 938, 938}, {937, 937, 937, 937, 937}};
inline constexpr SkinButtonImages kGroupRowImages{{940, 940, 940, 940, 940}, {939, 939, 939, 939, 939}};
// The EQ reset dialog's option marks: not chosen, chosen (the model chooser's dots).
inline constexpr SkinButtonImages kResetEqMarkImages = kModelDotImages;
// A channel button of the subwoofer and delay-group dialogs (family B): grey, orange when chosen.
inline constexpr SkinButtonImages kChannelChoiceImages{kTextButtonBImages.normal,
                                                       {kTextButtonBSelected, kTextButtonBSelected,
                                                        kTextButtonBSelected, kTextButtonBSelected,
                                                        kTextButtonBSelected}};
// A channel held by another delay group: near-black.
inline constexpr SkinButtonImages kChannelHeldImages{kTextButtonBImages.pressed, kTextButtonBImages.pressed};
