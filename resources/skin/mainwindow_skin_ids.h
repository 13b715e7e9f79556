#pragma once
// Named image ids of the main window's skin, used by its rows in mainwindow_skin.cpp: the owner-drawn
// buttons' bitmaps by state and density bin, and the application icon.

#include "framework/skin.h"

inline constexpr UINT IDI_APP_ICON = 128; // an icon id

// Close: the main window's and the chooser's (its Cancel); the layout sizes it from the pressed bitmap.
inline constexpr SkinButtonImages kCloseButtonImages{{275, 390, 391, 610, 392}, {274, 387, 388, 609, 389}};
inline constexpr SkinButtonImages kMinimizeButtonImages{{277, 402, 403, 614, 404}, {276, 399, 400, 613, 401}};
inline constexpr SkinButtonImages kSetupButtonImages{{286, 408, 409, 616, 410}, {285, 405, 406, 615, 407}};
// The chooser's model buttons (pressed: the selected one) and its Enter button.
inline constexpr SkinButtonImages kModelDotImages{{284, 423, 424, 608, 425}, {283, 420, 421, 607, 422}};
inline constexpr SkinButtonImages kEnterButtonImages{{586, 587, 588, 589, 590}, {736, 737, 738, 739, 740}};
