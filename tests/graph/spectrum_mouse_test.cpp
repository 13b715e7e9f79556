// Mouse editing of the response view, driven by QTest: hover, band drags, Q handles, markers and
// the end of a drag outside the view.
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "tests/graph/spectrum_fixture.h"

namespace {
QPoint Peak(const CSpectrum& view, int band) {
    const CPoint p = view.Bezier().BandPoints(band)[3];
    return QPoint(p.x, p.y);
}

class SpectrumMouseTest : public SpectrumTest {
  protected:
    void SetUp() override {
        SpectrumTest::SetUp();
        g_dpiX = 96;
    }
    // A flat view of channel 0, 1000 x height, parametric unless asked.
    void Open(int height = 218, bool parametric = true) {
        Fill(m_view, m_setup, 0, 1000, height, parametric);
        m_view.show();
    }
    void Drag(QPoint from, QPoint to) {
        Hover(&m_view, from);
        QTest::mousePress(&m_view, Qt::LeftButton, {}, from);
        QTest::mouseMove(&m_view, to);
    }
    CSpectrum m_view;
    ViewSetup m_setup;
};
} // namespace

TEST_F(SpectrumMouseTest, APeakIsGrabbedOnlyOnceHighlighted) {
    Open();
    const QPoint peak = Peak(m_view, 17);
    QTest::mousePress(&m_view, Qt::LeftButton, {}, peak);
    QTest::mouseMove(&m_view, peak - QPoint(0, 30));
    QTest::mouseRelease(&m_view, Qt::LeftButton, {}, peak - QPoint(0, 30));
    EXPECT_EQ(m_view.GetBandGains()[17], 0.0) << "a press on a peak that is not highlighted grabs nothing";

    Drag(peak, peak - QPoint(0, 30));
    EXPECT_EQ(m_view.GetHotBand(), 17);
    EXPECT_EQ(m_view.GetSelectedBand(), 17);
    EXPECT_TRUE(m_view.IsHooked());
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
    Drag(peak, QPoint(peak.x(), layout.plot.top));
    EXPECT_EQ(m_view.GetBandGains()[10], 15.0) << "never above +15 dB (raw 0)";
    QTest::mouseMove(&m_view, QPoint(peak.x(), -80));
    EXPECT_EQ(m_view.GetBandGains()[10], 15.0) << "above the view the last gain inside stays";
    EXPECT_EQ(m_view.Bezier().BandPoints(10)[3].y, layout.plot.top);
    QTest::mouseMove(&m_view, QPoint(peak.x(), layout.plot.bottom + 40));
    EXPECT_EQ(m_view.GetBandGains()[10], 15.0) << "below the plot the gain keeps its value too";
    QTest::mouseMove(&m_view, QPoint(peak.x(), layout.plot.bottom));
    EXPECT_EQ(m_view.GetBandGains()[10], -15.0);
    QTest::mouseRelease(&m_view, Qt::LeftButton, {}, QPoint(peak.x(), layout.plot.bottom));
}

TEST_F(SpectrumMouseTest, FrequencyFollowsOnlyInParametricMode) {
    Open(218, /*parametric=*/false);
    const QPoint peak = Peak(m_view, 17);
    Drag(peak, peak + QPoint(60, -31));
    EXPECT_EQ(m_view.GetBandFreqs()[17], 1000) << "graphic mode: only the gain";
    EXPECT_DOUBLE_EQ(m_view.GetBandGains()[17], 5.0);
    EXPECT_EQ(m_view.Bezier().BandPoints(17)[3].x, peak.x());
    QTest::mouseRelease(&m_view, Qt::LeftButton, {}, peak + QPoint(60, -31));

    m_view.SetEditMode(1);
    const SpectrumLayout& layout = m_view.Layout();
    Drag(peak + QPoint(0, -31), peak + QPoint(0, -62));
    EXPECT_EQ(m_view.GetBandFreqs()[17], 1000) << "straight up: the band's own column keeps 1000 Hz, not 998";
    QTest::mouseMove(&m_view, peak + QPoint(60, -31));
    EXPECT_EQ(m_view.GetBandFreqs()[17], XToFreq(layout, peak.x() + 60));
    EXPECT_EQ(m_view.Bezier().BandPoints(17)[3].x, peak.x() + 60);
    QTest::mouseMove(&m_view, QPoint(layout.plot.right + 100, peak.y() - 31));
    EXPECT_LE(m_view.GetBandFreqs()[17], 20000);
    EXPECT_EQ(m_view.Bezier().BandPoints(17)[3].x, layout.plot.right);
    QTest::mouseMove(&m_view, QPoint(layout.plot.left, peak.y() - 31));
    EXPECT_EQ(m_view.GetBandFreqs()[17], 20);
    QTest::mouseRelease(&m_view, Qt::LeftButton, {}, QPoint(layout.plot.left, peak.y() - 31));
}

TEST_F(SpectrumMouseTest, QHandlesGiveQ10To01) {
    m_setup.raw[0][17] = 50; // +10 dB: the handles stand clear of the neighbours' peaks
    Open();
    m_view.SelectBand(17);
    RenderView(m_view); // the paint places the handles for Q 4.32
    ASSERT_EQ(m_view.GetQHandleOffset(), 56);
    const QPoint peak = Peak(m_view, 17);
    const QPoint rightHandle = peak + QPoint(20 + 56 + 5, 0);
    Drag(rightHandle, peak + QPoint(20, 0));
    EXPECT_EQ(m_view.GetBandQs()[17], 10.0);
    QTest::mouseMove(&m_view, peak + QPoint(119, 0));
    EXPECT_EQ(m_view.GetBandQs()[17], 0.1) << "the outer limit is Q 0.1 exactly, not 0.0999...";
    QTest::mouseMove(&m_view, peak + QPoint(400, 0));
    EXPECT_EQ(m_view.GetBandQs()[17], 0.1);
    QTest::mouseMove(&m_view, peak + QPoint(20 + 57, 0));
    EXPECT_EQ(m_view.GetBandQs()[17], 4.3);
    EXPECT_EQ(m_view.Bezier().BandPoints(17)[6].x, peak.x() + static_cast<int>(398 / 4.3)) << "reshaped";
    QTest::mouseRelease(&m_view, Qt::LeftButton, {}, peak + QPoint(20 + 57, 0));

    const QPoint leftHandle = Peak(m_view, 17) - QPoint(38 + m_view.GetQHandleOffset() - 2, 0);
    Drag(leftHandle, peak - QPoint(138, 0));
    EXPECT_EQ(m_view.GetBandQs()[17], 0.1);
    QTest::mouseMove(&m_view, peak - QPoint(38, 0));
    EXPECT_EQ(m_view.GetBandQs()[17], 10.0);
    QTest::mouseRelease(&m_view, Qt::LeftButton, {}, peak - QPoint(38, 0));
}

TEST_F(SpectrumMouseTest, MarkersDragTheCrossoverToTheAxisEnds) {
    m_setup.lowCut[0] = 100;
    m_setup.highCut[0] = 5000;
    Open();
    const SpectrumLayout& layout = m_view.Layout();
    const int row = layout.rowHeight;
    const QPoint h(MarkerX(layout, 100) + 3, layout.plot.bottom - 2 * row + 3);
    ASSERT_EQ(m_view.HitTestMarker(CPoint(h.x(), h.y())), 0);
    Drag(h, QPoint(layout.plot.left - 30, h.y() + 50));
    EXPECT_EQ(m_view.GetHighPassFreq(), 20) << "left of the plot: 20 Hz, whatever the height";
    EXPECT_EQ(m_view.GetSelectedFilter(), 0);
    QTest::mouseMove(&m_view, QPoint(layout.plot.right + 30, h.y()));
    EXPECT_EQ(m_view.GetHighPassFreq(), 20000);
    QTest::mouseRelease(&m_view, Qt::LeftButton, {}, QPoint(layout.plot.right + 30, h.y()));
    EXPECT_FALSE(m_view.IsHooked());

    const QPoint l(MarkerX(layout, 5000) + 3, layout.plot.bottom - row - 15 + 3);
    Drag(l, QPoint(layout.plot.left, l.y()));
    EXPECT_EQ(m_view.GetLowPassFreq(), 20) << "exactly at the left edge: 20.000000000000004 truncated";
    EXPECT_EQ(m_view.GetHotFilter(), 1);
    QTest::mouseRelease(&m_view, Qt::LeftButton, {}, QPoint(layout.plot.left, l.y()));
}

TEST_F(SpectrumMouseTest, AReleaseOutsideTheViewEndsTheDrag) {
    Open();
    const QPoint peak = Peak(m_view, 5);
    Drag(peak, QPoint(-200, 900));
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
    Hover(&m_view, peak - QPoint(0, 40));
    EXPECT_EQ(m_view.GetBandGains()[5], gain) << "moves after the release drag nothing";
}
