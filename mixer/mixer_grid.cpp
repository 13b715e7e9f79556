#include "mixer/mixer_grid.h"

#include <cstdint>

namespace {

constexpr uint32_t Bits(std::initializer_list<int> ks) {
    uint32_t m = 0;
    for (int k : ks)
        m |= 1u << k;
    return m;
}
constexpr bool Has(uint32_t mask, int k) {
    return k >= 0 && k < kMixRowCount && (mask & (1u << k)) != 0;
}

int ClassIndex(int modelClass) {
    return modelClass >= 0 && modelClass <= 4 ? modelClass : 4;
}
int BinIndex(int bin) {
    return bin < 0 ? 0 : (bin > 4 ? 4 : bin);
}

// Rows each class shows, top to bottom (-1 ends a shorter list).
constexpr int kShownRows[5][18] = {
    {0, 1, 2, 3, 6, 7, 10, 11, -1},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1},
    {0, 1, 2, 3, 4, 5, 12, 13, 6, 7, 8, 9, 10, 11, -1},
    {0, 1, 2, 3, 4, 5, 12, 13, 6, 7, 8, 9, 10, 11, -1},
    {0, 1, 2, 3, 4, 5, 12, 13, 16, 17, 18, 19, 6, 7, 8, 9, 10, 11},
};
constexpr int kLastShownChannel[5] = {5, 7, 11, 9, 15};

// Rows of each source, as the sliders show them.
uint32_t SourceRows(int source) {
    switch (source) {
    case 1:
        return Bits({0, 1, 2, 3, 4, 5, 12, 13, 16, 17, 18, 19});
    case 2:
        return Bits({6, 7, 14, 15});
    case 3:
        return Bits({10, 11});
    case 5:
    case 8:
        return Bits({8, 9});
    case 7:
        return Bits({0, 1, 2, 3, 4, 5});
    default:
        return 0;
    }
}

constexpr MixSize kWindowSize[3][5] = {
    {{1006, 509}, {1146, 648}, {1438, 790}, {1723, 898}, {1872, 1045}},
    {{1328, 725}, {1518, 932}, {1898, 1139}, {2277, 1294}, {2467, 1501}},
    {{1621, 750}, {1940, 966}, {2432, 1178}, {2736, 1338}, {3265, 1553}},
};

// [bin][class 0, class 1, classes 2 and 3, class 4][source 1, 2, 3, 7, any other]
constexpr MixBand kBand[5][4][5] = {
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

struct Pitch {
    int dx, dy;
};
// [bin][class 4, class 3, class 2, classes 0 and 1]
constexpr Pitch kPitch[5][4] = {
    {{96, 38}, {127, 47}, {104, 47}, {161, 54}},   {{115, 49}, {143, 61}, {119, 61}, {185, 71}},
    {{144, 60}, {180, 75}, {148, 75}, {230, 87}},  {{162, 68}, {217, 85}, {179, 85}, {277, 99}},
    {{194, 79}, {234, 98}, {192, 98}, {297, 114}},
};

struct Horizontal {
    int editX0, editWidth, sliderX0, headerX0, headerWidth, labelX;
};
constexpr Horizontal kHorizontal[5] = {
    {77, 32, 110, 78, 92, 8},     {84, 38, 122, 91, 100, 6},    {120, 46, 167, 125, 122, 16},
    {130, 52, 184, 137, 140, 14}, {160, 58, 220, 167, 160, 14},
};

struct Vertical {
    int editY0, sliderY0, labelY0, headerY;
};
// [bin][class 4, classes 2 and 3, classes 0 and 1]
constexpr Vertical kVertical[5][3] = {
    {{76, 74, 78, 43}, {82, 80, 84, 44}, {94, 92, 96, 49}},
    {{97, 95, 100, 56}, {98, 96, 101, 53}, {105, 103, 108, 53}},
    {{115, 113, 119, 66}, {116, 114, 120, 64}, {125, 123, 129, 64}},
    {{133, 131, 139, 76}, {132, 130, 138, 71}, {141, 139, 147, 72}},
    {{153, 151, 159, 88}, {161, 159, 167, 87}, {173, 171, 179, 89}},
};

constexpr MixSliderSkin kSliderSkin[5] = {
    {311, 312, 313, 4}, {384, 378, 381, 6}, {385, 379, 382, 6}, {676, 677, 678, 7}, {386, 380, 383, 8},
};

} // namespace

int MixLastShownChannel(int modelClass) {
    return kLastShownChannel[ClassIndex(modelClass)];
}

int MixRowDisplayPosition(int modelClass, int k) {
    const int(&rows)[18] = kShownRows[ClassIndex(modelClass)];
    for (int p = 0; p < 18 && rows[p] >= 0; ++p)
        if (rows[p] == k)
            return p;
    return -1;
}

bool MixCellShown(int modelClass, int channel, int k) {
    return channel >= 0 && channel <= MixLastShownChannel(modelClass) &&
           MixRowDisplayPosition(modelClass, k) >= 0;
}

bool MixRowLive(int modelClass, int source, int k) {
    if (MixRowDisplayPosition(modelClass, k) < 0 || !Has(SourceRows(source), k))
        return false;
    if (source == 7 || source == 8)
        return modelClass == 2; // Low Level and Coaxial rows only where the class offers them
    return source == 1 || source == 2 || source == 3 || source == 5;
}

bool MixRowLooksLive(int source, int k) {
    return Has(SourceRows(source), k);
}

int MixFirstNavRow(int source) {
    switch (source) {
    case 2:
        return 12;
    case 3:
        return 18;
    case 5:
    case 8:
        return 16;
    default:
        return 0;
    }
}

int MixLastNavRow(int modelClass, int source) {
    switch (source) {
    case 1: {
        constexpr int kLast[5] = {3, 5, 7, 7, 11};
        return modelClass >= 0 && modelClass <= 4 ? kLast[modelClass] : kMixRowCount;
    }
    case 2:
        return 13;
    case 3:
        return 19;
    case 5:
    case 8:
        return 17;
    case 7:
        return 5;
    default:
        return kMixRowCount;
    }
}

int MixLastNavChannel(int modelClass) {
    return modelClass >= 0 && modelClass <= 4 ? kLastShownChannel[modelClass] : 16;
}

bool MixSourceNavigable(int source) {
    return SourceRows(source) != 0;
}

bool MixCellNavigable(int modelClass, int source, MixNavCell cell) {
    if (!MixSourceNavigable(source))
        return false;
    const int lastChannel = MixLastNavChannel(modelClass);
    const int last = MixLastNavRow(modelClass, source);
    return cell.channel >= 0 && cell.channel <= lastChannel && lastChannel < 16 && last < kMixRowCount &&
           cell.position >= MixFirstNavRow(source) && cell.position <= last;
}

std::optional<MixNavCell> MixNavigateTarget(int modelClass, int source, MixNavCell from, MixNavKey key) {
    if (!MixCellNavigable(modelClass, source, from))
        return std::nullopt;
    const int lastChannel = MixLastNavChannel(modelClass);
    const int first = MixFirstNavRow(source);
    const int last = MixLastNavRow(modelClass, source);
    MixNavCell to = from;
    switch (key) {
    case MixNavKey::Right:
        to.channel = from.channel == lastChannel ? 0 : from.channel + 1;
        break;
    case MixNavKey::Left:
        to.channel = from.channel == 0 ? lastChannel : from.channel - 1;
        break;
    case MixNavKey::PageDown:
        to.position = from.position == last ? first : from.position + 1;
        break;
    case MixNavKey::PageUp:
        to.position = from.position == first ? last : from.position - 1;
        break;
    }
    return to;
}

std::optional<MixNavCell> MixInitialFocusCell(int modelClass, int source) {
    if (!MixSourceNavigable(source))
        return std::nullopt;
    const int last = MixLastNavRow(modelClass, source);
    for (int c = 0; c <= MixLastShownChannel(modelClass); ++c)
        for (int p = MixFirstNavRow(source); p <= last && p < kMixRowCount; ++p)
            if (MixRowLive(modelClass, source, kMixRowOrder[p]))
                return MixNavCell{c, p};
    return std::nullopt;
}

int MixInputGroupOfLabel(int controlId, int modelClass, int source) {
    if (controlId >= 1511 && controlId <= 1516)
        return modelClass == 2 && source == 7 ? 7 : 1;
    if (controlId == 1535 || controlId == 1536 || (controlId >= 1541 && controlId <= 1544))
        return 1;
    if (controlId == 1517 || controlId == 1518)
        return 2;
    if (controlId == 1519 || controlId == 1520)
        return modelClass == 2 && source == 8 ? 8 : 5;
    if (controlId == 1521 || controlId == 1522)
        return 3;
    return 9;
}

unsigned MixRowLabelStringId(int k, int modelClass, int source) {
    const bool hiLow = modelClass == 1 || modelClass == 4; // "H/L" inputs
    const bool wide = modelClass >= 2;                     // classes 2, 3 and 4 name Hi.7.. Hi.12
    if (k >= 0 && k <= 5) {
        if (modelClass == 0)
            return k < 4 ? 187u + k : 226u + (k - 4);
        if (hiLow)
            return 222u + k;
        return source == 7 ? 255u + k : 187u + k;
    }
    if (k == 12 || k == 13)
        return wide ? 216u + (k - 12) : 228u + (k - 12);
    if (k >= 16 && k <= 19)
        return wide ? 875u + (k - 16) : 879u + (k - 16);
    if (k == 6 || k == 7)
        return 193u + (k - 6);
    if (k == 14 || k == 15)
        return 249u + (k - 14);
    if (k == 8 || k == 9)
        return source == 8 ? 261u + (k - 8) : 195u + (k - 8);
    if (k == 10 || k == 11)
        return 197u + (k - 10);
    return 0;
}

MixSize MixWindowSize(int modelClass, int bin) {
    const int group = modelClass == 0 ? 0 : (modelClass == 4 ? 2 : 1);
    return kWindowSize[group][BinIndex(bin)];
}

MixBand MixActiveBand(int bin, int modelClass, int source) {
    const int group = modelClass == 0 ? 0 : modelClass == 1 ? 1 : modelClass == 4 ? 3 : 2;
    const int column = source == 1 ? 0 : source == 2 ? 1 : source == 3 ? 2 : source == 7 ? 3 : 4;
    return kBand[BinIndex(bin)][group][column];
}

MixGridMetrics MixMetrics(int bin, int modelClass) {
    const int b = BinIndex(bin);
    const int pitchGroup = modelClass == 4 ? 0 : modelClass == 3 ? 1 : modelClass == 2 ? 2 : 3;
    const int rowGroup = modelClass == 4 ? 0 : (modelClass == 2 || modelClass == 3) ? 1 : 2;
    const Pitch& p = kPitch[b][pitchGroup];
    const Horizontal& h = kHorizontal[b];
    const Vertical& v = kVertical[b][rowGroup];
    return {p.dx,          p.dy,     h.editX0, h.editWidth, h.sliderX0, h.headerX0,
            h.headerWidth, h.labelX, v.editY0, v.sliderY0,  v.labelY0,  v.headerY};
}

MixSliderSkin MixSliderBitmaps(int bin) {
    return kSliderSkin[BinIndex(bin)];
}

int MixTitleFontHeight(int bin) {
    return 14 + 2 * BinIndex(bin);
}

int MixLabelFontHeight(int bin) {
    return 12 + 2 * BinIndex(bin);
}
