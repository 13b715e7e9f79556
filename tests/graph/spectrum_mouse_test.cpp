// Mouse editing of the response view, driven by QTest: hover, band drags, Q handles, markers and
// the end of a drag outside the view.
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "tests/graph/spectrum_fixture.h"

namespace {
class SpectrumMouseTest : public SpectrumTest {
  protected:
    void SetUp() override {
        SpectrumTest::SetUp();
        // 96 dpi fixes the layout that the pixel arithmetic below relies on: 31 px rows of 5 dB
        // each, and band half-widths of 398 / Q.
        g_dpiX = 96;
    }
    // A flat view of channel 0, 1000 x height, parametric unless asked.
    void Open(int height = 218, bool parametric = true) {
        // Tests change m_setup before calling Open, since Fill copies its tables into the view
        // only here.
        Fill(m_view, m_setup, 0, 1000, height, parametric);
        m_view.show();
    }
    CSpectrum m_view;
    ViewSetup m_setup;
};
} // namespace

TEST_F(SpectrumMouseTest, APeakIsGrabbedOnlyOnceHighlighted) {
    Open();
    const QPoint peak = Peak(m_view, 17);
    // No hover came first, so nothing is highlighted and this press grabs nothing; band 17 stays
    // at 0 dB.
    QTest::mousePress(&m_view, Qt::LeftButton, {}, peak);
    QTest::mouseMove(&m_view, peak - QPoint(0, 30));
    QTest::mouseRelease(&m_view, Qt::LeftButton, {}, peak - QPoint(0, 30));
    EXPECT_EQ(m_view.GetBandGains()[17], 0.0) << "a press on a peak that is not highlighted grabs nothing";

    PressAndDragTo(m_view, peak, peak - QPoint(0, 30));
    EXPECT_EQ(m_view.GetHotBand(), 17);
    EXPECT_EQ(m_view.GetSelectedBand(), 17);
    EXPECT_TRUE(m_view.IsHooked());
    // 30 px up at 5 dB per 31 px row is 4.84 dB, kept unrounded.
    EXPECT_DOUBLE_EQ(m_view.GetBandGains()[17], 30 * (5.0 / 31));
    QTest::mouseRelease(&m_view, Qt::LeftButton, {}, peak - QPoint(0, 30));
    EXPECT_FALSE(m_view.IsHooked());
}

TEST_F(SpectrumMouseTest, ADraggedGainStaysWithin15dB) {
    // Height 219: the plot top lies one pixel above the +15 dB line.
    Open(219);
    const SpectrumLayout& layout = m_view.Layout();
    ASSERT_EQ(layout.zeroY - 3 * layout.rowHeight, layout.plot.top + 1);
    const QPoint peak = Peak(m_view, 10);
    PressAndDragTo(m_view, peak, QPoint(peak.x(), layout.plot.top));
    EXPECT_EQ(m_view.GetBandGains()[10], 15.0) << "never above +15 dB (raw 0)";
    QTest::mouseMove(&m_view, QPoint(peak.x(), -80));
    EXPECT_EQ(m_view.GetBandGains()[10], 15.0) << "above the view the last gain inside stays";
    EXPECT_EQ(m_view.Bezier().BandPoints(10)[3].y, layout.plot.top);
    // Rows outside the plot leave the gain as it was, so it keeps +15 rather than jumping to -15;
    // only plot.bottom itself gives -15.
    QTest::mouseMove(&m_view, QPoint(peak.x(), layout.plot.bottom + 40));
    EXPECT_EQ(m_view.GetBandGains()[10], 15.0) << "below the plot the gain keeps its value too";
    QTest::mouseMove(&m_view, QPoint(peak.x(), layout.plot.bottom));
    EXPECT_EQ(m_view.GetBandGains()[10], -15.0);
    QTest::mouseRelease(&m_view, Qt::LeftButton, {}, QPoint(peak.x(), layout.plot.bottom));
}

TEST_F(SpectrumMouseTest, FrequencyFollowsOnlyInParametricMode) {
    Open(218, /*parametric=*/false);
    const QPoint peak = Peak(m_view, 17);
    // In graphic mode the 60 px sideways part of the drag is dropped, and the 31 px rise adds one
    // 5 dB row.
    PressAndDragTo(m_view, peak, peak + QPoint(60, -31));
    EXPECT_EQ(m_view.GetBandFreqs()[17], 1000) << "graphic mode: only the gain";
    EXPECT_DOUBLE_EQ(m_view.GetBandGains()[17], 5.0);
    EXPECT_EQ(m_view.Bezier().BandPoints(17)[3].x, peak.x());
    QTest::mouseRelease(&m_view, Qt::LeftButton, {}, peak + QPoint(60, -31));

    m_view.SetEditMode(1);
    const SpectrumLayout& layout = m_view.Layout();
    // The first drag left the peak 31 px higher, so the press goes where it now stands.
    PressAndDragTo(m_view, peak + QPoint(0, -31), peak + QPoint(0, -62));
    EXPECT_EQ(m_view.GetBandFreqs()[17], 1000) << "straight up: the band's own column keeps 1000 Hz, not 998";
    QTest::mouseMove(&m_view, peak + QPoint(60, -31));
    // Once the pointer leaves the band's own column, the frequency is read from the pointer's x.
    EXPECT_EQ(m_view.GetBandFreqs()[17], XToFreq(layout, peak.x() + 60));
    EXPECT_EQ(m_view.Bezier().BandPoints(17)[3].x, peak.x() + 60);
    // Past the right edge the peak stops at plot.right and the frequency stays within 20 kHz.
    QTest::mouseMove(&m_view, QPoint(layout.plot.right + 100, peak.y() - 31));
    EXPECT_LE(m_view.GetBandFreqs()[17], 20000);
    EXPECT_EQ(m_view.Bezier().BandPoints(17)[3].x, layout.plot.right);
    QTest::mouseMove(&m_view, QPoint(layout.plot.left, peak.y() - 31));
    EXPECT_EQ(m_view.GetBandFreqs()[17], 20);
    QTest::mouseRelease(&m_view, Qt::LeftButton, {}, QPoint(layout.plot.left, peak.y() - 31));
}

// A Q handle keeps the distance between the press point and its tip: Q moves by a tenth per pixel
// that the pointer moves, from where the handle was grabbed, within 0.1 .. 10 on the 0.01 grid.
TEST_F(SpectrumMouseTest, AGrabbedQHandleMovesOnlyWithThePointer) {
    // Moving a handle outward lowers Q: right with dx +1, or left with dx -1, takes off 0.1.
    // Moving it inward raises Q. A 400 px move pins Q at the 0.1 or 10 limit, and a limit pushed
    // further stays put.
    const struct {
        double q;
        int side; // -1 left handle, 1 right handle
        int dx;   // pointer move after the press at the handle's centre
        double expected;
    } cases[] = {
        {1.0, 1, 0, 1.0},    {1.0, 1, 1, 0.9},   {1.0, 1, -1, 1.1},    {0.1, -1, 1, 0.2},
        {0.1, -1, -1, 0.1},  {4.32, 1, 1, 4.22}, {4.32, -1, -1, 4.22}, {4.32, -1, 3, 4.62},
        {10.0, 1, -1, 10.0}, {10.0, 1, 1, 9.9},  {1.0, 1, 400, 0.1},   {1.0, 1, -400, 10.0},
    };
    for (const auto& c : cases) {
        m_setup.raw[0][17] = 50; // +10 dB: the handles stand clear of the neighbours' peaks
        m_setup.q[0][17] = c.q;
        Open();
        m_view.SelectBand(17);
        RenderView(m_view); // the paint places the handles
        const int offset = m_view.GetQHandleOffset();
        const QPoint peak = Peak(m_view, 17);
        // Each handle's centre lies 29 + offset px from the peak: the right tip is 20 + offset px
        // out, plus 9; the left tip is 38 + offset px out, less 9.
        const int tipX = c.side == 1 ? peak.x() + 20 + offset : peak.x() - 38 - offset;
        const QPoint centre(tipX + 9, peak.y());
        QTest::mousePress(&m_view, Qt::LeftButton, {}, centre);
        QTest::mouseMove(&m_view, centre + QPoint(c.dx, 0));
        EXPECT_DOUBLE_EQ(m_view.GetBandQs()[17], c.expected) << c.q << " side " << c.side << " dx " << c.dx;
        // Back at the press point the starting Q returns exactly, with no drift left from the
        // earlier move.
        QTest::mouseMove(&m_view, centre);
        EXPECT_DOUBLE_EQ(m_view.GetBandQs()[17], c.q) << "back where it was grabbed";
        QTest::mouseRelease(&m_view, Qt::LeftButton, {}, centre);
    }
}

TEST_F(SpectrumMouseTest, AQDragReshapesTheBandAroundItsPeak) {
    m_setup.raw[0][17] = 50;
    Open();
    m_view.SelectBand(17);
    RenderView(m_view);
    ASSERT_EQ(m_view.GetQHandleOffset(), 56);
    const QPoint peak = Peak(m_view, 17);
    // The offset is 56 at Q 4.32, so this press 81 px right of the peak falls inside the right
    // handle, 4 px short of its centre.
    const QPoint rightHandle = peak + QPoint(20 + 56 + 5, 0);
    PressAndDragTo(m_view, rightHandle, rightHandle + QPoint(2, 0));
    EXPECT_DOUBLE_EQ(m_view.GetBandQs()[17], 4.12);
    EXPECT_EQ(m_view.Bezier().BandPoints(17)[3].x, peak.x()) << "the peak stays";
    // Two px outward gives 4.32 - 0.2 = 4.12. The right end then sits 398 / 4.12 = 96.6 px from
    // the peak, truncated to 96.
    EXPECT_EQ(m_view.Bezier().BandPoints(17)[6].x, peak.x() + static_cast<int>(398 / 4.12)) << "reshaped";
    QTest::mouseRelease(&m_view, Qt::LeftButton, {}, rightHandle + QPoint(2, 0));
}

TEST_F(SpectrumMouseTest, MarkersDragTheCrossoverToTheAxisEnds) {
    m_setup.lowCut[0] = 100;
    m_setup.highCut[0] = 5000;
    Open();
    const SpectrumLayout& layout = m_view.Layout();
    const int row = layout.rowHeight;
    // The high-pass marker stands two rows above plot.bottom and the low-pass marker one row plus
    // 15 px above it. The +3 offsets press just inside each marker, and HitTestMarker returning 0
    // confirms the high-pass one.
    const QPoint h(MarkerX(layout, 100) + 3, layout.plot.bottom - 2 * row + 3);
    ASSERT_EQ(m_view.HitTestMarker(CPoint(h.x(), h.y())), 0);
    PressAndDragTo(m_view, h, QPoint(layout.plot.left - 30, h.y() + 50));
    // A held marker takes only the pointer's x, so dropping 50 px changes nothing.
    EXPECT_EQ(m_view.GetHighPassFreq(), 20) << "left of the plot: 20 Hz, whatever the height";
    EXPECT_EQ(m_view.GetSelectedFilter(), 0);
    QTest::mouseMove(&m_view, QPoint(layout.plot.right + 30, h.y()));
    EXPECT_EQ(m_view.GetHighPassFreq(), 20000);
    QTest::mouseRelease(&m_view, Qt::LeftButton, {}, QPoint(layout.plot.right + 30, h.y()));
    EXPECT_FALSE(m_view.IsHooked());

    const QPoint l(MarkerX(layout, 5000) + 3, layout.plot.bottom - row - 15 + 3);
    PressAndDragTo(m_view, l, QPoint(layout.plot.left, l.y()));
    EXPECT_EQ(m_view.GetLowPassFreq(), 20) << "exactly at the left edge: 20.000000000000004 truncated";
    EXPECT_EQ(m_view.GetHotFilter(), 1);
    QTest::mouseRelease(&m_view, Qt::LeftButton, {}, QPoint(layout.plot.left, l.y()));
}

TEST_F(SpectrumMouseTest, AReleaseOutsideTheViewEndsTheDrag) {
    Open();
    const QPoint peak = Peak(m_view, 5);
    // The pointer leaves the view far down and left with the button still held, and the view keeps
    // its hold.
    PressAndDragTo(m_view, peak, QPoint(-200, 900));
    EXPECT_TRUE(m_view.IsHooked());
    CSpectrum other;
    EXPECT_FALSE(RemoveDragMouseHook(&other)) << "only the dragging view's hold is removed";
    // A second press during the drag installs nothing new and keeps the hold.
    QTest::mousePress(&m_view, Qt::LeftButton, {}, QPoint(-200, 900));
    EXPECT_TRUE(m_view.IsHooked());
    QTest::mouseRelease(&m_view, Qt::LeftButton, {}, QPoint(-200, 900));
    EXPECT_FALSE(m_view.IsHooked());
    EXPECT_FALSE(RemoveDragMouseHook(&m_view)) << "nothing is held after the release";
    const double gain = m_view.GetBandGains()[5];
    // The hover 40 px above the old peak comes after the release, so band 5's gain must stay
    // unchanged.
    Hover(&m_view, peak - QPoint(0, 40));
    EXPECT_EQ(m_view.GetBandGains()[5], gain) << "moves after the release drag nothing";
}
