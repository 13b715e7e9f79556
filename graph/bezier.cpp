#include "graph/bezier.h"

#include "framework/skin_palette.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kSampleStep = 0.02631578947368421; // 1 / 38

int Trunc(float v) {
    return static_cast<int>(v); // toward zero
}

// Adds one sampled segment's deviation from the zero line to the columns it covers. A band's second
// segment starts one column after the shared peak, which its first segment has counted.
void AddSegment(const PointF* s, bool firstOfShape, int left, int right, int zeroY,
                std::vector<PointF>& columns) {
    int startColumn = 0;
    int startSample = 0;
    if (firstOfShape) {
        int j = 0;
        while (j < kSegmentSamples && !(s[j].X >= left))
            ++j;
        if (j == kSegmentSamples)
            return;
        startColumn = j > 0 ? left : Trunc(s[0].X);
        startSample = j;
    } else {
        const int peakColumn = Trunc(s[0].X);
        int j = 1;
        while (j < kSegmentSamples && !(Trunc(s[j].X) > peakColumn))
            ++j;
        if (j == kSegmentSamples)
            return;
        startColumn = peakColumn + 1;
        startSample = j;
    }
    int e = kSegmentSamples - 1;
    while (e >= 0 && !(s[e].X <= right))
        --e;
    if (e < 0)
        return;
    const int endColumn = e == kSegmentSamples - 1 ? Trunc(s[e].X) : right;
    const int endSample = e == kSegmentSamples - 1 ? e : e + 1;

    const int n = static_cast<int>(columns.size());
    // The samples' x grow monotonically along every shape, so the search goes on where it stopped.
    int j = startSample;
    for (int x = startColumn; x <= endColumn; ++x) {
        while (j <= endSample && !(s[j].X == static_cast<float>(x) || Trunc(s[j].X) >= x))
            ++j;
        if (j > endSample)
            break;
        float y = s[j].Y;
        if (s[j].X != static_cast<float>(x) && j > 0) {
            const int x0 = Trunc(s[j - 1].X);
            const int span = Trunc(s[j].X) - x0;
            if (span != 0)
                y = s[j - 1].Y -
                    (s[j - 1].Y - s[j].Y) * static_cast<float>(x - x0) / static_cast<float>(span);
        }
        const int c = x - left;
        if (c >= 0 && c < n)
            columns[static_cast<std::size_t>(c)].Y -= static_cast<float>(zeroY) - y;
    }
}

// Cuts the columns into runs inside [top, bottom]; a run entering from outside starts on the edge
// it crossed, and ends on the first later column on or beyond an edge (clamped to it).
void CutRuns(const std::vector<PointF>& columns, int top, int bottom, ResponseTrace& out) {
    const int n = static_cast<int>(columns.size());
    const float fTop = static_cast<float>(top);
    const float fBottom = static_cast<float>(bottom);
    auto inside = [&](int i) { return columns[i].Y >= fTop && columns[i].Y <= fBottom; };
    int i = 0;
    while (i < n) {
        if (!inside(i)) {
            ++i;
            continue;
        }
        PointF first = columns[i];
        if (i > 0) {
            if (columns[i - 1].Y > fBottom)
                first.Y = fBottom;
            else if (columns[i - 1].Y < fTop)
                first.Y = fTop;
        }
        out.runPoints.push_back(first);
        if (i == n - 1) { // a run of one point draws nothing
            out.runLengths.push_back(1);
            break;
        }
        int j = i + 1;
        while (j < n - 1 && !(columns[j].Y >= fBottom || columns[j].Y <= fTop))
            ++j;
        for (int k = i + 1; k < j; ++k)
            out.runPoints.push_back(columns[k]);
        PointF last = columns[j];
        last.Y = std::clamp(last.Y, fTop, fBottom);
        out.runPoints.push_back(last);
        out.runLengths.push_back(j - i + 1);
        if (j == n - 1)
            break;
        // A run ending exactly on an edge lets the next one start there, so a curve along the edge
        // stays drawn.
        i = j;
    }
}
} // namespace

COLORREF CurveColor(int colorIndex) {
    if (colorIndex < 0 || colorIndex >= 16)
        return RGB(255, 0, 0);
    return kDelayGroupColor[colorIndex];
}

CBezier::CBezier() = default;

void CBezier::SetBandPoints(const CPoint* points, int band) {
    std::copy(points, points + kBandPointCount, m_bandPoints[band]);
}

void CBezier::SetHighPassPoints(const CPoint* points) {
    std::copy(points, points + kFilterPointCount, m_highPassPoints);
}

void CBezier::SetLowPassPoints(const CPoint* points) {
    std::copy(points, points + kFilterPointCount, m_lowPassPoints);
}

CPoint CBezier::GetBandLabelPos(int band) const {
    const CPoint peak = m_bandPoints[band][3];
    return CPoint(peak.x - (band <= 8 ? 3 : 8), peak.y - 7);
}

int CBezier::HitTestBand(CPoint pt, int band) const {
    if (band < 0 || band >= kCurveBandCount)
        return -1;
    const CPoint peak = m_bandPoints[band][3];
    return CRect(peak.x - 8, peak.y - 8, peak.x + 8, peak.y + 8).PtInRect(pt) ? band : -1;
}

int CBezier::HitTestQHandle(CPoint pt, int band, int offset) const {
    if (band < 0 || band >= kCurveBandCount)
        return 0;
    const CPoint peak = m_bandPoints[band][3];
    if (CRect(peak.x - 38 - offset, peak.y - 6, peak.x - 20 - offset, peak.y + 6).PtInRect(pt))
        return -1;
    if (CRect(peak.x + offset + 20, peak.y - 6, peak.x + offset + 38, peak.y + 6).PtInRect(pt))
        return 1;
    return 0;
}

PointF CBezier::BezierPoint(int degree, const CPoint* points, double t) {
    const int n = degree;
    const double u = 1 - t;
    double power = 1;
    long long c = 1;
    double x = points[0].x * u;
    double y = points[0].y * u;
    for (int i = 1; i <= n - 1; ++i) {
        power *= t;
        c = c * (n - i + 1) / i;
        x = (x + static_cast<double>(c) * power * points[i].x) * u;
        y = (y + static_cast<double>(c) * power * points[i].y) * u;
    }
    power *= t;
    x += power * points[n].x;
    y += power * points[n].y;
    return PointF{static_cast<float>(x), static_cast<float>(y)};
}

void CBezier::SampleSegment(const CPoint* points, PointF out[kSegmentSamples]) {
    double t = 0;
    for (int j = 0; j < kSegmentSamples && t < 1.01; ++j, t += kSampleStep)
        out[j] = BezierPoint(3, points, t);
}

void CBezier::TraceResponse(int selectedBand, int zeroY, int left, int top, int right, int bottom,
                            int selectedFilter, int offBits, ResponseTrace& out) const {
    out.columns.clear();
    out.runPoints.clear();
    out.runLengths.clear();
    out.fill = {};
    out.fillCount = 0;
    const int n = right - left + 1;
    if (n <= 0)
        return;
    out.columns.resize(static_cast<std::size_t>(n));
    for (int c = 0; c < n; ++c)
        out.columns[static_cast<std::size_t>(c)] =
            PointF{static_cast<float>(left + c), static_cast<float>(zeroY)};

    auto clampX = [&](float x) { return std::clamp(x, static_cast<float>(left), static_cast<float>(right)); };
    // A segment whose control points all lie on the zero line samples to it exactly (the Bernstein
    // weights sum to one far within a float's rounding), so it would add nothing to any column: a
    // flat band, as most are, costs nothing.
    auto onZero = [zeroY](const CPoint* points) {
        return std::all_of(points, points + 4, [zeroY](const CPoint& q) { return q.y == zeroY; });
    };
    PointF s[kSegmentSamples];
    for (int b = 0; b < kCurveBandCount; ++b) {
        for (int k = 0; k < 2; ++k) {
            if (b != selectedBand && onZero(&m_bandPoints[b][3 * k]))
                continue;
            SampleSegment(&m_bandPoints[b][3 * k], s);
            if (b == selectedBand)
                for (int j = 0; j < kSegmentSamples; ++j)
                    out.fill[static_cast<std::size_t>(k * kSegmentSamples + j)] =
                        PointF{clampX(s[j].X), s[j].Y};
            AddSegment(s, k == 0, left, right, zeroY, out.columns);
        }
    }
    if (selectedBand >= 0 && selectedBand < kCurveBandCount)
        out.fillCount = kBandFillPointCount;

    const double cutOff = (bottom - zeroY) + 0.01; // pushes a cut-off column below the plot
    for (int i = 0; i < 2; ++i) {
        if (offBits & (i == 0 ? kHighPassOffBit : kLowPassOffBit))
            continue;
        SampleSegment(i == 0 ? m_highPassPoints : m_lowPassPoints, s);
        if (i == selectedFilter) {
            for (int j = 0; j < kSegmentSamples; ++j)
                out.fill[static_cast<std::size_t>(j)] = PointF{
                    clampX(s[j].X), std::clamp(s[j].Y, static_cast<float>(top), static_cast<float>(bottom))};
            const float edgeX = static_cast<float>(i == 0 ? left : right);
            out.fill[39] =
                i == 0 ? PointF{edgeX, static_cast<float>(zeroY)} : PointF{edgeX, static_cast<float>(bottom)};
            out.fill[40] =
                i == 0 ? PointF{edgeX, static_cast<float>(bottom)} : PointF{edgeX, static_cast<float>(zeroY)};
            out.fillCount = kFilterFillPointCount;
        }
        AddSegment(s, true, left, right, zeroY, out.columns);
        int from = 0;
        int to = -1; // columns [from, to] lie in the cut-off region
        if (i == 0) {
            if (s[0].X > left) {
                // Bounded like the low-pass side: a shoulder beyond the plot covers every column.
                to = std::min(Trunc(s[0].X - static_cast<float>(left)), n) - 1;
            }
        } else {
            int m = Trunc(s[kSegmentSamples - 1].X - static_cast<float>(left));
            if (m >= n)
                m = right - left;
            from = std::max(m + 1, 0);
            to = n - 1;
        }
        for (int c = from; c <= to; ++c) {
            PointF& p = out.columns[static_cast<std::size_t>(c)];
            p.Y = static_cast<float>(p.Y + cutOff);
        }
    }
    CutRuns(out.columns, top, bottom, out);
}
