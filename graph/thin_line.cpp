#include "graph/thin_line.h"

#include <cmath>

namespace {
class CThinRaster {
  public:
    CThinRaster(QImage& image, QRgb color)
        : m_bits(image.bits()), m_stride(image.bytesPerLine()), m_width(image.width()),
          m_height(image.height()), m_color(color | 0xFF000000u) {}

    // Blends the colour over pixel (x, y) with a coverage of 0..255.
    void Blend(int x, int y, int coverage) {
        if (coverage <= 0 || x < 0 || y < 0 || x >= m_width || y >= m_height)
            return;
        QRgb* p = reinterpret_cast<QRgb*>(m_bits + static_cast<qsizetype>(y) * m_stride) + x;
        if (coverage >= 255) {
            *p = m_color;
            return;
        }
        const QRgb d = *p;
        auto mix = [coverage](int s, int t) {
            return t + ((s - t) * coverage + (s >= t ? 127 : -127)) / 255;
        };
        *p = qRgba(mix(qRed(m_color), qRed(d)), mix(qGreen(m_color), qGreen(d)),
                   mix(qBlue(m_color), qBlue(d)), mix(255, qAlpha(d)));
    }

    // The line's centre at (x, y) inside column x: shared between the rows above and below it.
    void Column(int x, double y) {
        const double row = std::floor(y);
        const int below = static_cast<int>(std::lround((y - row) * 255));
        Blend(x, static_cast<int>(row), 255 - below);
        Blend(x, static_cast<int>(row) + 1, below);
    }
    // The line's centre at (x, y) inside row y: shared between the columns left and right of it.
    void Row(double x, int y) {
        const double column = std::floor(x);
        const int right = static_cast<int>(std::lround((x - column) * 255));
        Blend(static_cast<int>(column), y, 255 - right);
        Blend(static_cast<int>(column) + 1, y, right);
    }

  private:
    uchar* m_bits;
    qsizetype m_stride;
    int m_width, m_height;
    QRgb m_color;
};
} // namespace

void DrawThinPolyline(QImage& image, const PointF* points, int count, QRgb color) {
    if (count < 2 || image.isNull())
        return;
    CThinRaster raster(image, color);
    // Each segment covers its start and stops short of its end, which the next one starts on.
    for (int i = 0; i + 1 < count; ++i) {
        const double x0 = points[i].X, y0 = points[i].Y;
        const double x1 = points[i + 1].X, y1 = points[i + 1].Y;
        const double dx = x1 - x0, dy = y1 - y0;
        if (!(dx > 0))
            continue;
        if (std::abs(dy) <= dx) {
            for (double x = std::ceil(x0); x < x1; ++x)
                raster.Column(static_cast<int>(x), y0 + (x - x0) * dy / dx);
        } else if (dy > 0) {
            for (double y = std::ceil(y0); y < y1; ++y)
                raster.Row(x0 + (y - y0) * dx / dy, static_cast<int>(y));
        } else {
            for (double y = std::floor(y0); y > y1; --y)
                raster.Row(x0 + (y - y0) * dx / dy, static_cast<int>(y));
        }
    }
    const PointF& last = points[count - 1];
    if (last.X == std::floor(last.X))
        raster.Column(static_cast<int>(last.X), last.Y);
}
