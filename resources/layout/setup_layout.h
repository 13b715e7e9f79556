#pragma once
// Placement and skin choices of the main window's one-time set-up, per density bin (96, 120, 144, 168,
// 192): the sliders' bitmaps and thumb offsets, the equaliser grid, the master group, the command and
// caption buttons, the combo boxes, the labels and the crossover block. Every number here is given but
// the one marked as ours where it stands (the input heading's height). Whatever depends on the model
// class is in the relayout's tables beside this file.

#include <array>

#include "framework/skin.h"

using BinInts = std::array<int, kDpiBinCount>;

struct BinPoint {
    int x, y;
};
struct BinRect {
    int x, y, cx, cy;
};

// A bitmap slider: thumb, the part below the thumb, the part above it, and the thumb's sideways shift.
struct SliderSkin {
    SkinBinFamily thumb;
    SkinBinFamily belowThumb;
    SkinBinFamily aboveThumb;
    BinInts thumbOffset;
};

inline constexpr SliderSkin kLevelSliderSkin{
    {169, 204, 205, 675, 206}, {197, 216, 217, 674, 218}, {196, 210, 211, 673, 212}, {-1, -5, -7, -8, -8}};
// Bin 168 has the thumb of bin 144.
inline constexpr SliderSkin kMasterSliderSkin{
    {273, 355, 356, 356, 357}, {198, 219, 220, 640, 221}, {171, 213, 214, 639, 215}, {0, -1, -1, -1, -1}};
inline constexpr SliderSkin kBandSliderSkin{
    {282, 352, 353, 603, 354}, {168, 207, 208, 602, 209}, {168, 207, 208, 602, 209}, {3, 3, 4, 6, 7}};

// Master group: slider (sized by its bitmap), mute button (sized by its bitmap), edit (mute button's width,
// EditHeight() high).
inline constexpr std::array<BinPoint, kDpiBinCount> kMasterSliderPos{
    {{1257, 81}, {1439, 107}, {1797, 135}, {2155, 160}, {2336, 180}}};
inline constexpr std::array<BinPoint, kDpiBinCount> kMasterMutePos{
    {{1259, 219}, {1435, 282}, {1797, 346}, {2155, 397}, {2336, 459}}};
inline constexpr std::array<BinPoint, kDpiBinCount> kMasterEditPos{
    {{1259, 64}, {1439, 82}, {1797, 101}, {2155, 114}, {2336, 130}}};

// Equaliser grid: 31 columns; band k of an edit row at x0 + k * pitch; rows EditHeight() high.
struct EqGridBin {
    int x0, editWidth, pitch;
    int freqY, qY, gainY;
    int sliderX, sliderY;
    int bypassX, bypassPitch, bypassY;
    int bandLabelY;
};
inline constexpr std::array<EqGridBin, kDpiBinCount> kEqGrid{{
    {49, 31, 33, 285, 304, 323, 48, 340, 59, 33, 432, 269},
    {53, 36, 38, 366, 390, 414, 52, 438, 66, 38, 555, 347},
    {71, 45, 47, 447, 477, 506, 70, 536, 86, 47, 679, 424},
    {72, 55, 57, 508, 540, 572, 71, 610, 91, 57, 770, 480},
    {88, 59, 61, 589, 627, 665, 87, 704, 109, 61, 893, 558},
}};

// Equaliser commands (1235, 1244, 1234) and the size they share with 1408.
inline constexpr std::array<BinPoint, kDpiBinCount> kEqCommandSize{
    {{134, 26}, {156, 32}, {192, 36}, {226, 42}, {250, 48}}};
inline constexpr std::array<BinPoint, kDpiBinCount> kEqModeButtonPos{
    {{1096, 42}, {1252, 55}, {1566, 67}, {1880, 75}, {2035, 87}}};
inline constexpr std::array<BinPoint, kDpiBinCount> kResetEqButtonPos{
    {{1096, 76}, {1252, 98}, {1566, 120}, {1880, 135}, {2035, 157}}};
inline constexpr std::array<BinPoint, kDpiBinCount> kResetGainButtonPos{
    {{1096, 110}, {1252, 142}, {1566, 173}, {1880, 195}, {2035, 227}}};
// Hidden command buttons, 134 x 26: reset-all, then the three rows of the two menu-command columns.
// An x of -11 stands for ScaleForDpi(11).
inline constexpr int kScaled11 = -11;
inline constexpr BinInts kCommandLeftX{1040, 11, kScaled11, kScaled11, 16};
inline constexpr BinInts kCommandRightX{1140, 93, 116, 116, 152};
inline constexpr BinInts kResetAllY{272, 350, 428, 428, 565};
inline constexpr std::array<std::array<int, 3>, kDpiBinCount> kCommandRowY{
    {{346, 380, 414}, {448, 488, 528}, {540, 597, 655}, {540, 597, 655}, {720, 790, 860}}};
inline constexpr int kCommandWidth = 134;
inline constexpr int kCommandHeight = 26;

// High-level-mix button: x with the Chinese interface, x otherwise, y; ScaleForDpi(10) square.
inline constexpr BinInts kHiMixXChinese{415, 470, 595, 720, 775};
inline constexpr BinInts kHiMixX{398, 454, 575, 693, 748};
inline constexpr BinInts kHiMixY{11, 15, 19, 20, 24};

// Combo boxes: selection-field heights, the input-source combo's font, arrow picture and place.
inline constexpr BinInts kComboFieldHeight{18, 23, 30, 35, 40};
inline constexpr BinInts kSourceComboFieldHeight{16, 16, 18, 20, 40};
inline constexpr BinInts kSourceComboFontHeight{12, 14, 16, 18, 20};
inline constexpr UINT kComboArrowPng = 202;
inline constexpr SkinBinFamily kSourceComboArrowPng{202, 316, 351, 659, 350};
inline constexpr std::array<BinRect, kDpiBinCount> kSourceComboRect{
    {{293, 5, 96, 24}, {336, 10, 98, 22}, {428, 13, 129, 32}, {512, 16, 157, 26}, {552, 10, 172, 46}}};

// Text fonts (cell heights, face "黑体"): panel labels; delay and routing labels; the input heading's
// is ScaleForDpi(16).
inline constexpr BinInts kPanelFontHeight{12, 14, 16, 18, 20};
inline constexpr BinInts kSmallLabelFontHeight{10, 12, 14, 14, 18};
// Input heading 2011: x, y, width; height ScaleForDpi(18): ours, as the given ScaleForDpi(16) is the
// height of its font, which the ink of "输入" overruns by a pixel; the routing cells below stay clear.
inline constexpr std::array<BinPoint, kDpiBinCount> kInputHeadingPos{
    {{4, 477}, {4, 614}, {6, 750}, {7, 851}, {7, 990}}};
inline constexpr BinInts kInputHeadingWidth{56, 54, 78, 86, 101};
inline constexpr int kInputHeadingHeight = 18; // ScaleForDpi

// Crossover block: low-cut column (1054, 1051, 1056) and high-cut column (1055, 1052, 1057).
struct CrossoverBin {
    int leftX, rightX, width;
    int typeY, typeHeight;
    int freqY, freqHeight;
    int slopeY, slopeHeight;
};
inline constexpr std::array<CrossoverBin, kDpiBinCount> kCrossover{{
    {1108, 1215, 90, 300, 24, 358, 16, 409, 24},
    {1265, 1388, 106, 386, 30, 461, 20, 526, 30},
    {1582, 1735, 132, 472, 36, 564, 24, 643, 36},
    {1899, 2082, 156, 536, 41, 640, 28, 731, 41},
    {2058, 2257, 167, 623, 46, 744, 32, 849, 46},
}};
