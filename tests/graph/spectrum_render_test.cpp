// Pixels of a rendered view, the cached layer, and pictures for people to look at: the view at bins
// 96 and 192 with overlays, written under KORA_TEST_OUTPUT.
#include <cstdlib>
#include <functional>

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include "resources/layout/spectrum_layout.h"
#include "tests/graph/spectrum_fixture.h"
#include "tests/support/test_output.h"

namespace {

// The curves are anti-aliased: a pixel on one is its colour within a few steps.
bool Near(const QColor& a, COLORREF b) {
    return std::abs(a.red() - GetRValue(b)) <= 12 && std::abs(a.green() - GetGValue(b)) <= 12 &&
           std::abs(a.blue() - GetBValue(b)) <= 12;
}

// A line of this colour covers at least half of the pixel, over the background.
bool Covers(const QColor& pixel, COLORREF line, const QColor& back) {
    const double d[3] = {double(GetRValue(line)) - back.red(), double(GetGValue(line)) - back.green(),
                         double(GetBValue(line)) - back.blue()};
    const double p[3] = {double(pixel.red()) - back.red(), double(pixel.green()) - back.green(),
                         double(pixel.blue()) - back.blue()};
    const double t = (p[0] * d[0] + p[1] * d[1] + p[2] * d[2]) / (d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int k = 0; k < 3; ++k)
        if (std::abs(p[k] - t * d[k]) > 12)
            return false;
    return t >= 0.5;
}

// A lively setup: channel 0 with boosts, cuts and both filters, five overlaid channels.
ViewSetup Demo() {
    ViewSetup s;
    const int raw0[][2] = {{3, 60}, {8, 230}, {12, 120}, {17, 95}, {22, 200}, {27, 100}};
    for (const auto& r : raw0)
        s.raw[0][r[0]] = r[1];
    s.q[0][8] = 1.2;
    s.q[0][17] = 2.5;
    s.lowCut[0] = 45;
    s.lowSlope[0] = 3;
    s.lowType[0] = 2;
    s.highCut[0] = 14000;
    s.highSlope[0] = 1;
    for (int c = 1; c <= 5; ++c) {
        s.raw[c][4 + 4 * c] = 150 - 20 * c;
        s.raw[c][6 + 4 * c] = 150 + 15 * c;
        s.q[c][4 + 4 * c] = 1.0;
        s.lowCut[c] = 30 * c;
        s.lowSlope[c] = c;
    }
    return s;
}
} // namespace

TEST_F(SpectrumTest, RenderShowsGridCurveOverlayAndSelection) {
    g_dpiX = 96;
    CSpectrum view;
    ViewSetup s;
    s.raw[1][17] = 50; // channel 1: +10 dB at 1 kHz
    Fill(view, s, 0, 1000, 218);
    view.SetOverlayMask(0b11); // the current channel's own bit draws nothing twice
    view.SelectBand(17);
    const QImage image = RenderView(view);
    const SpectrumLayout& layout = view.Layout();
    const CRect& plot = layout.plot;

    EXPECT_EQ(image.pixelColor(2, 2), QColor(26, 24, 24)) << "background";
    EXPECT_EQ(image.pixelColor(plot.left, plot.bottom - layout.rowHeight - 14), QColor(44, 99, 56))
        << "left axis";
    // (280 Hz lies between the numbers of bands 12 and 13, which sit on the flat curve.)
    const int x280 = FreqToX(layout, 280);
    EXPECT_TRUE(Near(image.pixelColor(x280, layout.zeroY), CurveColor(0))) << "the flat current curve";
    // The overlaid channel's +10 dB peak, in its colour, somewhere around its peak. Overlays are a 1 px
    // anti-aliased line: at the sharp peak it covers a pixel in part, over the background.
    const int x1k = FreqToX(layout, 1000);
    const int yPeak = GainToY(layout, 10.0);
    bool overlay = false;
    for (int y = yPeak - 3; y <= yPeak + 3; ++y)
        overlay = overlay || Covers(image.pixelColor(x1k, y), CurveColor(1), QColor(26, 24, 24));
    EXPECT_TRUE(overlay);
    // Q handles of the selected band: the right arrow's middle (offset 56 for Q 4.32) is yellow-ish.
    // (Two pixels below the zero line, clear of the flat curve's 2 px pen.)
    const QColor handle = image.pixelColor(x1k + 20 + 56 + 9, layout.zeroY + 2);
    EXPECT_GT(handle.red(), 200);
    EXPECT_GT(handle.green(), 200);
    EXPECT_LT(handle.blue(), 60);

    view.SetOverlayMask(0b01);
    const QImage alone = RenderView(view);
    bool anyOverlay = false;
    for (int y = plot.top; y <= plot.bottom; ++y)
        anyOverlay = anyOverlay || Near(alone.pixelColor(x1k, y), CurveColor(1));
    EXPECT_FALSE(anyOverlay) << "only the current channel's curve without overlays";

    view.SetEditMode(0);
    const QImage graphic = RenderView(view);
    EXPECT_EQ(graphic.pixelColor(x1k + 20 + 56 + 9, layout.zeroY + 2), QColor(26, 24, 24))
        << "no Q handles in GEQ mode";
}

TEST_F(SpectrumTest, TheLayerIsDrawnOnlyWhenAnOverlayChanges) {
    g_dpiX = 96;
    CSpectrum view;
    ViewSetup s = Demo();
    Fill(view, s, 0, 1000, 218);
    view.SetOverlayMask(0b111110);
    RenderView(view);
    const int builds = view.LayerBuildCount();
    RenderView(view);
    EXPECT_EQ(view.LayerBuildCount(), builds);
    // The current channel's values (also in the tables) do not touch the layer.
    s.raw[0][5] = 10;
    view.SetOverlayBandGains(&s.raw[0][0], kSpectrumTableSize);
    view.SetBandGains(s.raw[0], kSpectrumBands);
    RenderView(view);
    EXPECT_EQ(view.LayerBuildCount(), builds);
    s.raw[2][5] = 10;
    view.SetOverlayBandGains(&s.raw[0][0], kSpectrumTableSize);
    RenderView(view);
    EXPECT_EQ(view.LayerBuildCount(), builds + 1) << "an overlaid channel changed";
    view.ToggleOverlayChannel(9);
    RenderView(view);
    EXPECT_EQ(view.LayerBuildCount(), builds + 2);
}

// The view tells its owner whether a paint would change what the screen shows, so a refresh of the
// whole window can leave it alone.
TEST_F(SpectrumTest, NeedsRepaintWhenAPaintWouldDrawSomethingElse) {
    g_dpiX = 96;
    CSpectrum view;
    ViewSetup s = Demo();
    Fill(view, s, 0, 1000, 218);
    view.SetOverlayMask(0b110);
    EXPECT_TRUE(view.NeedsRepaint()) << "never painted";
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.repaint();
    EXPECT_FALSE(view.NeedsRepaint());
    // The same values again, and the table of a channel that is not overlaid, draw nothing new.
    Fill(view, s, 0, 1000, 218);
    s.raw[9][3] = 10;
    view.SetOverlayBandGains(&s.raw[0][0], kSpectrumTableSize);
    EXPECT_FALSE(view.NeedsRepaint());

    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"current gain",
         [&] {
             s.raw[0][7] = 40;
             view.SetBandGains(s.raw[0], kSpectrumBands);
         }},
        {"overlaid Q",
         [&] {
             s.q[2][4] = 1.5;
             view.SetOverlayBandQs(&s.q[0][0], kSpectrumTableSize);
         }},
        {"overlay mask", [&] { view.SetOverlayMask(0b1110); }},
        {"crossover slope", [&] { view.SetCrossover(45, 14000, 5, 1, 2, 0, false); }},
        {"selected band", [&] { view.SelectBand(12); }},
        {"edit mode", [&] { view.SetEditMode(0); }},
        {"current channel", [&] { view.SetCurrentChannel(3, false); }},
        {"size", [&] { view.resize(900, 218); }},
        {"density", [&] { g_dpiX = 120; }},
    };
    for (const auto& c : cases) {
        c.change();
        EXPECT_TRUE(view.NeedsRepaint()) << c.what;
        view.repaint();
        EXPECT_FALSE(view.NeedsRepaint()) << c.what;
    }
    // A paint of part of the view leaves the rest showing the older state.
    s.raw[0][20] = 250;
    view.SetBandGains(s.raw[0], kSpectrumBands);
    view.repaint(QRect(0, 0, 20, 20));
    EXPECT_TRUE(view.NeedsRepaint());
    view.repaint();
    EXPECT_FALSE(view.NeedsRepaint());
    // A filter out of 20..20000 Hz keeps its shape: painted out of range with 100 Hz's shape, then
    // moved to 500 Hz and out again without a paint, the values are as painted but the shape is not.
    view.SetCrossover(100, 14000, 5, 1, 2, 0, false);
    view.SetCrossover(25000, 14000, 5, 1, 2, 0, false);
    view.repaint();
    view.SetCrossover(500, 14000, 5, 1, 2, 0, false);
    view.SetCrossover(25000, 14000, 5, 1, 2, 0, false);
    EXPECT_TRUE(view.NeedsRepaint());
}

TEST_F(SpectrumTest, PicturesAtBins96And192) {
    for (int dpi : {96, 192}) {
        g_dpiX = dpi;
        const SpectrumPlace place = SpectrumPlaceFor(0, DpiBin());
        CSpectrum view;
        ViewSetup s = Demo();
        Fill(view, s, 0, place.width, place.height);
        view.SetOverlayMask(0b111111);
        view.SelectBand(17);
        const QImage image = RenderView(view);
        EXPECT_LE(view.Layout().plot.right, place.width - 1) << dpi;
        EXPECT_GE(view.Layout().plot.left - ScaleForDpi(24), 0) << "gain labels inside the view at " << dpi;
        EXPECT_TRUE(image.save(TestOutputPath(QStringLiteral("spectrum_%1dpi.png").arg(dpi))));
    }
}
