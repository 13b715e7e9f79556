// Painting of CBezier's trace: the runs in the channel's colour and the selected area's polygon.
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <vector>

#include "framework/to_color.h"
#include "graph/bezier.h"
#include "graph/thin_line.h"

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
} // namespace

void CBezier::DrawResponse(QPainter* painter, int selectedBand, int zeroY, int left, int top, int right,
                           int bottom, int selectedFilter, int offBits) const {
    TraceResponse(selectedBand, zeroY, left, top, right, bottom, selectedFilter, offBits, m_trace);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const COLORREF color = CurveColor(m_colorIndex);
    QPen pen(ToColor(color), 1.0);
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    static thread_local std::vector<QPointF> buffer;
    std::size_t first = 0;
    for (int length : m_trace.runLengths) {
        if (length >= 2)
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

void CBezier::DrawThinResponse(QImage& image, int zeroY, int left, int top, int right, int bottom,
                               int offBits) const {
    TraceResponse(-1, zeroY, left, top, right, bottom, -1, offBits, m_trace);
    const COLORREF color = CurveColor(m_colorIndex);
    const QRgb rgb = ToColor(color).rgb();
    std::size_t first = 0;
    for (int length : m_trace.runLengths) {
        DrawThinPolyline(image, &m_trace.runPoints[first], length, rgb);
        first += static_cast<std::size_t>(length);
    }
}
