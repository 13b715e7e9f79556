// Geometry of the response view: plot layout per bin and size, axis positions and shapes.
#include <gtest/gtest.h>

#include "graph/spectrum_geometry.h"

// Each case fixes a client size at one dpi and checks the plot rectangle, row height and zero-dB
// line. The plot is three times PixelsPerDecade's width wide, one step per decade from 20 Hz to 20
// kHz: 954 = 3 × 318, 1080 = 3 × 360 and 1770 = 3 × 590. At 240 dpi it lays out like 192.
TEST(SpectrumGeometry, LayoutPerBinAndClientSize) {
    struct Case {
        int dpi;
        CRect client;
        CRect plot;
        int row;
        int zero;
    };
    const Case cases[] = {
        // 96 dpi, width 1100: the 954 px axis is centred (30 + (1100 - 954 - 40) / 2 = 83).
        {96, CRect(0, 0, 1100, 218), CRect(83, 10, 1037, 196), 31, 103},
        // Too narrow to centre: the axis starts 30 px in and runs past the client's right edge.
        {96, CRect(0, 0, 960, 222), CRect(30, 12, 984, 198), 31, 105},
        // Height 219: h mod 6 = 1, so the plot top lies one pixel above the +15 dB line.
        {100, CRect(0, 0, 1000, 219), CRect(33, 10, 987, 197), 31, 104},
        {120, CRect(0, 0, 1138, 284), CRect(39, 10, 1119, 262), 42, 136},
        {144, CRect(0, 0, 1420, 356), CRect(45, 10, 1395, 334), 54, 172},
        {168, CRect(0, 0, 1710, 410), CRect(46, 10, 1684, 388), 63, 199},
        {192, CRect(0, 0, 1852, 482), CRect(51, 10, 1821, 460), 75, 235},
        {240, CRect(0, 0, 1852, 483), CRect(51, 10, 1821, 461), 75, 236},
    };
    for (const Case& c : cases) {
        const SpectrumLayout layout = ComputeSpectrumLayout(c.client, c.dpi);
        EXPECT_EQ(layout.plot, c.plot) << c.dpi << " " << c.client.Width() << "x" << c.client.Height();
        EXPECT_EQ(layout.rowHeight, c.row) << c.dpi;
        EXPECT_EQ(layout.zeroY, c.zero) << c.dpi;
    }
    // The +15 dB line stands three 31 px rows above zeroY, so at height 219 it lies at 104 - 93 =
    // 11.
    EXPECT_EQ(ComputeSpectrumLayout(CRect(0, 0, 1000, 219), 96).zeroY - 3 * 31, 11)
        << "+15 dB line below the top";
}

TEST(SpectrumGeometry, AxisPositions) {
    const SpectrumLayout layout = ComputeSpectrumLayout(CRect(0, 0, 1100, 218), 96);
    // FreqToX counts decades above 20 Hz from plot.left. 20000 Hz is three decades in: 83 + 3 ×
    // 318 = 1037. MarkerX stands 5 px left of the frequency's x.
    EXPECT_EQ(FreqToX(layout, 20), 83);
    EXPECT_EQ(FreqToX(layout, 1000), 83 + 540); // trunc(1.69897 * 318)
    EXPECT_EQ(FreqToX(layout, 20000), 1037);
    EXPECT_EQ(MarkerX(layout, 20), 78);
    // Gains move 31 px per 5 dB from zeroY: +15 dB is 93 px up, and -3.5 dB is 21.7 px down,
    // truncated to 21.
    EXPECT_EQ(GainToY(layout, 15.0), 103 - 93);
    EXPECT_EQ(GainToY(layout, -3.5), 103 + 21); // trunc(103 + 21.7)
    EXPECT_EQ(XToFreq(layout, 83), 20) << "20.000000000000004 truncates to 20";
    EXPECT_EQ(XToFreq(layout, 83 + 318), 200);
    // The pairs 109/110 and 187/188 pin both sides of two steps in the per-decade width.
    EXPECT_EQ(PixelsPerDecade(109), 318);
    EXPECT_EQ(PixelsPerDecade(110), 360);
    EXPECT_EQ(PixelsPerDecade(157), 450);
    EXPECT_EQ(PixelsPerDecade(187), 546);
    EXPECT_EQ(PixelsPerDecade(188), 590);
}

TEST(SpectrumGeometry, BandShapesAroundQ07) {
    const SpectrumLayout layout = ComputeSpectrumLayout(CRect(0, 0, 1100, 218), 96);
    const int c = FreqToX(layout, 1000);
    CPoint p[kBandPointCount];
    // At Q 0.7 the ends lie 398 / Q = 568.57 px either side of the centre, and the inner control
    // points lie a tenth of that away. +6 dB lifts the peak 37.2 px: 103 - 37.2 truncated is 65.
    ComputeBandShape(layout, 1000, 6.0, 0.7, p);
    ASSERT_EQ(c, 623);
    // x truncated after the arithmetic: 623 - 568.57 = 54.43 -> 54.
    const CPoint wide[kBandPointCount] = {{54, 103}, {623, 103}, {566, 65},  {623, 65},
                                          {679, 65}, {623, 103}, {1191, 103}};
    for (int i = 0; i < kBandPointCount; ++i)
        EXPECT_EQ(p[i], wide[i]) << "Q 0.7, point " << i;
    // At Q 0.69 the ends stand 542–543 px out rather than 398 / Q = 576.8, and a 0 dB gain keeps
    // every point on zeroY.
    ComputeBandShape(layout, 1000, 0.0, 0.69, p);
    const CPoint fixed[kBandPointCount] = {{80, 103},  {572, 103}, {579, 103}, {623, 103},
                                           {666, 103}, {673, 103}, {1165, 103}};
    for (int i = 0; i < kBandPointCount; ++i)
        EXPECT_EQ(p[i], fixed[i]) << "Q 0.69, point " << i;
}

TEST(SpectrumGeometry, FilterShapesAndDepths) {
    const SpectrumLayout layout = ComputeSpectrumLayout(CRect(0, 0, 1100, 218), 96);
    const int x = FreqToX(layout, 100);
    CPoint hp[kFilterPointCount];
    // The far end lies a whole plot width (954 px) beyond 100 Hz at the depth for its slope and
    // type, while point 3 meets zeroY; the low-pass mirrors this to the right.
    ASSERT_TRUE(ComputeHighPassShape(layout, 100, 24, 2, hp));
    EXPECT_EQ(hp[0], CPoint(x - 954, 1750));
    EXPECT_EQ(hp[3], CPoint(x + 210, 103));
    CPoint lp[kFilterPointCount];
    ASSERT_TRUE(ComputeLowPassShape(layout, 100, 48, 1, lp));
    EXPECT_EQ(lp[0], CPoint(x - 321, 103));
    EXPECT_EQ(lp[3], CPoint(x + 954, 2500));
    EXPECT_EQ(FilterDepth(6, 0, 103), 500);
    EXPECT_EQ(FilterDepth(6, 7, 103), 430) << "unknown types draw as Bessel";
    // A slope of 0 returns the zero line it was given.
    EXPECT_EQ(FilterDepth(0, 0, 103), 103) << "off: flat on the zero line";

    const CPoint before = hp[0];
    // Both builders reject 19 Hz and 20001 Hz; the low-pass call writes into hp, so the one check
    // covers both.
    EXPECT_FALSE(ComputeHighPassShape(layout, 19, 24, 2, hp));
    EXPECT_FALSE(ComputeLowPassShape(layout, 20001, 24, 2, hp));
    EXPECT_EQ(hp[0], before) << "an out-of-range frequency leaves the shape alone";
}
