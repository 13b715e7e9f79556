#pragma once
// CBezier: the control points of one channel's response curve, and the curve drawn through them.
//
// Each of the 31 bands is a bump of seven points (two cubic segments meeting at the peak, point 3);
// each filter is one cubic segment of four points. To draw, every segment is sampled, the deviation
// of every band and filter from the 0 dB line is summed column by column over the plot, and the sum
// is drawn as anti-aliased runs clipped to the plot. The curve is a drawn shape, not a filter
// response. Tracing (the column sums, runs and fill polygon) is pure arithmetic; only DrawResponse
// paints, with a QPainter.
//
//   CBezier bezier;
//   bezier.SetBandPoints(points, band);        // for every band, and the filter points
//   bezier.SetColorIndex(channel);
//   bezier.DrawResponse(&painter, -1, zeroY, left, top, right, bottom, -1, offBits);

#include <array>
#include <vector>

#include "framework/win_types.h"
#include "graph/spectrum_geometry.h"

class QImage;
class QPainter;

inline constexpr int kCurveBandCount = 31;
inline constexpr int kSegmentSamples = 39;     // t = 0, 1/38, ... 1
inline constexpr int kBandFillPointCount = 78; // two sampled segments
inline constexpr int kFilterFillPointCount = 41;
inline constexpr int kFilterHighPass = 0;
inline constexpr int kFilterLowPass = 1;
inline constexpr int kHighPassOffBit = 1;
inline constexpr int kLowPassOffBit = 2;

struct PointF {
    float X = 0;
    float Y = 0;
};

// Colour of a channel's curve (0..15); any other index is red.
COLORREF CurveColor(int colorIndex);

// What DrawResponse draws, computed without painting.
struct ResponseTrace {
    std::vector<PointF> columns;   // one point per plot column, x = left + c
    std::vector<PointF> runPoints; // every run's points, one run after the other
    std::vector<int> runLengths;   // point count of each run (a run of one point draws nothing)
    std::array<PointF, kBandFillPointCount> fill{};
    int fillCount = 0; // 78 (band), 41 (filter) or 0 (nothing selected)
};

class CBezier {
  public:
    CBezier();
    virtual ~CBezier() = default;

    void SetBandPoints(const CPoint* points, int band); // seven points; band 0..30
    void SetHighPassPoints(const CPoint* points);       // four points
    void SetLowPassPoints(const CPoint* points);
    void SetColorIndex(int index) { m_colorIndex = index; }
    int ColorIndex() const { return m_colorIndex; }

    const CPoint* BandPoints(int band) const { return m_bandPoints[band]; }
    CPoint* MutableBandPoints(int band) { return m_bandPoints[band]; }
    const CPoint* HighPassPoints() const { return m_highPassPoints; }
    const CPoint* LowPassPoints() const { return m_lowPassPoints; }

    // Anchor of the band's number label: the peak moved up 7 px and left 3 px (one digit) or 8 px.
    CPoint GetBandLabelPos(int band) const;
    // band when pt lies in the 16 x 16 square around its peak, else -1 (band outside 0..30: -1).
    int HitTestBand(CPoint pt, int band) const;
    // -1 in the left Q handle box, 1 in the right one, 0 elsewhere; offset = handles' distance.
    int HitTestQHandle(CPoint pt, int band, int offset) const;

    // Point at t of the Bezier curve of a degree over degree + 1 control points (Bernstein sum).
    static PointF BezierPoint(int degree, const CPoint* points, double t);
    // The 39 samples of one cubic segment.
    static void SampleSegment(const CPoint* points, PointF out[kSegmentSamples]);

    // The summed curve, its runs inside the plot and the fill polygon of the selected band or filter.
    void TraceResponse(int selectedBand, int zeroY, int left, int top, int right, int bottom,
                       int selectedFilter, int offBits, ResponseTrace& out) const;
    // Traces and paints in the colour of the colour index (2 px, anti-aliased), then fills the
    // selected band's or filter's area.
    void DrawResponse(QPainter* painter, int selectedBand, int zeroY, int left, int top, int right,
                      int bottom, int selectedFilter, int offBits) const;
    // An overlaid channel's curve: traced alike, written as a 1 px anti-aliased line straight into the
    // image (Format_RGB32 or premultiplied ARGB32), with nothing selected. Fifteen of these are drawn
    // again whenever one overlaid channel changes.
    void DrawThinResponse(QImage& image, int zeroY, int left, int top, int right, int bottom,
                          int offBits) const;

  private:
    CPoint m_bandPoints[kCurveBandCount][kBandPointCount] = {};
    CPoint m_highPassPoints[kFilterPointCount] = {};
    CPoint m_lowPassPoints[kFilterPointCount] = {};
    int m_colorIndex = 0;
    mutable ResponseTrace m_trace; // reused by DrawResponse: no allocation per paint once grown
};
