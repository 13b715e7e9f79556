// CSpectrum mouse editing: hovering highlights a band peak or a crossover marker; a press on the
// highlighted peak drags the band (gain, and in parametric mode its frequency), a press on a Q handle
// of the selected band changes its Q, a press on "H" or "L" drags that crossover frequency. Only the
// view's own copy changes; the main window's curve timer carries it into the store.
//
// The press holds the mouse until the release (Qt's implicit grab), so moves and the release outside
// the view still reach it and a drag always ends.
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

#include "graph/spectrum.h"

namespace {
CSpectrum* g_dragWnd = nullptr; // the view whose drag holds the mouse

CPoint PointOf(const QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    return CPoint(p.x(), p.y());
}

// Q of a handle dragged by dx pixels from where it was grabbed: a tenth per pixel, lower outwards
// (side 1 right, -1 left), kept in 0.1 .. 10 and rounded to 0.01 so the outer limit is 0.1 and never
// 0.0999...
double QOfHandleMove(double qAtGrab, int side, int dx) {
    const double q = qAtGrab - side * dx / 10.0;
    return std::clamp(std::round(q * 100.0) / 100.0, 0.1, 10.0);
}
} // namespace

bool RemoveDragMouseHook(CWnd* window) {
    if (!window || g_dragWnd == nullptr || static_cast<CWnd*>(g_dragWnd) != window)
        return false;
    g_dragWnd = nullptr;
    return true;
}

void CSpectrum::HoldMouse() {
    if (m_bHooked)
        return;
    if (g_dragWnd && g_dragWnd != this)
        RemoveDragMouseHook(g_dragWnd);
    g_dragWnd = this;
    m_bHooked = true;
}

void CSpectrum::EndDrag() {
    m_nDragBand = -1;
    m_nQDragSide = 0;
    m_nMarkerDrag = -1;
    RemoveDragMouseHook(this);
    m_bHooked = false;
}

int CSpectrum::HitTestMarker(CPoint point) const {
    const CRect& plot = m_layout.plot;
    const int row = m_layout.rowHeight;
    const int xH = MarkerX(m_layout, m_nHighPassFreq);
    const int yH = plot.bottom - 2 * row;
    if (CRect(xH, yH, xH + 10, yH + 14).PtInRect(point))
        return 0;
    const int xL = MarkerX(m_layout, m_nLowPassFreq);
    const int yL = plot.bottom - row - 15;
    if (CRect(xL, yL, xL + 10, yL + 14).PtInRect(point))
        return 1;
    return -1;
}

void CSpectrum::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        OnLButtonDown(PointOf(e));
    e->accept();
}

void CSpectrum::mouseDoubleClickEvent(QMouseEvent* e) {
    // A second click of a double click is a press like the first.
    if (e->button() == Qt::LeftButton)
        OnLButtonDown(PointOf(e));
    e->accept();
}

void CSpectrum::mouseMoveEvent(QMouseEvent* e) {
    OnMouseMove(PointOf(e));
    e->accept();
}

void CSpectrum::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        OnLButtonUp();
    e->accept();
}

void CSpectrum::OnLButtonDown(CPoint point) {
    m_nDragBand = m_bezier.HitTestBand(point, m_nHotBand);
    if (m_nDragBand != -1) {
        m_nSelBand = m_nHotBand;
        m_nSelFilter = -1;
        HoldMouse(); // the first move redraws
    } else if (m_nSelBand >= 0) {
        m_nQDragSide = m_bezier.HitTestQHandle(point, m_nSelBand, m_nQHandleOffset);
        if (m_nQDragSide != 0) {
            // The handle keeps its distance to the pointer: grabbing it anywhere changes nothing.
            m_nQGrabX = point.x;
            m_dQAtGrab = m_bandQ[m_nSelBand];
            Redraw();
            HoldMouse();
        }
    }
    m_nMarkerDrag = HitTestMarker(point);
    if (m_nMarkerDrag != -1)
        HoldMouse();
}

void CSpectrum::OnMouseMove(CPoint point) {
    const CRect& plot = m_layout.plot;
    const int x = point.x;
    const int y = point.y;
    if (m_nDragBand != -1) {
        const int b = m_nDragBand;
        CPoint* points = m_bezier.MutableBandPoints(b);
        const int py = std::clamp(y, plot.top, plot.bottom);
        points[2].y = points[3].y = points[4].y = py;
        if (y >= plot.top && y <= plot.bottom && m_layout.rowHeight > 0) {
            // The plot top may lie a pixel above the +15 dB line: the gain stays within +-15 dB.
            const double gain = (m_layout.zeroY - y) * (5.0 / m_layout.rowHeight);
            m_bandGain[b] = std::clamp(gain, -15.0, 15.0);
        }
        if (m_bParametric) {
            const int px = std::clamp(x, plot.left, plot.right);
            const int dx = px - points[3].x;
            for (int i = 0; i < kBandPointCount; ++i)
                points[i].x += dx;
            // A column stands for a span of frequencies: the band's own column keeps its frequency, so a
            // drag straight up or down does not round 1000 Hz to 998 Hz.
            if (x >= plot.left && x <= plot.right && x != FreqToX(m_layout, m_bandFreq[b]))
                m_bandFreq[b] = std::clamp(XToFreq(m_layout, x), 20, 20000);
        }
        Redraw();
    }
    if (m_nMarkerDrag == -1)
        HoverBand(x, y);
    if (m_nQDragSide != 0 && m_bParametric && m_nSelBand >= 0 && m_nSelBand < kSpectrumBands) {
        const int b = m_nSelBand;
        m_bandQ[b] = QOfHandleMove(m_dQAtGrab, m_nQDragSide, x - m_nQGrabX);
        m_nQHandleOffset = 99 - static_cast<int>(10 * m_bandQ[b]); // where the paint puts the handles
        ReshapeBand(b);
        Redraw();
    }
    if (m_nDragBand == -1)
        TrackMarker(x, y);
}

void CSpectrum::OnLButtonUp() {
    m_nDragBand = -1;
    if (m_nQDragSide != 0) {
        m_nQDragSide = 0;
        Redraw();
    }
    m_nMarkerDrag = -1;
    RemoveDragMouseHook(this);
    m_bHooked = false;
}

void CSpectrum::HoverBand(int x, int y) {
    for (int b = 0; b < kSpectrumBands; ++b) {
        if (m_bezier.HitTestBand(CPoint(x, y), b) == b) {
            if (m_nHotBand != b || m_nHotFilter != -1) {
                m_nHotBand = b;
                m_nHotFilter = -1;
                Redraw();
            }
            return;
        }
    }
}

void CSpectrum::TrackMarker(int x, int y) {
    const CPoint point(x, y);
    const int hit = HitTestMarker(point);
    if (m_nMarkerDrag != 1 && hit == 0 && m_nHotFilter != 0) {
        m_nHotFilter = 0;
        m_nHotBand = -1;
        Redraw();
    }
    // The "L" box counts even when it overlaps the "H" box.
    const int xL = MarkerX(m_layout, m_nLowPassFreq);
    const int yL = m_layout.plot.bottom - m_layout.rowHeight - 15;
    if (m_nMarkerDrag != 0 && CRect(xL, yL, xL + 10, yL + 14).PtInRect(point) && m_nHotFilter != 1) {
        m_nHotFilter = 1;
        m_nHotBand = -1;
        Redraw();
    }
    const CRect& plot = m_layout.plot;
    if (m_nMarkerDrag == 0) {
        m_nHighPassFreq = x <= plot.left ? 20 : (x <= plot.right ? XToFreq(m_layout, x) : 20000);
        m_nHighPassFreq = std::clamp(m_nHighPassFreq, 20, 20000);
        SelectCrossover(0, false);
        Redraw();
    } else if (m_nMarkerDrag == 1) {
        m_nLowPassFreq = x < plot.left ? 20 : (x < plot.right ? XToFreq(m_layout, x) : 20000);
        m_nLowPassFreq = std::clamp(m_nLowPassFreq, 20, 20000);
        SelectCrossover(1, false);
        Redraw();
    }
}

void CSpectrum::ReshapeBand(int band) {
    CPoint* points = m_bezier.MutableBandPoints(band);
    int x[kBandPointCount];
    BandShapeX(points[3].x, m_bandQ[band], x);
    for (int i = 0; i < kBandPointCount; ++i)
        points[i].x = x[i];
}
