#pragma once
// The main window's layout numbers per model class (row) and density bin (column 96 / 120 / 144 / 168 /
// 192), in client pixels. Read them through main_layout.h; only main_layout.cpp and tests use this file.
//
// "Given" tables hold the numbers the design fixes. "Chosen" ones are ours where the design leaves a bin
// open: the bin-96 figure scaled by the background's width (x) and height (y) ratio of the bin and kept
// inside the channel's strip, with the design's own figures (bin 96, and the rows it gives at bin 192)
// taken as they stand. The consistency tests hold every chosen number to the strip order, the window and
// the controls' neighbours.

#include "resources/layout/main_layout.h"

namespace main_layout {

struct XY {
    short x;
    short y;
};

// Given: background image id and size per class and bin. Classes 0..3 reuse the bin-96 image at 192.
inline constexpr BackgroundSlot kBackground[kModelClassCount][5] = {
    {{838, 1328, 725}, {839, 1518, 932}, {840, 1898, 1139}, {841, 2277, 1294}, {838, 1328, 725}},
    {{702, 1328, 725}, {735, 1518, 932}, {703, 1898, 1139}, {704, 2277, 1294}, {702, 1328, 725}},
    {{151, 1328, 725}, {457, 1518, 932}, {426, 1898, 1139}, {601, 2277, 1294}, {151, 1328, 725}},
    {{555, 1328, 725}, {565, 1518, 932}, {566, 1898, 1139}, {600, 2277, 1294}, {555, 1328, 725}},
    {{970, 1328, 750}, {971, 1518, 966}, {972, 1898, 1178}, {973, 2277, 1338}, {974, 2467, 1553}},
};
// Given: the window of classes 0..3 at bin 192, over the stretched bin-96 image.
inline constexpr CSize kStretchedWindow{2467, 1501};

// Given: strip pitch P.
inline constexpr short kStripPitch[kModelClassCount][5] = {
    {214, 244, 306, 365, 397}, {166, 188, 235, 282, 309}, {110, 125, 158, 189, 204},
    {132, 151, 188, 226, 245}, {79, 91, 113, 136, 147},
};

// Given: x of the channel-select buttons (and of the marker line under them): x0 + n * step, or the
// list where the design lists them.
struct ChannelX {
    short x0;
    short step;
    const short* list; // the class's channels, when not a step
};
inline constexpr short kC0B192[] = {95, 492, 890, 1287, 1685, 2082};
inline constexpr short kC1B192[] = {9, 317, 626, 934, 1243, 1551, 1860, 2168};
inline constexpr short kC2B168[] = {9, 198, 387, 576, 765, 954, 1144, 1333, 1522, 1711, 1900, 2089};
inline constexpr short kC2B192[] = {17, 221, 425, 630, 834, 1038, 1243, 1447, 1651, 1856, 2060, 2265};
inline constexpr short kC3B192[] = {15, 260, 505, 750, 996, 1241, 1486, 1731, 1977, 2222};
inline constexpr ChannelX kChannelButtonX[kModelClassCount][5] = {
    {{51, 214, nullptr}, {60, 244, nullptr}, {72, 306, nullptr}, {94, 365, nullptr}, {95, 0, kC0B192}},
    {{5, 166, nullptr}, {12, 188, nullptr}, {15, 235, nullptr}, {20, 282, nullptr}, {9, 0, kC1B192}},
    {{9, 110, nullptr}, {14, 125, nullptr}, {6, 158, nullptr}, {9, 0, kC2B168}, {17, 0, kC2B192}},
    {{8, 132, nullptr}, {8, 151, nullptr}, {13, 188, nullptr}, {15, 226, nullptr}, {15, 0, kC3B192}},
    {{64, 79, nullptr}, {62, 91, nullptr}, {89, 113, nullptr}, {102, 136, nullptr}, {115, 147, nullptr}},
};
// Given: channel-select button width (= marker width); its y (= marker y0) in every class; its height
// is ScaleForDpi(24) and the marker lies at y0 + ScaleForDpi(24).
inline constexpr short kChannelButtonWidth[kModelClassCount][5] = {
    {156, 178, 224, 264, 290}, {156, 178, 224, 264, 290}, {100, 115, 148, 179, 185},
    {124, 143, 180, 214, 230}, {75, 87, 108, 128, 140},
};
inline constexpr short kChannelButtonY[5] = {473, 609, 744, 844, 981};
inline constexpr int kChannelButtonHeight = 24; // ScaleForDpi

// Given at bin 96 for every class and at bin 192 for class 0; chosen elsewhere: x of channel 1 (pair 1
// for the bridge) and y of each strip kind but the channel-select button (index StripKind - 1 after
// the bridge's row). Chosen rows keep each kind's place inside its strip: the phase and delay-unit
// buttons end flush with the level edit, as the given rows have them.
inline constexpr XY kStripOrigin[kStripKindCount - 1][kModelClassCount][5] = {
    // Bridge
    {
        {{129, 449}, {149, 581}, {184, 712}, {226, 808}, {241, 943}},
        {{83, 449}, {101, 581}, {127, 712}, {152, 808}, {154, 943}},
        {{57, 449}, {69, 581}, {77, 712}, {95, 808}, {106, 943}},
        {{69, 449}, {78, 581}, {101, 712}, {120, 808}, {128, 943}},
        {{102, 449}, {106, 581}, {143, 712}, {167, 808}, {186, 943}},
    },
    // LevelEdit
    {
        {{137, 509}, {158, 654}, {195, 800}, {241, 908}, {263, 1051}},
        {{91, 509}, {110, 654}, {138, 800}, {167, 908}, {169, 1051}},
        {{55, 506}, {67, 650}, {72, 795}, {88, 903}, {102, 1046}},
        {{70, 506}, {79, 650}, {102, 795}, {121, 903}, {130, 1046}},
        {{84, 509}, {85, 656}, {118, 799}, {136, 908}, {158, 1054}},
    },
    // LevelSlider
    {
        {{137, 530}, {158, 681}, {195, 833}, {241, 946}, {263, 1095}},
        {{91, 530}, {110, 681}, {138, 833}, {167, 946}, {169, 1095}},
        {{56, 528}, {68, 679}, {73, 830}, {89, 942}, {103, 1092}},
        {{70, 528}, {79, 679}, {102, 830}, {121, 942}, {130, 1092}},
        {{84, 535}, {85, 689}, {118, 840}, {136, 954}, {158, 1108}},
    },
    // MuteButton
    {
        {{137, 634}, {158, 815}, {195, 996}, {241, 1132}, {263, 1313}},
        {{91, 634}, {110, 815}, {138, 996}, {167, 1132}, {169, 1313}},
        {{55, 633}, {67, 814}, {72, 994}, {88, 1130}, {102, 1312}},
        {{70, 633}, {79, 814}, {102, 994}, {121, 1130}, {130, 1312}},
        {{84, 644}, {85, 829}, {118, 1012}, {136, 1149}, {158, 1334}},
    },
    // PhaseButton
    {
        {{157, 634}, {181, 815}, {223, 996}, {273, 1132}, {300, 1313}},
        {{111, 634}, {133, 815}, {166, 996}, {199, 1132}, {206, 1313}},
        {{75, 633}, {90, 814}, {100, 994}, {120, 1130}, {139, 1312}},
        {{90, 633}, {102, 814}, {130, 994}, {153, 1130}, {167, 1312}},
        {{104, 644}, {108, 829}, {146, 1012}, {168, 1149}, {195, 1334}},
    },
    // LinkButton
    {
        {{137, 655}, {158, 842}, {195, 1029}, {241, 1169}, {263, 1357}},
        {{91, 655}, {110, 842}, {138, 1029}, {167, 1169}, {169, 1357}},
        {{55, 655}, {67, 842}, {72, 1029}, {88, 1169}, {102, 1357}},
        {{70, 655}, {79, 842}, {102, 1029}, {121, 1169}, {130, 1357}},
        {{84, 670}, {85, 863}, {118, 1052}, {136, 1195}, {158, 1387}},
    },
    // DelayUnitButton
    {
        {{167, 676}, {190, 869}, {227, 1062}, {282, 1207}, {304, 1401}},
        {{121, 676}, {142, 869}, {170, 1062}, {208, 1207}, {210, 1401}},
        {{85, 677}, {99, 870}, {104, 1064}, {129, 1208}, {143, 1403}},
        {{100, 677}, {111, 870}, {134, 1064}, {162, 1208}, {171, 1403}},
        {{114, 696}, {117, 896}, {150, 1093}, {177, 1242}, {199, 1441}},
    },
    // DelayCaption
    {
        {{137, 677}, {158, 870}, {191, 1064}, {240, 1208}, {257, 1405}},
        {{91, 677}, {110, 870}, {134, 1064}, {166, 1208}, {163, 1405}},
        {{55, 678}, {67, 872}, {68, 1065}, {87, 1210}, {96, 1407}},
        {{70, 678}, {79, 872}, {98, 1065}, {120, 1210}, {124, 1407}},
        {{84, 697}, {85, 898}, {114, 1095}, {135, 1243}, {152, 1443}},
    },
    // DelayEdit
    {
        {{137, 692}, {158, 890}, {195, 1087}, {241, 1235}, {263, 1437}},
        {{91, 692}, {110, 890}, {138, 1087}, {167, 1235}, {169, 1437}},
        {{55, 695}, {67, 893}, {72, 1092}, {88, 1240}, {102, 1443}},
        {{70, 695}, {79, 893}, {102, 1092}, {121, 1240}, {130, 1443}},
        {{84, 718}, {85, 925}, {118, 1128}, {136, 1281}, {158, 1487}},
    },
};
// Given: widths by bin (edits and sliders: the bin's level channel bitmap), and heights, either fixed
// by bin or written ScaleForDpi(v) (negative entries: -v).
inline constexpr short kEditWidth[5] = {50, 57, 62, 76, 81};
inline constexpr short kSliderHeight[5] = {99, 126, 152, 176, 206};
inline constexpr short kMuteWidth[5] = {18, 21, 27, 31, 36};
inline constexpr short kPhaseWidth[5] = {30, 34, 34, 44, 44};
inline constexpr short kDelayCaptionWidth[5] = {24, 30, 36, 42, 48};
inline constexpr short kDelayUnitWidth[5] = {20, 25, 30, 35, 40};
inline constexpr short kBridgeHeight[5] = {24, 28, 32, 36, 38};
// Given at bin 96 and for class 0 at 192; chosen elsewhere (the bin-96 width times the pitch ratio,
// centred over the pair as the given ones are).
inline constexpr short kBridgeWidth[kModelClassCount][5] = {
    {214, 244, 306, 365, 395}, {166, 188, 235, 282, 309}, {114, 130, 164, 196, 211},
    {134, 153, 191, 229, 249}, {78, 90, 112, 134, 145},
};

// Given: input columns of each class in slot order, top to bottom.
inline constexpr int kSlots0[] = {0, 1, 2, 3, 6, 7, 10, 11};
inline constexpr int kSlots1[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
inline constexpr int kSlots2[] = {0, 1, 2, 3, 4, 5, 12, 13, 6, 7, 8, 9, 10, 11};
inline constexpr int kSlots4[] = {0, 1, 2, 3, 4, 5, 12, 13, 16, 17, 18, 19, 6, 7, 8, 9, 10, 11};
// Given at bin 96 and for class 4 at 192; chosen elsewhere (scaled like the strips): x of output 1's
// cells, y of the first slot, slot pitch S. Cells are ScaleForDpi(12) square.
struct RouteOrigin {
    short cx1;
    short cy1;
    short step;
};
inline constexpr RouteOrigin kRouteOrigin[kModelClassCount][5] = {
    {{71, 509, 27}, {83, 654, 35}, {101, 800, 42}, {128, 908, 48}, {132, 1054, 56}},
    {{25, 509, 17}, {35, 654, 22}, {44, 800, 27}, {54, 908, 30}, {46, 1054, 35}},
    {{12, 505, 15}, {17, 649, 19}, {10, 793, 24}, {14, 901, 27}, {23, 1046, 31}},
    {{19, 505, 15}, {21, 649, 19}, {29, 793, 24}, {34, 901, 27}, {35, 1046, 31}},
    {{68, 505, 13}, {67, 650, 17}, {95, 793, 20}, {109, 901, 23}, {126, 1045, 27}},
};
// ScaleForDpi, but (chosen) never more than the slot pitch less one: above about 215 dpi class 4's
// given pitch (27) would otherwise stack its cells over each other.
inline constexpr int kRouteCellSide = 12;
// Given at bin 96, chosen elsewhere: a label's x after its cell's (classes 0..3), clear of the cell at
// the top of the bin; labels stand one pixel above their cell (chosen: the design says "within one
// pixel"), ScaleForDpi(36 or 30) x (16).
inline constexpr short kRouteLabelDx[4][5] = {
    {17, 19, 24, 29, 32}, {17, 19, 24, 29, 32}, {13, 17, 20, 24, 31}, {16, 18, 23, 27, 30}};
inline constexpr int kRouteLabelDy = -1;
inline constexpr int kRouteLabelWidth[4] = {36, 36, 30, 36}; // ScaleForDpi
inline constexpr int kRouteLabelHeight = 16;                 // ScaleForDpi
// Given at bins 96 and 192, chosen between: x of class 4's legend column, Western languages / Chinese.
inline constexpr short kLegendX[2][5] = {{19, 22, 27, 33, 36}, {17, 19, 24, 29, 30}};

// Given: curve-overlay column x, top (classes 0..3 / class 4) and button size by bin; pitch given at
// bins 96 and 192, chosen between in step with the window's height.
inline constexpr short kCurveX[5] = {1021, 1164, 1454, 1748, 1890};
inline constexpr short kCurveTop[2][5] = {{57, 72, 84, 92, 105}, {50, 63, 74, 83, 98}};
inline constexpr CSize kCurveSize[5] = {{32, 12}, {36, 14}, {44, 18}, {52, 20}, {60, 22}};
inline constexpr short kCurvePitch[kModelClassCount][5] = {
    {35, 46, 57, 66, 77}, {25, 33, 41, 47, 55}, {16, 21, 26, 30, 35},
    {20, 26, 32, 37, 43}, {13, 17, 21, 24, 28},
};

// Given: right-hand launcher buttons: x, the three rows' y, height (negative: ScaleForDpi(-v)), full
// and half width, gap between two half-width buttons.
inline constexpr short kSideX[5] = {1096, 1252, 1566, 1880, 2035};
inline constexpr short kSideRowY[3][5] = {
    {149, 192, 238, 270, 313}, {180, 232, 285, 324, 376}, {211, 272, 332, 378, 439}};
inline constexpr short kSideHeight[5] = {26, 32, -24, -24, -24};
inline constexpr short kSideFullWidth[5] = {144, 166, 207, 246, 269};
inline constexpr short kSideHalfWidth[5] = {70, 80, 100, 119, 130};
inline constexpr short kSideGap[5] = {4, 6, 7, 8, 9};

// Given: the title band's label row y. Given at bins 96 and 192, chosen between: the crossover captions
// (x, y and one size for the five), the model label and the source caption (x, width; 36 high), and the
// x the link status, current preset and high-level-mix caption move to (the caption's by language:
// Western / Chinese). Chosen captions of the source end where the bin's source combo begins.
//
// Where the texts of the five languages cannot fit the given boxes, ours depart from them (chosen):
// - the two filter headings stand centred over their column of the crossover block, as wide as the
//   columns' pitch (half the gap between the columns on either side), and reach down to the type
//   caption, room for two lines of the panel font (given: 60 x 12 at 96 and 112 x 22 at 192, narrower
//   than "Filtro passa-basso" or "Hochpassfilter");
// - the type, frequency and slope captions are as high as the panel font's glyphs with accents and
//   descenders (given: 12 at 96, 22 at 192; "Fréq" needs 14 at 96), still clear of the control below;
// - at bin 96 the source caption ends where the source combo begins (given: 44 wide, 4 over the combo).
inline constexpr short kTitleY[5] = {10, 14, 18, 20, 24};
inline constexpr XY kXoCaption[5][5] = {
    // 1739 high-pass, 1740 low-pass, 1741 type, 1742 frequency, 1743 slope
    {{1100, 257}, {1257, 330}, {1572, 404}, {1886, 459}, {2042, 533}},
    {{1207, 257}, {1380, 330}, {1725, 404}, {2069, 459}, {2241, 533}},
    {{1176, 282}, {1344, 363}, {1681, 443}, {2016, 503}, {2185, 584}},
    {{1176, 336}, {1344, 432}, {1681, 528}, {2016, 600}, {2185, 696}},
    {{1176, 391}, {1344, 503}, {1681, 614}, {2016, 698}, {2185, 809}},
};
inline constexpr CSize kXoHeadingSize[5] = {{107, 25}, {123, 33}, {153, 39}, {183, 44}, {199, 51}};
inline constexpr CSize kXoCaptionSize[5] = {{60, 16}, {69, 20}, {86, 24}, {103, 28}, {112, 32}};
inline constexpr short kModelLabelX[5] = {131, 150, 187, 224, 243};
inline constexpr short kModelLabelWidth[5] = {41, 47, 59, 71, 77};
inline constexpr short kSourceCaptionX[5] = {253, 283, 356, 421, 452};
inline constexpr short kSourceCaptionWidth[5] = {40, 53, 72, 91, 100};
inline constexpr int kTitleLabelHeight = 36;
inline constexpr short kLinkStatusX[5] = {172, 197, 246, 295, 320};
inline constexpr short kCurPresetX[5] = {540, 630, 810, 990, 1080};
inline constexpr short kHiMixCaptionX[2][5] = {{414, 476, 600, 724, 786}, {431, 495, 622, 749, 813}};
// Given: the caption buttons' height by bin (the close button's), the depth of the background's title band.
inline constexpr short kTitleBandHeight[5] = {32, 41, 50, 56, 66};

// Given: bridge pairs shown per class (both channels exist) and the bridgeable ones (bit p = pair p);
// in class 1 pair 2 (CH5+CH6) only while the model is not the "+" variant.
inline constexpr unsigned kBridgeableMask[kModelClassCount] = {0x03, 0x07, 0xFF, 0x0F, 0x3F};

// Given: the source a class cannot take becomes 1 (High Level); the combo index of each source 0..8.
// -1: no selection (source 0).
inline constexpr signed char kSourceCombo[kModelClassCount][9] = {
    // 0   1  2  3  4  5  6  7  8
    {-1, 0, 1, 2, 0, 0, 0, 0, 0}, // above 3 -> 1
    {-1, 0, 1, 2, 3, 3, 0, 0, 0}, // above 5 -> 1; 4 and 5 both select index 3
    {-1, 0, 1, 2, 0, 3, 0, 4, 5}, // 4 and 6 -> 1
    {-1, 0, 1, 2, 3, 3, 0, 0, 0}, // as class 1
    {-1, 0, 1, 2, 0, 3, 0, 0, 0}, // 4 and above 5 -> 1
};
inline constexpr unsigned kSourceAllowed[kModelClassCount] = {
    0x00F, // 0..3
    0x03F, // 0..5
    0x1AF, // 0..3, 5, 7, 8
    0x03F, // 0..5
    0x02F, // 0..3, 5
};

// Given: model names by class, for family 1 and otherwise; class 1's "+" variant.
inline constexpr const char* kModelName[kModelClassCount][2] = {
    {"Dunva", "Cirro"}, {"Belka", "Arvo"}, {"Hessa", "Hessa"}, {"Esker", "Esker"}, {"Garro", "Folvi"},
};
inline constexpr const char* kModelNamePlus = "Cirro+";

} // namespace main_layout
