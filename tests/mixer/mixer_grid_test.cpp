// The mixer grid's tables: rows per class, live rows per source, navigation, labels and geometry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "mixer/mixer_grid.h"

namespace {

// Builds the class's rows in display order. Each row with a non-negative position is stored at
// that slot and the vector is cut to the number of rows found, so positions must run densely from
// 0. For example, class 2 puts rows 12 and 13 at slots 6 and 7, ahead of row 6.
std::vector<int> ShownRows(int cls) {
    std::vector<int> rows(kMixRowCount, -1);
    int count = 0;
    for (int k = 0; k < kMixRowCount; ++k)
        if (const int p = MixRowDisplayPosition(cls, k); p >= 0) {
            rows[p] = k;
            ++count;
        }
    rows.resize(count);
    return rows;
}

// Packs MixRowLive into a mask with bit k for row k, so every row index must stay below 32 for the
// shift.
uint32_t LiveMask(int cls, int source) {
    uint32_t m = 0;
    for (int k = 0; k < kMixRowCount; ++k)
        m |= MixRowLive(cls, source, k) ? 1u << k : 0;
    return m;
}

// Sets bits a through b inclusive; Range(6, 7) is 0xC0, and a > b gives 0.
constexpr uint32_t Range(int a, int b) {
    uint32_t m = 0;
    for (int k = a; k <= b; ++k)
        m |= 1u << k;
    return m;
}

// Class 3 shows the same rows as class 2, and rows 14 and 15 are never shown. The last shown
// channel is an index, so 5 means CH1 to CH6. A cell one channel beyond it is hidden, as is
// position 14 or 15 in any class.
TEST(MixerGrid, RowsAndOutputsShownByClass) {
    EXPECT_EQ(ShownRows(0), (std::vector<int>{0, 1, 2, 3, 6, 7, 10, 11}));
    EXPECT_EQ(ShownRows(1), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(ShownRows(2), (std::vector<int>{0, 1, 2, 3, 4, 5, 12, 13, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(ShownRows(3), ShownRows(2));
    EXPECT_EQ(ShownRows(4), (std::vector<int>{0, 1, 2, 3, 4, 5, 12, 13, 16, 17, 18, 19, 6, 7, 8, 9, 10, 11}));
    const int lastOutput[5] = {5, 7, 11, 9, 15};
    for (int cls = 0; cls < 5; ++cls) {
        EXPECT_EQ(MixLastShownChannel(cls), lastOutput[cls]);
        EXPECT_TRUE(MixCellShown(cls, lastOutput[cls], 0));
        EXPECT_FALSE(MixCellShown(cls, lastOutput[cls] + 1, 0));
        EXPECT_FALSE(MixCellShown(cls, 0, 14));
        EXPECT_FALSE(MixCellShown(cls, 0, 15));
    }
}

TEST(MixerGrid, LiveRowsByClassAndSource) {
    const uint32_t hi6 = Range(0, 5), aux = Range(6, 7), opt = Range(8, 9), bt = Range(10, 11);
    const uint32_t hi8 = hi6 | Range(12, 13);
    // sources 1, 2, 3, 4, 5, 6, 7, 8, 9
    const uint32_t expected[5][9] = {
        {Range(0, 3), aux, bt, 0, 0, 0, 0, 0, 0},
        {hi6, aux, bt, 0, opt, 0, 0, 0, 0},
        {hi8, aux, bt, 0, opt, 0, hi6, opt, 0},
        {hi8, aux, bt, 0, opt, 0, 0, 0, 0},
        {hi8 | Range(16, 19), aux, bt, 0, opt, 0, 0, 0, 0},
    };
    // Sources 4, 6 and 9 have no live rows in any class, and class 0 has none for source 5.
    // Sources 7 and 8 are live only in class 2, where source 7 reaches just the first six
    // high-level rows.
    for (int cls = 0; cls < 5; ++cls)
        for (int source = 1; source <= 9; ++source)
            EXPECT_EQ(LiveMask(cls, source), expected[cls][source - 1])
                << "class " << cls << " source " << source;
    // The slider look follows the source alone, hidden rows included.
    EXPECT_TRUE(MixRowLooksLive(2, 14));
    // MixRowLooksLive takes the source and row but no class, so row 3 looks live under source 7
    // even where class 3 gives it no live row.
    EXPECT_TRUE(MixRowLooksLive(7, 3));
    EXPECT_FALSE(MixRowLive(3, 7, 3));
    EXPECT_TRUE(MixRowLooksLive(8, 9));
    for (int k = 0; k < kMixRowCount; ++k) {
        EXPECT_FALSE(MixRowLooksLive(4, k));
        EXPECT_FALSE(MixRowLooksLive(6, k));
    }
}

// The first row depends on the source alone, while the last depends on class and source. Under
// source 1 the last row is one less than the class's high-level row count, for example 11 for the
// twelve rows of class 4.
TEST(MixerGrid, NavigationBounds) {
    struct Case {
        int source, first, last[5];
    };
    const Case cases[] = {
        {1, 0, {3, 5, 7, 7, 11}},      {2, 12, {13, 13, 13, 13, 13}}, {3, 18, {19, 19, 19, 19, 19}},
        {5, 16, {17, 17, 17, 17, 17}}, {8, 16, {17, 17, 17, 17, 17}}, {7, 0, {5, 5, 5, 5, 5}},
        {4, 0, {20, 20, 20, 20, 20}},  {6, 0, {20, 20, 20, 20, 20}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MixFirstNavRow(c.source), c.first) << c.source;
        for (int cls = 0; cls < 5; ++cls)
            EXPECT_EQ(MixLastNavRow(cls, c.source), c.last[cls]) << c.source << "," << cls;
    }
    const int lastChannel[5] = {5, 7, 11, 9, 15};
    for (int cls = 0; cls < 5; ++cls)
        EXPECT_EQ(MixLastNavChannel(cls), lastChannel[cls]);
    // A class outside 0..4 expects 16.
    EXPECT_EQ(MixLastNavChannel(7), 16);
}

// Right and Left wrap the channel over 0..MixLastNavChannel(cls). PageDown and PageUp wrap the
// position over the source's first..last navigation rows. For example, in class 4 under source 1,
// PageDown from position 11 returns to 0, and under source 2, PageDown from 13 returns to 12.
TEST(MixerGrid, NavigationWrapsWithinTheSourceRowsAndTheClassOutputs) {
    using K = MixNavKey;
    struct Case {
        int cls, source;
        MixNavCell from;
        K key;
        std::optional<MixNavCell> to;
    };
    // The nullopt cases are a start position outside the source's range, a channel beyond the
    // class's last output (channel 6 in class 0, whose last is 5), and sources 4, 6 and 9, which
    // have no rows.
    const Case cases[] = {
        {0, 1, {5, 0}, K::Right, MixNavCell{0, 0}}, // six outputs: CH6 -> CH1
        {0, 1, {0, 2}, K::Left, MixNavCell{5, 2}},  // CH1 -> CH6
        {1, 1, {3, 1}, K::Right, MixNavCell{4, 1}},
        {0, 1, {2, 3}, K::PageDown, MixNavCell{2, 0}},  // Hi.4 -> Hi.1
        {0, 1, {2, 0}, K::PageUp, MixNavCell{2, 3}},    // Hi.1 -> Hi.4
        {4, 1, {9, 7}, K::PageDown, MixNavCell{9, 8}},  // Hi.8 -> Hi.9
        {4, 1, {9, 11}, K::PageDown, MixNavCell{9, 0}}, // Hi.12 -> Hi.1
        {4, 1, {15, 4}, K::Right, MixNavCell{0, 4}},
        {2, 2, {1, 13}, K::PageDown, MixNavCell{1, 12}}, // AUX2 -> AUX1
        {2, 3, {1, 18}, K::PageUp, MixNavCell{1, 19}},   // BT-L -> BT-R
        {2, 7, {11, 5}, K::PageDown, MixNavCell{11, 0}},
        {3, 5, {9, 17}, K::Right, MixNavCell{0, 17}},
        // A cell outside the source's rows, or a source without rows: nothing moves.
        {2, 2, {1, 0}, K::PageDown, std::nullopt},
        {0, 1, {6, 0}, K::Right, std::nullopt},
        {2, 4, {0, 0}, K::PageDown, std::nullopt},
        {2, 6, {0, 19}, K::PageUp, std::nullopt},
        {4, 9, {0, 0}, K::Right, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "class " << c.cls << " source " << c.source << " from "
                                        << c.from.channel << "," << c.from.position << " key " << int(c.key));
        EXPECT_EQ(MixNavigateTarget(c.cls, c.source, c.from, c.key), c.to);
    }
}

// The expected cell is channel 0 at MixFirstNavRow(source) whenever the class has live rows for
// that source, and nullopt otherwise.
TEST(MixerGrid, FirstFocusIsTheFirstEnabledCellOfTheSourceOrNone) {
    struct Case {
        int cls, source;
        std::optional<MixNavCell> cell;
    };
    const Case cases[] = {
        {1, 1, MixNavCell{0, 0}},  {1, 2, MixNavCell{0, 12}}, {1, 3, MixNavCell{0, 18}},
        {1, 5, MixNavCell{0, 16}}, {2, 8, MixNavCell{0, 16}}, {2, 7, MixNavCell{0, 0}},
        {1, 7, std::nullopt},      {3, 7, std::nullopt},      {4, 7, std::nullopt}, // no Low Level rows
        {0, 5, std::nullopt},      {0, 8, std::nullopt}, // class 0 has no optical rows
        {2, 4, std::nullopt},      {2, 6, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MixInitialFocusCell(c.cls, c.source), c.cell) << c.cls << "," << c.source;
}

// The same label id can fall in different groups by class and source. For example, 1511 is in
// group 7 under class 2 source 7 but in group 1 under source 1, and 1519 is in group 8 or 5 under
// sources 8 and 5.
TEST(MixerGrid, LabelGroupsAndTexts) {
    struct Group {
        int id, cls, source, group;
    };
    const Group groups[] = {
        {1511, 2, 7, 7}, {1516, 3, 7, 1}, {1511, 2, 1, 1}, {1536, 0, 1, 1}, {1544, 4, 1, 1},
        {1517, 1, 2, 2}, {1519, 2, 8, 8}, {1520, 1, 8, 5}, {1519, 2, 5, 5}, {1522, 0, 3, 3},
        {1585, 4, 2, 9}, {1589, 4, 2, 9}, {1523, 1, 1, 9}, {1738, 1, 1, 9}, {1237, 1, 1, 9},
    };
    for (const Group& g : groups)
        EXPECT_EQ(MixInputGroupOfLabel(g.id, g.cls, g.source), g.group)
            << g.id << "," << g.cls << "," << g.source;

    struct Text {
        int k, cls, source;
        unsigned id;
    };
    // Row 0's string depends on both class and source: 187 in class 0, 222 in class 1, and 255
    // under source 7 in class 2.
    const Text texts[] = {
        {0, 0, 1, 187},  {3, 0, 1, 190},  {4, 0, 1, 226},  {5, 0, 1, 227},  {0, 1, 1, 222},  {5, 4, 1, 227},
        {0, 2, 7, 255},  {5, 3, 7, 260},  {0, 2, 1, 187},  {5, 3, 2, 192},  {12, 0, 1, 228}, {13, 1, 1, 229},
        {12, 2, 1, 216}, {13, 4, 1, 217}, {16, 1, 1, 879}, {19, 0, 1, 882}, {16, 3, 1, 875}, {19, 4, 1, 878},
        {6, 4, 1, 193},  {7, 0, 1, 194},  {14, 1, 1, 249}, {15, 4, 1, 250}, {8, 0, 8, 261},  {9, 4, 8, 262},
        {8, 2, 5, 195},  {9, 1, 1, 196},  {10, 2, 1, 197}, {11, 3, 8, 198},
    };
    for (const Text& t : texts)
        EXPECT_EQ(MixRowLabelStringId(t.k, t.cls, t.source), t.id) << t.k << "," << t.cls << "," << t.source;
}

// The classes share three size groups, picked by group[]: class 0 alone, classes 1 to 3, and class
// 4 alone. Within each group, width and height grow with the density bin.
TEST(MixerGrid, WindowSizesByClassAndBin) {
    const MixSize sizes[3][5] = {
        {{1006, 509}, {1146, 648}, {1438, 790}, {1723, 898}, {1872, 1045}},
        {{1328, 725}, {1518, 932}, {1898, 1139}, {2277, 1294}, {2467, 1501}},
        {{1621, 750}, {1940, 966}, {2432, 1178}, {2736, 1338}, {3265, 1553}},
    };
    const int group[5] = {0, 1, 1, 1, 2};
    for (int cls = 0; cls < 5; ++cls)
        for (int bin = 0; bin < 5; ++bin) {
            const MixSize s = MixWindowSize(cls, bin);
            EXPECT_EQ(s.width, sizes[group[cls]][bin].width) << cls << "," << bin;
            EXPECT_EQ(s.height, sizes[group[cls]][bin].height) << cls << "," << bin;
        }
}

// The band, pitch and origin tables come from separate figures; the band of the high-level rows spans
// as many row pitches as the class has such rows, and the grid fits the window.
TEST(MixerGrid, GeometryTablesAgreeWithEachOther) {
    // These are the high-level row counts per class, matching the source-1 live masks above: 4, 6,
    // 8, 8 and 12 rows.
    const int hiRows[5] = {4, 6, 8, 8, 12};
    for (int bin = 0; bin < 5; ++bin) {
        for (int cls = 0; cls < 5; ++cls) {
            SCOPED_TRACE(testing::Message() << "bin " << bin << " class " << cls);
            const MixGridMetrics m = MixMetrics(bin, cls);
            const MixBand band = MixActiveBand(bin, cls, 1);
            // The tolerance of 6 pixels allows for rounding between the separately given band and
            // pitch figures.
            EXPECT_LE(std::abs(band.height - hiRows[cls] * m.dy), 6);
            const MixSize size = MixWindowSize(cls, bin);
            const int rows = int(ShownRows(cls).size());
            // Checks the slider of the last shown row in the last shown output column, which is
            // the grid's bottom-right corner.
            const MixPoint lastSlider = MixSliderPos(m, MixLastShownChannel(cls), rows - 1);
            EXPECT_LT(lastSlider.x, size.width);
            EXPECT_LT(lastSlider.y, size.height);
            // The first edit column must end no further right than where the slider column begins.
            EXPECT_LT(MixEditPos(m, 0, 0).x + m.editWidth, m.sliderX0 + 1);
        }
    }
    // Spot figures straight from the tables.
    const MixGridMetrics m = MixMetrics(0, 1);
    // At bin 0 class 1, x is the origin 77 plus one channel pitch of 161, and y is 94 plus two row
    // pitches of 54.
    EXPECT_EQ(MixEditPos(m, 1, 2), (MixPoint{77 + 161, 94 + 2 * 54}));
    EXPECT_EQ(MixHeaderPos(MixMetrics(4, 4), 15), (MixPoint{167 + 15 * 194, 88}));
    EXPECT_EQ(MixLabelPos(MixMetrics(2, 3), 13), (MixPoint{16, 120 + 13 * 75}));
    EXPECT_EQ(MixActiveBand(4, 4, 3).top, 1393);
    EXPECT_EQ(MixActiveBand(0, 0, 8).top, 399); // any other source marks the Bluetooth rows in class 0
    EXPECT_EQ(MixActiveBand(1, 1, 7).height, 366);
    EXPECT_EQ(MixSliderBitmaps(3).lit, 678u);
    EXPECT_EQ(MixSliderBitmaps(4).thumbOffset, 8);
}

} // namespace
