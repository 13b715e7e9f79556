// Layout geometry per model class and density: the design's own numbers (golden rows, bin edges), and
// consistency of every class x bin (strip order, marker under the channel button, launcher buttons).
#include <gtest/gtest.h>

#include "framework/dpi.h"
#include "model/device_info.h"
#include "resources/layout/main_layout.h"
#include "resources/templates/main_dialog_ids.h"

namespace {

// A rectangle as the design gives it: origin and size.
struct R {
    int x, y, w, h;
};

// Turns origin and size into edges: {129, 449, 214, 24} becomes left 129, top 449, right 343,
// bottom 473.
CRect Rect(R r) {
    return {r.x, r.y, r.x + r.w, r.y + r.h};
}

// Compares rectangles as "left,top WxH" text, so a failure shows both the position and the size.
std::string Show(const CRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.Width()) + "x" +
           std::to_string(r.Height());
}

// The highest density of each bin.
constexpr int kBinTop[kDpiBinCount] = {109, 131, 157, 187, 240};

} // namespace

// The design's own numbers for channel strips, by kind, class, density and channel or pair index.
TEST(MainLayout, StripRowsTheDesignGives) {
    struct Case {
        StripKind kind;
        int cls, dpi, index;
        R expect;
    };
    // Later channels sit one pitch further along: in class 0 the level edit of channel 6 is at 137
    // + 5 * 214 = 1207; bridges step by two channel pitches (class 4: 102 + 7 * 158). At bin
    // edges, 109 dpi keeps 96's positions but grows the level edit from 16 to 18 high, and 132 dpi
    // moves the channel button from y 609 to 744 as the next bin starts.
    const Case cases[] = {
        // Bin 96, channel 1 of each class.
        {StripKind::Bridge, 0, 96, 0, {129, 449, 214, 24}},
        {StripKind::Bridge, 1, 96, 0, {83, 449, 166, 24}},
        {StripKind::Bridge, 2, 96, 0, {57, 449, 114, 24}},
        {StripKind::Bridge, 3, 96, 0, {69, 449, 134, 24}},
        {StripKind::Bridge, 4, 96, 0, {102, 449, 78, 24}},
        {StripKind::ChannelButton, 0, 96, 0, {51, 473, 156, 24}},
        {StripKind::ChannelButton, 2, 96, 0, {9, 473, 100, 24}},
        {StripKind::ChannelButton, 4, 96, 0, {64, 473, 75, 24}},
        {StripKind::LevelEdit, 1, 96, 0, {91, 509, 50, 16}},
        {StripKind::LevelEdit, 2, 96, 0, {55, 506, 50, 16}},
        {StripKind::LevelSlider, 2, 96, 0, {56, 528, 50, 99}},
        {StripKind::LevelSlider, 4, 96, 0, {84, 535, 50, 99}},
        {StripKind::MuteButton, 3, 96, 0, {70, 633, 18, 16}},
        {StripKind::MuteButton, 4, 96, 0, {84, 644, 18, 16}},
        {StripKind::PhaseButton, 0, 96, 0, {157, 634, 30, 16}},
        {StripKind::LinkButton, 4, 96, 0, {84, 670, 50, 16}},
        {StripKind::DelayUnitButton, 2, 96, 0, {85, 677, 20, 12}},
        {StripKind::DelayUnitButton, 4, 96, 0, {114, 696, 20, 12}},
        {StripKind::DelayCaption, 3, 96, 0, {70, 678, 24, 12}},
        {StripKind::DelayEdit, 0, 96, 0, {137, 692, 50, 16}},
        {StripKind::DelayEdit, 4, 96, 0, {84, 718, 50, 16}},
        // Last channel (and pair) of each class: channel 1's x plus the pitch.
        {StripKind::LevelEdit, 0, 96, 5, {137 + 5 * 214, 509, 50, 16}},
        {StripKind::LevelEdit, 1, 96, 7, {91 + 7 * 166, 509, 50, 16}},
        {StripKind::LevelEdit, 2, 96, 11, {55 + 11 * 110, 506, 50, 16}},
        {StripKind::LevelEdit, 3, 96, 9, {70 + 9 * 132, 506, 50, 16}},
        {StripKind::LevelEdit, 4, 96, 15, {84 + 15 * 79, 509, 50, 16}},
        {StripKind::Bridge, 4, 96, 7, {102 + 7 * 2 * 79, 449, 78, 24}},
        {StripKind::ChannelButton, 2, 168, 11, {2089, 844, 179, 42}},
        {StripKind::ChannelButton, 3, 192, 9, {2222, 981, 230, 48}},
        // Bin 192, class 0: the design's telling row.
        {StripKind::Bridge, 0, 192, 0, {241, 943, 395, 38}},
        {StripKind::ChannelButton, 0, 192, 0, {95, 981, 290, 48}},
        {StripKind::ChannelButton, 0, 192, 5, {2082, 981, 290, 48}},
        {StripKind::LevelEdit, 0, 192, 0, {263, 1051, 81, 32}},
        {StripKind::LevelSlider, 0, 192, 0, {263, 1095, 81, 206}},
        {StripKind::MuteButton, 0, 192, 0, {263, 1313, 36, 32}},
        {StripKind::PhaseButton, 0, 192, 0, {300, 1313, 44, 32}},
        {StripKind::LinkButton, 0, 192, 0, {263, 1357, 81, 32}},
        {StripKind::DelayUnitButton, 0, 192, 0, {304, 1401, 40, 24}},
        {StripKind::DelayCaption, 0, 192, 0, {257, 1405, 48, 24}},
        {StripKind::DelayEdit, 0, 192, 5, {263 + 5 * 397, 1437, 81, 32}},
        // Bin edges: positions and fixed sizes from the bin, ScaleForDpi sizes from the density.
        {StripKind::LevelEdit, 1, 109, 0, {91, 509, 50, 18}},
        {StripKind::ChannelButton, 1, 110, 1, {12 + 188, 609, 178, 27}},
        {StripKind::ChannelButton, 1, 131, 0, {12, 609, 178, 32}},
        {StripKind::ChannelButton, 1, 132, 0, {15, 744, 224, 33}},
        {StripKind::MuteButton, 2, 157, 0, {72, 994, 27, 26}},
        {StripKind::MuteButton, 2, 158, 0, {88, 1130, 31, 26}},
        {StripKind::DelayUnitButton, 4, 187, 0, {177, 1242, 35, 23}},
        {StripKind::DelayUnitButton, 4, 188, 0, {199, 1441, 40, 23}},
        {StripKind::LevelSlider, 3, 187, 0, {121, 942, 76, 176}},
        {StripKind::LevelSlider, 3, 188, 0, {130, 1092, 81, 206}},
    };
    // The index is the channel for most kinds and the pair for bridges.
    for (const Case& c : cases)
        EXPECT_EQ(Show(StripRect(c.kind, c.cls, c.dpi, c.index)), Show(Rect(c.expect)))
            << "kind " << int(c.kind) << " class " << c.cls << " dpi " << c.dpi << " index " << c.index;
}

// Routing cells and their labels, by class, density, output (strip) and slot.
TEST(MainLayout, RoutingCellsLabelsAndLegend) {
    struct Case {
        int cls, dpi, output, slot;
        R cell, label;
    };
    // Slots step by 27 in class 0, 17 in class 1, 15 in class 2 and 13 in class 4 at 96 dpi. A
    // class 4 label stays at x 19 for every output, whereas the other classes' labels follow their
    // strip.
    const Case cases[] = {
        {0, 96, 0, 0, {71, 509, 12, 12}, {88, 508, 36, 16}},
        {0, 96, 5, 7, {71 + 5 * 214, 509 + 7 * 27, 12, 12}, {88 + 5 * 214, 508 + 7 * 27, 36, 16}},
        {1, 96, 0, 11, {25, 509 + 11 * 17, 12, 12}, {42, 508 + 11 * 17, 36, 16}},
        {2, 96, 11, 13, {12 + 11 * 110, 505 + 13 * 15, 12, 12}, {25 + 11 * 110, 504 + 13 * 15, 30, 16}},
        {3, 96, 0, 0, {19, 505, 12, 12}, {35, 504, 36, 16}},
        {3, 109, 0, 0, {19, 505, 13, 13}, {35, 504, 40, 18}},
        {4, 96, 15, 17, {68 + 15 * 79, 505 + 17 * 13, 12, 12}, {19, 504 + 17 * 13, 36, 16}},
        {4, 192, 0, 0, {126, 1045, 24, 24}, {36, 1044, 72, 32}},
        {4, 192, 3, 2, {126 + 3 * 147, 1045 + 2 * 27, 24, 24}, {36, 1044 + 2 * 27, 72, 32}},
        // Above about 215 dpi a cell stays one pixel short of class 4's slot pitch.
        {4, 240, 0, 1, {126, 1045 + 27, 26, 26}, {36, 1044 + 27, 90, 40}},
    };
    // Each case checks the cell and its label without the language flag.
    for (const Case& c : cases) {
        EXPECT_EQ(Show(RouteCellRect(c.cls, c.dpi, c.output, c.slot)), Show(Rect(c.cell)))
            << "class " << c.cls << " dpi " << c.dpi;
        EXPECT_EQ(Show(RouteLabelRect(c.cls, c.dpi, c.output, c.slot, false)), Show(Rect(c.label)))
            << "class " << c.cls << " dpi " << c.dpi;
    }
    // Class 4's legend column moves with the language.
    EXPECT_EQ(RouteLabelRect(4, 96, 0, 0, true).left, 17);
    // With the flag set, class 4's legend column starts at 17 instead of 19 at 96 dpi, and at 30
    // instead of 36 at 192 dpi.
    EXPECT_EQ(RouteLabelRect(4, 192, 0, 0, true).left, 30);
    // Slot orders; the two hidden inputs (columns 14, 15) belong to no class.
    EXPECT_EQ(RouteSlotOfColumn(0, 10), 6);
    EXPECT_EQ(RouteSlotOfColumn(0, 4), -1);
    EXPECT_EQ(RouteSlotOfColumn(2, 12), 6);
    EXPECT_EQ(RouteSlotOfColumn(4, 16), 8);
    EXPECT_EQ(RouteSlotOfColumn(4, 6), 12);
    // Columns 14 and 15 get -1 in every class.
    for (int cls = 0; cls < kModelClassCount; ++cls) {
        EXPECT_EQ(RouteSlotOfColumn(cls, 14), -1);
        EXPECT_EQ(RouteSlotOfColumn(cls, 15), -1);
    }
}

TEST(MainLayout, CurveColumnSideButtonsAndTitleLabels) {
    // Curve buttons step by 35 for class 0 and by 13 for class 4 at 96 dpi, and by 55 and 28 at
    // 192 dpi.
    EXPECT_EQ(Show(CurveButtonRect(0, 96, 1)), Show(Rect({1021, 57 + 35, 32, 12})));
    EXPECT_EQ(Show(CurveButtonRect(4, 96, 15)), Show(Rect({1021, 50 + 15 * 13, 32, 12})));
    EXPECT_EQ(Show(CurveButtonRect(1, 192, 7)), Show(Rect({1890, 105 + 7 * 55, 60, 22})));
    EXPECT_EQ(Show(CurveButtonRect(4, 192, 15)), Show(Rect({1890, 98 + 15 * 28, 60, 22})));

    // Returns "missing" for an id the list lacks, so the mismatch shows in the failure message.
    auto side = [](int cls, int date, int dpi, UINT id) {
        for (const PlacedControl& b : SideButtonRects(cls, date, dpi))
            if (b.id == id)
                return Show(b.rect);
        return std::string("missing");
    };
    // Two columns after 201006 or in classes 2 and 4; stacked full width otherwise.
    EXPECT_EQ(side(0, 201007, 96, IDC_PRESET_MANAGER), Show(Rect({1096, 149, 144, 26})));
    // In two columns, input volume and subwoofer set-up are each 70 wide, at x 1096 and 1170.
    EXPECT_EQ(side(0, 201007, 96, IDC_INPUT_VOLUME), Show(Rect({1096, 180, 70, 26})));
    EXPECT_EQ(side(0, 201007, 96, IDC_SUB_SETUP), Show(Rect({1170, 180, 70, 26})));
    EXPECT_EQ(side(2, 190101, 96, IDC_DELAY_CALC), Show(Rect({1096, 211, 70, 26})));
    // The second column at 192 dpi starts one 130-wide button and a 9-pixel gap after 2035.
    EXPECT_EQ(side(4, 190101, 192, IDC_DELAY_GROUP), Show(Rect({2035 + 130 + 9, 439, 130, 48})));
    // Up to 201006, class 0 stacks full width: input volume takes the first 144-wide row at y 149.
    EXPECT_EQ(side(0, 201006, 96, IDC_INPUT_VOLUME), Show(Rect({1096, 149, 144, 26})));
    EXPECT_EQ(side(3, 201006, 96, IDC_PRESET_MANAGER), Show(Rect({1096, 180, 144, 26})));
    EXPECT_EQ(side(1, 201006, 144, IDC_DELAY_CALC), Show(Rect({1566, 332, 207, 36})));

    // Returns a default PanelLabelPlace for an id the list lacks.
    auto label = [](int dpi, bool zh, UINT id) {
        for (const PanelLabelPlace& l : PanelLabelRects(dpi, zh))
            if (l.id == id)
                return l;
        return PanelLabelPlace{};
    };
    EXPECT_EQ(Show(label(96, false, IDC_HIGHPASS_CAPTION).rect), Show(Rect({1100, 257, 107, 25})));
    EXPECT_EQ(Show(label(96, false, IDC_OCT_CAPTION).rect), Show(Rect({1176, 391, 60, 16})));
    EXPECT_EQ(Show(label(96, false, IDC_MODEL_NAME).rect), Show(Rect({131, 10, 41, 36})));
    EXPECT_EQ(Show(label(96, false, IDC_SOURCE_CAPTION).rect), Show(Rect({253, 10, 40, 36})));
    EXPECT_EQ(Show(label(192, false, IDC_LOWPASS_CAPTION).rect), Show(Rect({2241, 533, 199, 51})));
    EXPECT_EQ(Show(label(192, false, IDC_MODEL_NAME).rect), Show(Rect({243, 24, 77, 36})));
    EXPECT_EQ(Show(label(192, false, IDC_SOURCE_CAPTION).rect), Show(Rect({452, 24, 100, 36})));
    // Labels that are moved, not resized; only the mixer caption shifts in Chinese (414 to 431,
    // 786 to 813).
    const int movedOnly[][4] = {// id, dpi, x Western, x Chinese
                                {IDC_LINK_STATUS, 96, 172, 172},      {IDC_CUR_MODE_TEXT, 96, 540, 540},
                                {IDC_HI_MIX_CAPTION, 96, 414, 431},   {IDC_LINK_STATUS, 192, 320, 320},
                                {IDC_CUR_MODE_TEXT, 192, 1080, 1080}, {IDC_HI_MIX_CAPTION, 192, 786, 813}};
    for (const auto& m : movedOnly) {
        const PanelLabelPlace west = label(m[1], false, m[0]);
        EXPECT_FALSE(west.resize) << m[0];
        EXPECT_EQ(west.rect.left, m[2]) << m[0];
        // These labels sit at y 10 at 96 dpi and at y 24 at 192 dpi.
        EXPECT_EQ(west.rect.top, m[1] == 96 ? 10 : 24) << m[0];
        EXPECT_EQ(label(m[1], true, m[0]).rect.left, m[3]) << m[0];
    }
}

TEST(MainLayout, BackgroundsAndWindowSizes) {
    // Background bitmaps are picked by class and density bin.
    EXPECT_EQ(BackgroundBitmap(0, 0).bitmapId, 838u);
    EXPECT_EQ(BackgroundBitmap(2, 3).bitmapId, 601u);
    EXPECT_EQ(BackgroundBitmap(4, 4).bitmapId, 974u);
    // Classes 0 to 3 reuse their bin 0 bitmap in bin 4 and share the same window sizes in bins 1
    // and 4.
    for (int cls = 0; cls < 4; ++cls) {
        EXPECT_EQ(BackgroundBitmap(cls, 4).bitmapId, BackgroundBitmap(cls, 0).bitmapId);
        EXPECT_EQ(MainWindowSize(cls, 4), CSize(2467, 1501));
        EXPECT_EQ(MainWindowSize(cls, 1), CSize(1518, 932));
    }
    // Class 4 has its own sizes: at bin 4 it is 52 pixels taller than the other classes.
    EXPECT_EQ(MainWindowSize(4, 0), CSize(1328, 750));
    EXPECT_EQ(MainWindowSize(4, 4), CSize(2467, 1553));
}

TEST(MainLayout, MarkerLineUnderTheChannelButtonAndRefusedBeyondTheModel) {
    // Class 1 at 96 dpi: channel 2 from (337, 497), channel 5 from (835, 497), 156 wide; at 100 dpi y 498.
    EXPECT_EQ(Show(*ChannelMarkerRect(1, 96, 2)), Show(Rect({337, 497, 156, 1})));
    EXPECT_EQ(Show(*ChannelMarkerRect(1, 96, 5)), Show(Rect({835, 497, 156, 1})));
    // 100 dpi falls in the same bin as 96, yet the line moves down one pixel.
    EXPECT_EQ(ChannelMarkerRect(1, 100, 5)->top, 498);
    EXPECT_EQ(Show(*ChannelMarkerRect(0, 192, 5)), Show(Rect({2082, 1029, 290, 1})));
    // Channels the class lacks, and classes that do not exist, have no line.
    EXPECT_FALSE(ChannelMarkerRect(0, 96, 6));
    EXPECT_FALSE(ChannelMarkerRect(1, 96, 8));
    EXPECT_FALSE(ChannelMarkerRect(3, 192, 10));
    EXPECT_FALSE(ChannelMarkerRect(4, 96, 16));
    EXPECT_FALSE(ChannelMarkerRect(4, 96, -1));
    // Classes 5 and -1 do not exist.
    EXPECT_FALSE(ChannelMarkerRect(5, 96, 0));
    EXPECT_FALSE(ChannelMarkerRect(-1, 96, 0));
    // The last channel of class 4 still has a line.
    EXPECT_TRUE(ChannelMarkerRect(4, 96, 15));
}

// Every class at the nominal and the highest density of every bin: strips in order inside their
// pitch, nothing off the window, the marker under its button and on the background's eraser band.
TEST(MainLayout, EveryClassAndBinIsConsistent) {
    // Runs every class and bin, at the bin's nominal and highest density.
    for (int cls = 0; cls < kModelClassCount; ++cls) {
        const int n = ChannelCountForModel(cls);
        for (int bin = 0; bin < kDpiBinCount; ++bin) {
            const CSize window = MainWindowSize(cls, bin);
            for (int dpi : {kDpiBinNominal[bin], kBinTop[bin]}) {
                SCOPED_TRACE("class " + std::to_string(cls) + " dpi " + std::to_string(dpi));
                // Both densities must fall in the bin, or the window size used for the bounds
                // would be another bin's.
                ASSERT_EQ(DpiBin(dpi), bin);
                auto inside = [&](const CRect& r, const std::string& what) {
                    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= window.cx && r.bottom <= window.cy)
                        << what << " " << Show(r);
                };
                for (int k = 0; k < n; ++k) {
                    const CRect button = StripRect(StripKind::ChannelButton, cls, dpi, k);
                    // A strip ends where the next channel's button starts, and the last strip ends
                    // at the window's width.
                    const int stripEnd =
                        k + 1 < n ? StripRect(StripKind::ChannelButton, cls, dpi, k + 1).left : window.cx;
                    // The strip's controls top to bottom, none overlapping the next.
                    const StripKind column[] = {StripKind::ChannelButton, StripKind::LevelEdit,
                                                StripKind::LevelSlider,   StripKind::MuteButton,
                                                StripKind::LinkButton,    StripKind::DelayUnitButton,
                                                StripKind::DelayEdit};
                    // The strip's controls lie inside [button.left, stripEnd], and each ends above
                    // the top of the next one in the column.
                    for (size_t i = 0; i < std::size(column); ++i) {
                        const CRect r = StripRect(column[i], cls, dpi, k);
                        inside(r, "strip kind " + std::to_string(int(column[i])));
                        EXPECT_GE(r.left, button.left) << int(column[i]);
                        EXPECT_LE(r.right, stripEnd) << int(column[i]);
                        if (i + 1 < std::size(column)) {
                            EXPECT_LE(r.bottom, StripRect(column[i + 1], cls, dpi, k).top) << int(column[i]);
                        }
                    }
                    // Mute lies left of phase, phase ends within the level edit's right edge, and
                    // the delay caption lies above the delay edit.
                    const CRect mute = StripRect(StripKind::MuteButton, cls, dpi, k);
                    const CRect phase = StripRect(StripKind::PhaseButton, cls, dpi, k);
                    EXPECT_LE(mute.right, phase.left);
                    EXPECT_LE(phase.right, StripRect(StripKind::LevelEdit, cls, dpi, k).right);
                    EXPECT_LE(StripRect(StripKind::DelayCaption, cls, dpi, k).bottom,
                              StripRect(StripKind::DelayEdit, cls, dpi, k).top);
                    // The marker lies on the line under the button, within the background's band.
                    const CRect line = *ChannelMarkerRect(cls, dpi, k);
                    // The marker is the button's width and starts at the button's left edge and
                    // bottom.
                    EXPECT_EQ(line.top, button.bottom);
                    EXPECT_EQ(line.left, button.left);
                    EXPECT_EQ(line.Width(), button.Width());
                    // A bin that reuses bin 0's bitmap (classes 0 to 3 at bin 4) takes its eraser
                    // band from bin 0 as well.
                    const int imageBin =
                        BackgroundBitmap(cls, bin).bitmapId == BackgroundBitmap(cls, 0).bitmapId ? 0 : bin;
                    const CRect band = MarkerBandRect(cls, imageBin, k);
                    // The line's y is scaled by bitmap height over window height and truncated,
                    // and it must fall in [band.top, band.bottom).
                    const double sy = double(BackgroundBitmap(cls, imageBin).height) / window.cy;
                    const int imageY = static_cast<int>(line.top * sy);
                    EXPECT_TRUE(imageY >= band.top && imageY < band.bottom) << imageY << " " << Show(band);
                    // Routing cells in the strip, left of the level edit, in slot order.
                    const int slotCount = static_cast<int>(RouteSlotColumns(cls).size());
                    for (int s = 0; s < slotCount; ++s) {
                        const CRect cell = RouteCellRect(cls, dpi, k, s);
                        inside(cell, "cell");
                        // Class 4 cells may start one pixel left of the button.
                        EXPECT_GE(cell.left, cls == 4 ? button.left - 1 : button.left);
                        EXPECT_LE(cell.right, StripRect(StripKind::LevelEdit, cls, dpi, k).left);
                        EXPECT_GE(cell.top, button.bottom);
                        if (s > 0) {
                            // The slots stack downwards without overlap.
                            EXPECT_GE(cell.top, RouteCellRect(cls, dpi, k, s - 1).bottom);
                        }
                        const CRect label = RouteLabelRect(cls, dpi, k, s, false);
                        inside(label, "label");
                        // Class 4 labels sit in the legend column instead of right of their cell,
                        // so they are not checked against it.
                        if (cls != 4) {
                            EXPECT_GE(label.left, cell.right);
                        }
                    }
                }
                // Pairs whose two channels both exist: class 0's six channels give pairs 0 to 2.
                for (int p = 0; 2 * p + 1 < n; ++p) {
                    const CRect bridge = StripRect(StripKind::Bridge, cls, dpi, p);
                    inside(bridge, "bridge");
                    // A bridge lies above its first channel's button and, when a next pair exists
                    // (2p + 3 < n), ends before that pair's bridge.
                    EXPECT_LE(bridge.bottom, StripRect(StripKind::ChannelButton, cls, dpi, 2 * p).top);
                    if (2 * p + 3 < n) {
                        EXPECT_LE(bridge.right, StripRect(StripKind::Bridge, cls, dpi, p + 1).left);
                    }
                }
                // Curve buttons stack downwards and end left of the first side button in the
                // layout of date 0.
                for (int k = 0; k < n; ++k) {
                    const CRect curve = CurveButtonRect(cls, dpi, k);
                    inside(curve, "curve");
                    if (k + 1 < n) {
                        EXPECT_LE(curve.bottom, CurveButtonRect(cls, dpi, k + 1).top);
                    }
                    EXPECT_LE(curve.right, SideButtonRects(cls, 0, dpi)[0].rect.left);
                }
                // Dates on either side of the 201006/201007 boundary.
                for (int date : {201006, 201007}) {
                    const auto side = SideButtonRects(cls, date, dpi);
                    for (size_t i = 0; i < side.size(); ++i) {
                        inside(side[i].rect, "side");
                        for (size_t j = i + 1; j < side.size(); ++j) {
                            const CRect& a = side[i].rect;
                            const CRect& b = side[j].rect;
                            // Edges that only touch do not count as overlap.
                            const bool overlap =
                                a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
                            // Stacked full width, the hidden subwoofer and delay-group buttons keep
                            // their two-column place under the full-width ones.
                            if (SideButtonsInTwoColumns(cls, date) || (i < 3 && j < 3)) {
                                EXPECT_FALSE(overlap) << side[i].id << " " << side[j].id;
                            }
                        }
                    }
                }
            }
        }
    }
}

TEST(MainLayout, BridgesSourcesAndModelNames) {
    // Pairs shown where both channels exist; bridgeable sets per class, class 1's pair 3 not for "+".
    EXPECT_TRUE(BridgePairShown(0, 2));
    EXPECT_FALSE(BridgePairShown(0, 3));
    EXPECT_TRUE(BridgePairShown(3, 4));
    EXPECT_FALSE(BridgePairShown(3, 5));
    EXPECT_TRUE(BridgePairShown(4, 7));
    // The third argument can refuse a pair the class otherwise bridges: class 1 pair 2 gives true
    // with 0 and false with 1.
    EXPECT_TRUE(BridgePairBridgeable(1, 2, 0));
    EXPECT_FALSE(BridgePairBridgeable(1, 2, 1));
    // Class 0's pair 2 is shown but cannot be bridged.
    EXPECT_FALSE(BridgePairBridgeable(0, 2, 0));
    EXPECT_TRUE(BridgePairBridgeable(2, 7, 0));
    EXPECT_TRUE(BridgePairBridgeable(3, 3, 0));
    EXPECT_FALSE(BridgePairBridgeable(3, 4, 0));
    EXPECT_TRUE(BridgePairBridgeable(4, 5, 0));
    EXPECT_FALSE(BridgePairBridgeable(4, 6, 0));

    // Source clamp: {class, source} -> {source, combo index}.
    const int cases[][4] = {
        {0, 0, 0, -1}, {0, 1, 1, 0}, {0, 3, 3, 2}, {0, 4, 1, 0}, {0, 5, 1, 0},  {0, 8, 1, 0}, {1, 4, 4, 3},
        {1, 5, 5, 3},  {1, 6, 1, 0}, {1, 8, 1, 0}, {3, 5, 5, 3}, {3, 7, 1, 0},  {2, 1, 1, 0}, {2, 3, 3, 2},
        {2, 4, 1, 0},  {2, 5, 5, 3}, {2, 6, 1, 0}, {2, 7, 7, 4}, {2, 8, 8, 5},  {4, 4, 1, 0}, {4, 5, 5, 3},
        {4, 6, 1, 0},  {4, 7, 1, 0}, {4, 2, 2, 1}, {2, 9, 1, 0}, {4, -3, 1, 0},
    };
    // A source the class lacks, or one out of range, falls back to source 1 at combo index 0;
    // source 0 is kept with index -1 (no combo item). Supported sources keep their number and map
    // to an index by class: class 2 puts 7 at index 4 and 8 at index 5.
    for (const auto& c : cases) {
        const SourceChoice got = ClampSourceForModel(c[0], c[1]);
        EXPECT_EQ(got.source, c[2]) << "class " << c[0] << " source " << c[1];
        EXPECT_EQ(got.comboIndex, c[3]) << "class " << c[0] << " source " << c[1];
    }

    // The label depends on the class and on the other two arguments: class 0 gives different names
    // for 1 and 0 in the second argument, and class 1 changes with the second or the third.
    EXPECT_STREQ(ModelLabelText(0, 1, 0), "Cirro");
    EXPECT_STREQ(ModelLabelText(0, 0, 0), "Dunva");
    EXPECT_STREQ(ModelLabelText(1, 0, 1), "Cirro+");
    EXPECT_STREQ(ModelLabelText(1, 1, 0), "Arvo");
    EXPECT_STREQ(ModelLabelText(4, 0, 0), "Garro");
}
