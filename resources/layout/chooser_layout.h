#pragma once
// The model chooser's geometry per density bin (96, 120, 144, 168, 192), in pixels of its client area.
// Given, every number: the window takes its background picture's size, and the model buttons, their
// labels and the Enter button stand where these say.

#include <array>

#include "framework/skin.h"
#include "framework/win_types.h"
#include "resources/templates/dialog_logo_ids.h"

struct ChooserBin {
    UINT backBitmap;
    int fontHeight;                      // labels and the Enter text
    int labelGap;                        // a label's left beyond its button's right
    int labelLift;                       // a label's top above its button's top
    CPoint modelCorner[kLogoModelCount]; // in the order of the model choices
    CPoint enterCorner;
};
inline constexpr std::array<ChooserBin, kDpiBinCount> kChooserBins{{
    {558,
     12,
     6,
     1,
     {{90, 233}, {234, 233}, {222, 257}, {153, 233}, {90, 257}, {158, 257}, {87, 281}},
     {431, 226}},
    {562,
     14,
     6,
     1,
     {{114, 290}, {294, 290}, {280, 320}, {193, 290}, {114, 320}, {200, 320}, {110, 350}},
     {538, 282}},
    {563,
     18,
     6,
     1,
     {{136, 348}, {353, 348}, {335, 385}, {232, 348}, {136, 385}, {240, 385}, {132, 422}},
     {655, 339}},
    {597,
     22,
     7,
     3,
     {{158, 405}, {410, 405}, {390, 448}, {266, 405}, {158, 448}, {279, 448}, {153, 491}},
     {750, 395}},
    {564,
     26,
     9,
     3,
     {{181, 464}, {469, 464}, {440, 512}, {306, 464}, {181, 512}, {318, 512}, {174, 560}},
     {864, 452}},
}};
