#pragma once
// The mixer dialog's sizes and places per density bin (96, 120, 144, 168, 192), in pixels of its client
// area. Given, every number: the window's fixed size by model class, the band behind the active
// source's rows, the grid's pitches and origins, and the slider pictures. The code that reads them by
// model class and source is mixer/mixer_grid.cpp.

struct MixSize {
    int width, height;
};
// [classes 0, 1 to 3, 4][bin]
inline constexpr MixSize kMixWindowSize[3][5] = {
    {{1006, 509}, {1146, 648}, {1438, 790}, {1723, 898}, {1872, 1045}},
    {{1328, 725}, {1518, 932}, {1898, 1139}, {2277, 1294}, {2467, 1501}},
    {{1621, 750}, {1940, 966}, {2432, 1178}, {2736, 1338}, {3265, 1553}},
};

// The band behind the rows of the active source: top and height.
struct MixBand {
    int top, height;
};
// [bin][class 0, class 1, classes 2 and 3, class 4][source 1, 2, 3, 7, any other]
inline constexpr MixBand kMixBand[5][4][5] = {
    {{{75, 216}, {291, 108}, {399, 108}, {67, 282}, {399, 108}},
     {{75, 324}, {399, 108}, {615, 108}, {67, 282}, {507, 108}},
     {{67, 376}, {443, 94}, {631, 93}, {67, 282}, {537, 94}},
     {{65, 456}, {521, 76}, {673, 76}, {65, 228}, {597, 76}}},
    {{{80, 284}, {364, 142}, {506, 141}, {78, 366}, {506, 142}},
     {{80, 426}, {506, 142}, {790, 141}, {78, 366}, {648, 142}},
     {{78, 488}, {566, 122}, {810, 121}, {78, 366}, {688, 122}},
     {{82, 588}, {670, 98}, {866, 99}, {82, 294}, {768, 98}}},
    {{{93, 348}, {441, 174}, {615, 174}, {93, 445}, {615, 174}},
     {{93, 522}, {615, 174}, {963, 174}, {93, 445}, {789, 174}},
     {{93, 595}, {693, 145}, {993, 145}, {93, 445}, {843, 145}},
     {{97, 720}, {817, 120}, {1057, 120}, {97, 360}, {937, 120}}},
    {{{106, 396}, {502, 198}, {700, 197}, {104, 510}, {700, 198}},
     {{106, 594}, {700, 198}, {1096, 197}, {104, 510}, {898, 198}},
     {{104, 680}, {784, 170}, {1124, 169}, {104, 510}, {954, 170}},
     {{113, 816}, {929, 136}, {1201, 136}, {113, 408}, {1065, 136}}},
    {{{132, 456}, {588, 228}, {816, 228}, {128, 588}, {816, 228}},
     {{132, 684}, {816, 228}, {1272, 228}, {128, 588}, {1044, 228}},
     {{128, 784}, {912, 196}, {1304, 196}, {128, 588}, {1108, 196}},
     {{129, 948}, {1077, 158}, {1393, 159}, {129, 474}, {1235, 158}}},
};

struct MixPitch {
    int dx, dy;
};
// [bin][class 4, class 3, class 2, classes 0 and 1]
inline constexpr MixPitch kMixPitch[5][4] = {
    {{96, 38}, {127, 47}, {104, 47}, {161, 54}},   {{115, 49}, {143, 61}, {119, 61}, {185, 71}},
    {{144, 60}, {180, 75}, {148, 75}, {230, 87}},  {{162, 68}, {217, 85}, {179, 85}, {277, 99}},
    {{194, 79}, {234, 98}, {192, 98}, {297, 114}},
};

struct MixHorizontal {
    int editX0, editWidth, sliderX0, headerX0, headerWidth, labelX;
};
inline constexpr MixHorizontal kMixHorizontal[5] = {
    {77, 32, 110, 78, 92, 8},     {84, 38, 122, 91, 100, 6},    {120, 46, 167, 125, 122, 16},
    {130, 52, 184, 137, 140, 14}, {160, 58, 220, 167, 160, 14},
};

struct MixVertical {
    int editY0, sliderY0, labelY0, headerY;
};
// [bin][class 4, classes 2 and 3, classes 0 and 1]
inline constexpr MixVertical kMixVertical[5][3] = {
    {{76, 74, 78, 43}, {82, 80, 84, 44}, {94, 92, 96, 49}},
    {{97, 95, 100, 56}, {98, 96, 101, 53}, {105, 103, 108, 53}},
    {{115, 113, 119, 66}, {116, 114, 120, 64}, {125, 123, 129, 64}},
    {{133, 131, 139, 76}, {132, 130, 138, 71}, {141, 139, 147, 72}},
    {{153, 151, 159, 88}, {161, 159, 167, 87}, {173, 171, 179, 89}},
};

// Slider pictures of a bin: plain channel, thumb, lit channel, and the thumb's offset from the top.
struct MixSliderSkin {
    unsigned plain, thumb, lit;
    int thumbOffset;
};
inline constexpr MixSliderSkin kMixSliderSkin[5] = {
    {311, 312, 313, 4}, {384, 378, 381, 6}, {385, 379, 382, 6}, {676, 677, 678, 7}, {386, 380, 383, 8},
};
