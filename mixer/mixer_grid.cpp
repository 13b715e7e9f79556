/*
 * Answers the mixer dialog's layout and navigation questions from fixed tables, keyed by model
 * class, input source, row bit k and density bin. The per-class list of shown rows maps a row bit
 * to its display position. The per-source row masks decide which rows are enabled and which look
 * lit. The navigation functions bound and wrap focus moves over navigation positions, which index
 * kMixRowOrder. The size functions clamp the bin to 0..4 and pick a class group before indexing
 * the layout tables. Nothing here keeps state, so calls may come in any order.
 */
#include "mixer/mixer_grid.h"

#include <cstdint>

namespace {

// Builds a row mask at compile time, e.g. {0, 1, 3} gives 0b1011.
constexpr uint32_t Bits(std::initializer_list<int> ks) {
    uint32_t m = 0;
    for (int k : ks)
        m |= 1u << k;
    return m;
}
constexpr bool Has(uint32_t mask, int k) {
    // The range test comes before the shift, so a negative k or one at or past kMixRowCount reads
    // as absent rather than shifting out of range.
    return k >= 0 && k < kMixRowCount && (mask & (1u << k)) != 0;
}

int ClassIndex(int modelClass) {
    // Any class outside 0..4 falls back to the widest class 4.
    return modelClass >= 0 && modelClass <= 4 ? modelClass : 4;
}
int BinIndex(int bin) {
    // Clamps to the five density bins, e.g. -2 gives 0 and 7 gives 4.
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
// Indexed through ClassIndex by MixLastShownChannel, and directly (range-checked) by
// MixLastNavChannel.
constexpr int kLastShownChannel[5] = {5, 7, 11, 9, 15};

// Rows of each source, as the sliders show them.
uint32_t SourceRows(int source) {
    // Sources 5 and 8 share rows 8 and 9, and source 7's rows are a subset of source 1's; every
    // other source has no rows.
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

} // namespace

int MixLastShownChannel(int modelClass) {
    // An unknown class gets class 4's bound, 15.
    return kLastShownChannel[ClassIndex(modelClass)];
}

int MixRowDisplayPosition(int modelClass, int k) {
    const int(&rows)[18] = kShownRows[ClassIndex(modelClass)];
    // The scan stops at the -1 terminator or after all 18 entries, since class 4's list fills the
    // row and has no terminator. Example: class 0, k = 6 gives 4.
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
    // A row must be both shown by the class and owned by the source.
    if (MixRowDisplayPosition(modelClass, k) < 0 || !Has(SourceRows(source), k))
        return false;
    if (source == 7 || source == 8)
        return modelClass == 2; // Low Level and Coaxial rows only where the class offers them
    // Any other source, such as 9, enables nothing even where its mask has rows.
    return source == 1 || source == 2 || source == 3 || source == 5;
}

bool MixRowLooksLive(int source, int k) {
    return Has(SourceRows(source), k);
}

// Sources 1 and 7, and sources without rows, start at navigation position 0.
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
        // An unknown class gets kMixRowCount, which MixCellNavigable rejects.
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
    // Unlike MixLastShownChannel, an unknown class gives 16 here, and that bound makes every cell
    // of the class non-navigable.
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
    // The two limit tests turn the out-of-table bounds 16 and kMixRowCount into "nowhere to
    // navigate".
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
        // The move wraps around the class's outputs. Example: class 0 (last 5), Right from channel
        // 5 gives channel 0.
        to.channel = from.channel == lastChannel ? 0 : from.channel + 1;
        break;
    case MixNavKey::Left:
        to.channel = from.channel == 0 ? lastChannel : from.channel - 1;
        break;
    case MixNavKey::PageDown:
        // The move wraps within the source's rows. Example: source 2 (positions 12..13), PageDown
        // from 13 gives 12.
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
    // Liveness does not depend on the channel, so any cell found here has channel 0, and the outer
    // loop only repeats the same row scan.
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
    // A k outside the listed rows, such as a negative one, gets 0.
    return 0;
}

MixSize MixWindowSize(int modelClass, int bin) {
    // Class 0 is group 0 and class 4 is group 2; every other class, including unknown ones, is
    // group 1.
    const int group = modelClass == 0 ? 0 : (modelClass == 4 ? 2 : 1);
    return kMixWindowSize[group][BinIndex(bin)];
}

MixBand MixActiveBand(int bin, int modelClass, int source) {
    const int group = modelClass == 0 ? 0 : modelClass == 1 ? 1 : modelClass == 4 ? 3 : 2;
    // Every source other than 1, 2, 3 and 7 shares the last column, 4.
    const int column = source == 1 ? 0 : source == 2 ? 1 : source == 3 ? 2 : source == 7 ? 3 : 4;
    return kMixBand[BinIndex(bin)][group][column];
}

MixGridMetrics MixMetrics(int bin, int modelClass) {
    const int b = BinIndex(bin);
    const int pitchGroup = modelClass == 4 ? 0 : modelClass == 3 ? 1 : modelClass == 2 ? 2 : 3;
    // An unknown class falls in pitch group 3 and row group 2, alongside classes 0 and 1.
    const int rowGroup = modelClass == 4 ? 0 : (modelClass == 2 || modelClass == 3) ? 1 : 2;
    const MixPitch& p = kMixPitch[b][pitchGroup];
    const MixHorizontal& h = kMixHorizontal[b];
    const MixVertical& v = kMixVertical[b][rowGroup];
    return {p.dx,          p.dy,     h.editX0, h.editWidth, h.sliderX0, h.headerX0,
            h.headerWidth, h.labelX, v.editY0, v.sliderY0,  v.labelY0,  v.headerY};
}

MixSliderSkin MixSliderBitmaps(int bin) {
    return kMixSliderSkin[BinIndex(bin)];
}

int MixTitleFontHeight(int bin) {
    // Grows by two pixels per bin, from 14 at bin 0 to 22 at bin 4.
    return 14 + 2 * BinIndex(bin);
}

int MixLabelFontHeight(int bin) {
    // Grows by two pixels per bin, from 12 to 20.
    return 12 + 2 * BinIndex(bin);
}
