// Painting of CBezier's trace: the runs in the channel's colour and the selected area's polygon.
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <vector>

#include "graph/bezier.h"

namespace {
// The runs hold one point per plot column. Through points a pixel apart a polyline looks the same as
// a spline, and the raster engine draws 1 px anti-aliased lines on a fast path: four of them, offset
// by half a pixel each way, make the 2 px pen at a sixth of the cost of stroking a wide one.
void DrawRun(QPainter& painter, const PointF* p, int count, std::vector<QPointF>& buffer) {
    for (float dx : {-0.5f, 0.5f}) {
        for (float dy : {-0.5f, 0.5f}) {
            buffer.clear();
            for (int i = 0; i < count; ++i)
                buffer.emplace_back(p[i].X + dx, p[i].Y + dy);
            painter.drawPolyline(buffer.data(), count);
        }
    }
}
// Thin: one line, with a point only where the line bends by more than a twentieth of a pixel (a flat
// or straight stretch is one segment, not a point per column). The points come one per column, so x
// rises strictly; a segment from the anchor may end at a point while its slope lies in the slopes that
// pass every point between within the tolerance.
void DrawThinRun(QPainter& painter, const PointF* p, int count, std::vector<QPointF>& buffer) {
    constexpr float kTolerance = 0.05f;
    buffer.clear();
    buffer.emplace_back(p[0].X, p[0].Y);
    PointF anchor = p[0];
    float lo = -1e30f, hi = 1e30f;
    for (int i = 1; i < count; ++i) {
        const float slope = (p[i].Y - anchor.Y) / (p[i].X - anchor.X);
        if (slope < lo || slope > hi) {
            anchor = p[i - 1]; // the last point that could end the segment
            buffer.emplace_back(anchor.X, anchor.Y);
            lo = -1e30f;
            hi = 1e30f;
        }
        const float dx = p[i].X - anchor.X;
        lo = std::max(lo, (p[i].Y - kTolerance - anchor.Y) / dx);
        hi = std::min(hi, (p[i].Y + kTolerance - anchor.Y) / dx);
    }
    buffer.emplace_back(p[count - 1].X, p[count - 1].Y);
    // Through the pixels' centres: a level stretch is one row in full colour, inside the 2 px pen's band.
    for (QPointF& q : buffer)
        q += QPointF(0.5, 0.5);
    painter.drawPolyline(buffer.data(), static_cast<int>(buffer.size()));
}
} // namespace

void CBezier::DrawResponse(QPainter* painter, int selectedBand, int zeroY, int left, int top, int right,
                           int bottom, int selectedFilter, int offBits) const {
    TraceResponse(selectedBand, zeroY, left, top, right, bottom, selectedFilter, offBits, m_trace);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const COLORREF color = CurveColor(m_colorIndex);
    QPen pen(QColor(GetRValue(color), GetGValue(color), GetBValue(color)), 1.0);
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    static thread_local std::vector<QPointF> buffer;
    std::size_t first = 0;
    for (int length : m_trace.runLengths) {
        if (length >= 2 && m_thinPen)
            DrawThinRun(*painter, &m_trace.runPoints[first], length, buffer);
        else if (length >= 2)
            DrawRun(*painter, &m_trace.runPoints[first], length, buffer);
        first += static_cast<std::size_t>(length);
    }
    if ((selectedBand >= 0 || selectedFilter >= 0) && m_trace.fillCount > 0) {
        QPolygonF polygon;
        polygon.reserve(m_trace.fillCount);
        for (int i = 0; i < m_trace.fillCount; ++i)
            polygon << QPointF(m_trace.fill[static_cast<std::size_t>(i)].X,
                               m_trace.fill[static_cast<std::size_t>(i)].Y);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(69, 41, 22, 128));
        painter->drawPolygon(polygon, Qt::OddEvenFill);
    }
    painter->restore();
}
