#pragma once
// Sizes and places of the secondary dialogs per density bin (96, 120, 144, 168, 192), in pixels of the
// client area. Each table says whether its numbers are given (fixed sizes the dialogs must match) or
// ours. Dialogs laid out in dialog units take them from their templates (resources/templates/).

#include <array>

#include "framework/skin.h"

using DialogBinInts = std::array<int, kDpiBinCount>;

// --- The frame every skinned dialog shares -------------------------------------------------------
// Given: height of the white title band and of the close button.
inline constexpr DialogBinInts kTitleBarHeights{32, 41, 50, 56, 66};
// Given: cell height of the title font, which the delay calculator's unit label also takes.
inline constexpr DialogBinInts kTitleFontHeights{14, 16, 18, 20, 22};

// --- Owner-drawn combo boxes of the options and filter setup dialogs -------------------------------
// Given: the drop arrow's picture (PNG id) and the height of the selection field.
inline constexpr std::array<UINT, kDpiBinCount> kDialogComboArrowPng{202, 316, 351, 659, 350};
inline constexpr DialogBinInts kDialogComboSelectionHeight{18, 23, 30, 35, 40};

// --- Options dialog --------------------------------------------------------------------------------
struct DialogPixelSize {
    int cx, cy;
};
// Given: the window's fixed size.
inline constexpr std::array<DialogPixelSize, kDpiBinCount> kOptionsWindowSize{
    {{420, 250}, {490, 304}, {630, 361}, {700, 437}, {840, 475}}};
// Given: the rows. Labels at x L, y Y0 + k * P, W wide; edits at EX, EW wide (mix level at EY, power save
// at SY); the DC button at DY; combos at CX, CW x CH (language LY, auto-mute MY, voltage VY); the three
// buttons at BX + i * BP, BY, BW x BH.
struct OptionsRowLayout {
    int L, Y0, P, W, EX, EW, EY, SY, DY, CX, CW, CH, LY, MY, VY, BX, BP, BY, BW, BH;
};
inline constexpr std::array<OptionsRowLayout, kDpiBinCount> kOptionsRows{{
    {10, 57, 29, 184, 206, 75, 55, 141, 167, 201, 87, 24, 81, 109, 194, 20, 134, 205, 113, 23},
    {12, 71, 36, 213, 240, 91, 68, 176, 208, 235, 102, 22, 103, 139, 248, 25, 155, 253, 131, 28},
    {15, 83, 43, 276, 307, 120, 80, 208, 248, 302, 131, 32, 122, 164, 296, 31, 200, 300, 169, 33},
    {17, 101, 51, 304, 341, 134, 97, 250, 295, 335, 145, 41, 142, 192, 344, 34, 222, 363, 188, 40},
    {20, 110, 57, 366, 408, 163, 106, 277, 329, 402, 174, 46, 156, 212, 383, 41, 267, 398, 225, 44},
}};

// --- Delay group dialog ----------------------------------------------------------------------------
// Given: the pitch by which a model with fewer channels shortens the window (about two group rows).
inline constexpr DialogBinInts kDelayGroupPitch{52, 64, 76, 92, 100};
// Given: SAVE's place for a model with fewer channels, before it moves up by the same pitches.
struct DialogPixelPoint {
    int x, y;
};
inline constexpr std::array<DialogPixelPoint, kDpiBinCount> kDelayGroupSavePlace{
    {{330, 613}, {385, 754}, {495, 895}, {550, 1084}, {660, 1178}}};

// --- EQ reset dialog -------------------------------------------------------------------------------
// Given: cell height of the option texts.
inline constexpr DialogBinInts kResetEqTextHeights{12, 14, 16, 18, 20};
// Given: left of both marks, top of the first and of the second.
struct ResetEqMarkPlace {
    int left, topOne, topAll;
};
inline constexpr std::array<ResetEqMarkPlace, kDpiBinCount> kResetEqMarkPlace{
    {{68, 92, 141}, {79, 113, 173}, {101, 134, 205}, {113, 161, 247}, {135, 175, 269}}};
