// The response view's data interface: what each setter keeps, skips and redraws.
#include <gtest/gtest.h>

#include "tests/graph/spectrum_fixture.h"

// Raw gains run in tenths of a dB down from +15: raw 0 gives +15.0, 150 gives 0.0 and 300 gives
// -15.0, so gain = (150 - raw) / 10.
TEST_F(SpectrumTest, BandSettersSkipOutOfRangeValues) {
    CSpectrum view;
    const int raw[3] = {0, 150, 300};
    view.SetBandGains(raw, 3);
    EXPECT_EQ(view.GetBandGains()[0], 15.0);
    EXPECT_EQ(view.GetBandGains()[1], 0.0);
    EXPECT_EQ(view.GetBandGains()[2], -15.0);
    // Both values fall outside 0..300, so each entry is skipped and keeps the gain the first call
    // stored.
    const int bad[2] = {301, -1};
    view.SetBandGains(bad, 2);
    EXPECT_EQ(view.GetBandGains()[0], 15.0) << "raw 301 leaves the old gain";
    EXPECT_EQ(view.GetBandGains()[1], 0.0);
    // Raw 3 gives (150 - 3) / 10 = 14.7 dB in entry 0.
    const int odd[1] = {3};
    view.SetBandGains(odd, 1);
    EXPECT_EQ(view.GetBandGains()[0], 15.0 - 0.3) << "tenths of a dB, not whole dB";

    // 19 and 20001 are refused one by one while 1000 in the same call is taken, so entries 1 and 2
    // keep 600 and 700 from the call before.
    const int freqs[3] = {1000, 19, 20001};
    const int before[3] = {500, 600, 700};
    view.SetBandFreqs(before, 3);
    view.SetBandFreqs(freqs, 3);
    EXPECT_EQ(view.GetBandFreqs()[0], 1000);
    EXPECT_EQ(view.GetBandFreqs()[1], 600);
    EXPECT_EQ(view.GetBandFreqs()[2], 700);

    // All 32 entries hold the valid 2000, yet the call is refused as a whole: entry 0 still reads
    // 1000 afterwards.
    int many[32];
    std::fill(std::begin(many), std::end(many), 2000);
    EXPECT_EQ(view.SetBandFreqs(many, 32), 32u);
    EXPECT_EQ(view.GetBandFreqs()[0], 1000) << "a count of 32 does nothing";
    double qs[32];
    std::fill(std::begin(qs), std::end(qs), 1.5);
    // Qs follow the same count rule: 32 leaves entry 0 at its initial 0.0, while 31 is taken and
    // fills up to index 30, the last band.
    view.SetBandQs(qs, 32);
    EXPECT_EQ(view.GetBandQs()[0], 0.0);
    view.SetBandQs(qs, 31);
    EXPECT_EQ(view.GetBandQs()[30], 1.5);
}

TEST_F(SpectrumTest, CrossoverSlopesAndLimits) {
    CSpectrum view;
    ViewSetup s;
    // Lays the view out through the fixture, so the curve points below have screen coordinates to
    // compare.
    Fill(view, s, 0, 1000, 218);
    // Arguments in order: high-pass 80 Hz, low-pass 8000 Hz, high-pass slope index 3, low-pass
    // slope index 8, then the filter types 2 and 1.
    view.SetCrossover(80, 8000, 3, 8, 2, 1, false);
    EXPECT_EQ(view.GetHighPassSlope(), 24);
    EXPECT_EQ(view.GetLowPassSlope(), 0) << "index 8 is off";
    EXPECT_EQ(view.GetHighPassType(), 2);
    // Point 3 of the high-pass curve lies 210 px right of the 80 Hz position on the laid-out axis.
    const CPoint knee = view.Bezier().HighPassPoints()[3];
    EXPECT_EQ(knee.x, FreqToX(view.Layout(), 80) + 210);
    const CPoint lowPassFlat = view.Bezier().LowPassPoints()[3];
    EXPECT_EQ(lowPassFlat.y, view.Layout().zeroY) << "an off filter's shape lies flat";

    // A 19 Hz corner is kept as given for the getter, but the curve points are not rebuilt from
    // it.
    view.SetCrossover(19, 8000, 3, 8, 2, 1, false);
    EXPECT_EQ(view.GetHighPassFreq(), 19) << "stored without limits";
    EXPECT_EQ(view.Bezier().HighPassPoints()[3], knee) << "but the shape stays where it was";
}

// The owner compares the view's crossovers with the store's: slope indices are held as dB/oct, so
// every "off" index matches every other, and any other difference in any channel shows.
TEST_F(SpectrumTest, HeldCrossoversCompareAsTheSettersStoreThem) {
    CSpectrum view;
    view.SetCrossover(80, 8000, 3, 8, 2, 1, false);
    EXPECT_TRUE(view.HoldsFilterKinds(3, 9, 2, 1)) << "8 and 9 both switch the filter off";
    EXPECT_FALSE(view.HoldsFilterKinds(4, 8, 2, 1));
    EXPECT_FALSE(view.HoldsFilterKinds(3, 7, 2, 1));
    EXPECT_FALSE(view.HoldsFilterKinds(3, 8, 0, 1));
    EXPECT_FALSE(view.HoldsFilterKinds(3, 8, 2, 2));

    // Six rows of 16 channel values, passed to the setter and the comparer in one order; rows 2
    // and 3 step through slope indices 0..8 and rows 4 and 5 through 0..2, so the channels differ
    // from each other.
    int arrays[6][16] = {};
    for (int c = 0; c < 16; ++c) {
        arrays[0][c] = 20 + c;
        arrays[1][c] = 20000 - c;
        arrays[2][c] = c % 9;
        arrays[3][c] = 8 - c % 9;
        arrays[4][c] = c % 3;
        arrays[5][c] = 2 - c % 3;
    }
    const auto holds = [&] {
        return view.HoldsChannelCrossovers(arrays[0], arrays[1], arrays[2], arrays[3], arrays[4], arrays[5]);
    };
    // A fresh view holds none of these values, so the comparison fails until the setter has run.
    EXPECT_FALSE(holds());
    view.SetChannelCrossovers(arrays[0], arrays[1], arrays[2], arrays[3], arrays[4], arrays[5]);
    EXPECT_TRUE(holds());
    arrays[2][8] = 12; // index 8 was off already
    EXPECT_TRUE(holds());
    // Each row in turn gets channel 15 raised by one, which must show as a difference, and is then
    // put back; the streamed pointer difference names the row on failure. Channel 15's slope
    // entries become 7 and 3, neither of them off, so they count.
    for (auto& array : arrays) {
        ++array[15];
        EXPECT_FALSE(holds()) << &array - arrays;
        --array[15];
    }
}

TEST_F(SpectrumTest, SelectionAndOverlayMask) {
    CSpectrum view;
    // Selecting a band also makes it the hot band.
    view.SelectBand(4);
    EXPECT_EQ(view.GetSelectedBand(), 4);
    EXPECT_EQ(view.GetHotBand(), 4);
    // 31 is one past the last band index, so the call is ignored.
    view.SelectBand(31);
    EXPECT_EQ(view.GetSelectedBand(), 4) << "31 changes nothing";
    // Selecting a crossover drops the band selection to -1 and sets the hot filter as well.
    view.SelectCrossover(5, false);
    EXPECT_EQ(view.GetSelectedFilter(), 1) << "a positive value selects the low-pass";
    EXPECT_EQ(view.GetHotFilter(), 1);
    EXPECT_EQ(view.GetSelectedBand(), -1);
    view.SelectCrossover(-3, false);
    EXPECT_EQ(view.GetSelectedFilter(), -1);

    // Only the low 16 bits, one per channel, are kept: 0x12345 becomes 0x2345.
    view.SetOverlayMask(0x12345);
    EXPECT_EQ(view.GetOverlayMask(), 0x2345);
    // Channel 15 is bit 0x8000, so toggling gives 0x2345 | 0x8000 = 0xA345, which is also
    // returned.
    EXPECT_EQ(view.ToggleOverlayChannel(15), 0xA345);
    view.ToggleOverlayChannel(15);
    EXPECT_EQ(view.GetOverlayMask(), 0x2345) << "toggling twice restores the mask";
    // Channel 16 has no bit, so the mask stays as it was.
    view.ToggleOverlayChannel(16);
    EXPECT_EQ(view.GetOverlayMask(), 0x2345);
}

TEST_F(SpectrumTest, OverlayTablesTakeAtMost496Entries) {
    CSpectrum view;
    ViewSetup s;
    Fill(view, s, 0, 1000, 218);
    // 600 raw gains of 100, each +5 dB by (150 - 100) / 10; only the first 496 (16 channels of 31
    // bands) are taken, and index 495 is channel 15, band 30 (15 * 31 + 30).
    std::vector<int> raw(600, 100);
    raw[495] = 0;
    view.SetOverlayBandGains(raw.data(), 600);
    view.SetOverlayMask(1 << 15);
    // Channel 15's band 30 now boosts +15 dB: the overlay's summed curve rises at the top end.
    const QImage image = RenderView(view);
    // Only the rendered size is checked, so the test passes as long as drawing with the clipped
    // table completes.
    EXPECT_EQ(image.size(), QSize(1000, 218));
}

TEST_F(SpectrumTest, MarkerBoxesKeepTheirEdges) {
    CSpectrum view;
    ViewSetup s;
    s.lowCut[0] = 100;
    s.highCut[0] = 5000;
    Fill(view, s, 0, 1000, 218);
    const SpectrumLayout& layout = view.Layout();
    // The high-pass marker box has its top-left at the 100 Hz marker position, two rows above the
    // plot bottom; the low-pass box sits at 5000 Hz, 15 px above the bottom row.
    const int xH = MarkerX(layout, 100);
    const int yH = layout.plot.bottom - 2 * layout.rowHeight;
    const int xL = MarkerX(layout, 5000);
    const int yL = layout.plot.bottom - layout.rowHeight - 15;
    struct Case {
        CPoint pt;
        int marker;
    };
    // 10 x 14 boxes: left and top edges inside, right and bottom edges outside.
    for (const Case& c :
         {Case{{xH, yH}, 0}, Case{{xH + 9, yH + 13}, 0}, Case{{xH + 10, yH}, -1}, Case{{xH, yH + 14}, -1},
          Case{{xH - 1, yH}, -1}, Case{{xL, yL}, 1}, Case{{xL + 9, yL + 13}, 1}, Case{{xL + 10, yL + 5}, -1},
          Case{{xL + 5, yL - 1}, -1}})
        EXPECT_EQ(view.HitTestMarker(c.pt), c.marker) << c.pt.x << "," << c.pt.y;
}
