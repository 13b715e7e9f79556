// The overlays' thin line against the raster engine's own 1 px anti-aliased polyline through the same
// corners: level stretches alike to the pixel; slopes, steep edges and peaks with the same weight and
// nothing lit more than a pixel away from where the engine lights it.
#include <QImage>
#include <QPainter>

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "graph/thin_line.h"

namespace {

const QRgb kBack = qRgb(26, 24, 24);
const QRgb kLine = qRgb(241, 130, 0);
constexpr int kWidth = 64, kHeight = 100;

struct Shape {
    const char* name;
    std::vector<QPointF> corners; // pixel centres at integer coordinates, x rising
    bool exact;                   // level: the engine's pixels to the step
};

const Shape kShapes[] = {
    {"level on a row", {{2, 40}, {60, 40}}, true},
    {"level between rows", {{2, 40.3}, {60, 40.3}}, true},
    {"gentle slope", {{2, 20}, {60, 41.46}}, false},
    {"45 degrees", {{2, 10}, {60, 68}}, false},
    {"steep edges", {{2, 95}, {10, 90}, {14, 20}, {22, 15}, {26, 80}, {60, 82}}, false},
    {"peak", {{2, 60}, {25, 60}, {30, 25}, {35, 60}, {60, 60}}, false},
    {"leaving the image", {{2, 60}, {30, 60}, {40, 140}, {60, 150}}, false},
};

QImage Blank() {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(kBack);
    return image;
}

// One point per column between the corners, as the traced runs hand them over.
std::vector<PointF> PerColumn(const std::vector<QPointF>& corners) {
    std::vector<PointF> points;
    for (std::size_t k = 0; k + 1 < corners.size(); ++k) {
        const QPointF a = corners[k], b = corners[k + 1];
        for (double x = a.x(); x < b.x(); ++x)
            points.push_back({float(x), float(a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x()))});
    }
    points.push_back({float(corners.back().x()), float(corners.back().y())});
    return points;
}

QImage Engine(const std::vector<QPointF>& corners) {
    QImage image = Blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(QColor::fromRgb(kLine), 1.0);
    pen.setCosmetic(true);
    p.setPen(pen);
    std::vector<QPointF> shifted;
    for (const QPointF& c : corners)
        shifted.push_back(c + QPointF(0.5, 0.5)); // the engine's pixel centres lie at +0.5
    p.drawPolyline(shifted.data(), int(shifted.size()));
    return image;
}

// 0 on the background, 255 in the line's colour.
int Ink(const QImage& image, int x, int y) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
        return 0;
    return int(std::lround(255.0 * (qRed(image.pixel(x, y)) - qRed(kBack)) / (qRed(kLine) - qRed(kBack))));
}

// Pixels lit at least a quarter in `a` with no pixel lit a quarter in `b` within one pixel.
int StrayPixels(const QImage& a, const QImage& b) {
    int stray = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (Ink(a, x, y) < 64)
                continue;
            bool near = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    near = near || Ink(b, x + dx, y + dy) >= 64;
            stray += near ? 0 : 1;
        }
    return stray;
}

} // namespace

TEST(ThinLine, DrawsTheRasterEnginesThinLine) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        const std::vector<PointF> points = PerColumn(s.corners);
        QImage ours = Blank();
        DrawThinPolyline(ours, points.data(), int(points.size()), kLine);
        const QImage engine = Engine(s.corners);
        long inkOurs = 0, inkEngine = 0;
        int worst = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                inkOurs += Ink(ours, x, y);
                inkEngine += Ink(engine, x, y);
                worst = std::max(worst, std::abs(Ink(ours, x, y) - Ink(engine, x, y)));
            }
        if (s.exact) {
            EXPECT_EQ(worst, 0);
        }
        EXPECT_NEAR(double(inkOurs) / double(inkEngine), 1.0, 0.08) << "the line's weight";
        EXPECT_EQ(StrayPixels(ours, engine), 0);
        EXPECT_EQ(StrayPixels(engine, ours), 0);
    }
}

TEST(ThinLine, BlendsOverWhatIsThereAndDrawsNothingForOnePoint) {
    QImage image = Blank();
    const PointF one[] = {{5, 5}};
    DrawThinPolyline(image, one, 1, kLine);
    EXPECT_EQ(image, Blank());

    // Half covered over another line's colour: half way between the two.
    image.fill(qRgb(0, 200, 100));
    const PointF half[] = {{0, 10.5f}, {20, 10.5f}};
    DrawThinPolyline(image, half, 2, kLine);
    const QRgb mixed = image.pixel(8, 10);
    EXPECT_NEAR(qRed(mixed), (241 + 0) / 2, 1);
    EXPECT_NEAR(qGreen(mixed), (130 + 200) / 2, 1);
    EXPECT_NEAR(qBlue(mixed), (0 + 100) / 2, 1);
    EXPECT_EQ(qAlpha(mixed), 255);
    EXPECT_EQ(image.pixel(8, 12), qRgb(0, 200, 100)) << "a pixel the line does not reach";
}
