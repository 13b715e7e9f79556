// Painting of CBezier's trace: cardinal splines through the runs and the selected area's polygon.
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "graph/bezier.h"

namespace {
// A cardinal spline through the points (tension 0.5) as cubic Bezier segments; the end points take
// themselves as their missing neighbours.
void AddCardinalSpline(QPainterPath& path, const PointF* p, int count) {
    constexpr double kTension = 0.5 / 3.0;
    path.moveTo(p[0].X, p[0].Y);
    for (int i = 0; i + 1 < count; ++i) {
        const PointF& before = p[i > 0 ? i - 1 : 0];
        const PointF& after = p[i + 2 < count ? i + 2 : count - 1];
        const PointF& a = p[i];
        const PointF& b = p[i + 1];
        path.cubicTo(a.X + kTension * (b.X - before.X), a.Y + kTension * (b.Y - before.Y),
                     b.X - kTension * (after.X - a.X), b.Y - kTension * (after.Y - a.Y), b.X, b.Y);
    }
}
} // namespace

void CBezier::DrawResponse(QPainter* painter, int selectedBand, int zeroY, int left, int top, int right,
                           int bottom, int selectedFilter, int offBits) const {
    TraceResponse(selectedBand, zeroY, left, top, right, bottom, selectedFilter, offBits, m_trace);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const COLORREF color = CurveColor(m_colorIndex);
    QPen pen(QColor(GetRValue(color), GetGValue(color), GetBValue(color)), 2.0);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    QPainterPath path;
    std::size_t first = 0;
    for (int length : m_trace.runLengths) {
        if (length >= 2)
            AddCardinalSpline(path, &m_trace.runPoints[first], length);
        first += static_cast<std::size_t>(length);
    }
    painter->drawPath(path);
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
