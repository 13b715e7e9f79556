/*
 * Converts between frequencies, gains and client pixels, and builds the Bezier control points of
 * the band and crossover curves. ComputeSpectrumLayout turns a client rectangle and a horizontal
 * density into a SpectrumLayout. FreqToX, GainToY, MarkerX and XToFreq convert through that
 * layout. The shape functions then place their points around a FreqToX column and the layout's
 * zeroY, so a layout change needs the shapes built again.
 */
#include "graph/spectrum_geometry.h"

#include <algorithm>
#include <cmath>

namespace {
// The axis origin: every column is counted in decades above 20 Hz.
const double kLogMinFreq = std::log10(kMinFreqHz);

// Far control point of a filter, an absolute client y, by slope (6..48 dB/oct).
struct DepthRow {
    int slope;
    int steep; // Butterworth and Linkwitz Riley
    int bessel;
};
// Rows are matched by exact slope in FilterDepth, so a slope missing from the table, such as 0,
// falls through to the zero line.
constexpr DepthRow kDepth[] = {{6, 500, 430},    {12, 900, 750},   {18, 1350, 1200}, {24, 1750, 1400},
                               {30, 2150, 1700}, {36, 2550, 2000}, {42, 2900, 2150}, {48, 3600, 2500}};

// Horizontal reach of a filter's knee by type: 0 Butterworth, 2 Linkwitz Riley, anything else Bessel.
int KneeReach(int type) {
    // Type 1 or any other value gets the 321 px reach.
    return type == 0 ? 162 : (type == 2 ? 210 : 321);
}

double AxisPosition(const SpectrumLayout& layout, double freq) {
    // Stored crossover frequencies have no limits: keep the logarithm finite and the column an int.
    freq = std::clamp(freq, 1.0, 1e7);
    return (std::log10(freq) - kLogMinFreq) * layout.pixelsPerDecade;
}

// Both ends are inclusive, so 20 Hz and 20 kHz still give a shape.
bool InFreqRange(int freq) {
    return freq >= kMinFreqHz && freq <= kMaxFreqHz;
}
} // namespace

// A density of 125 falls in the second bin and gives 360; anything from 188 upwards gives 590.
int PixelsPerDecade(int dpiX) {
    if (dpiX < 110)
        return 318;
    if (dpiX < 132)
        return 360;
    if (dpiX < 158)
        return 450;
    if (dpiX < 188)
        return 546;
    return 590;
}

SpectrumLayout ComputeSpectrumLayout(const CRect& client, int dpiX) {
    SpectrumLayout layout;
    layout.pixelsPerDecade = PixelsPerDecade(dpiX);
    // Example: a client of (0, 0, 1100, 218) gives h = 186 and r = 0, bottom 196, top 10, rows of
    // 31 px, and zeroY 196 - 93 = 103.
    const int h = client.bottom - client.top - 32;
    const int r = (h % 6) / 2;
    layout.plot.bottom = client.bottom - 22 - r;
    layout.plot.top = 10 + r;
    layout.rowHeight = h / 6;
    const int plotWidth = static_cast<int>((std::log10(kMaxFreqHz) - kLogMinFreq) * layout.pixelsPerDecade);
    const int width = client.right - client.left;
    // The plot is centred only when it plus 40 px fits in the width; otherwise it starts 30 px in
    // and may run past the right edge.
    layout.plot.left = client.left + 30 + (plotWidth + 40 < width ? (width - plotWidth - 40) / 2 : 0);
    layout.plot.right = layout.plot.left + plotWidth;
    layout.zeroY = layout.plot.bottom - 3 * layout.rowHeight;
    return layout;
}

int FreqToX(const SpectrumLayout& layout, double freq) {
    return layout.plot.left + static_cast<int>(AxisPosition(layout, freq));
}

// With rows of 31 and zeroY 103, -3.5 dB gives 103 + 21.7, truncated to 124.
int GainToY(const SpectrumLayout& layout, double gainDb) {
    return static_cast<int>(layout.zeroY - layout.rowHeight * gainDb / 5.0);
}

int MarkerX(const SpectrumLayout& layout, double freq) {
    return static_cast<int>(layout.plot.left + AxisPosition(layout, freq) - 5.0);
}

// At 318 px per decade, a column 540 px right of the plot's left edge gives 10^(1.698 + 1.301),
// which truncates to 998 Hz. That is why FreqToX(1000) and back does not round-trip.
int XToFreq(const SpectrumLayout& layout, int x) {
    const double decades = static_cast<double>(x - layout.plot.left) / layout.pixelsPerDecade;
    return static_cast<int>(std::pow(10.0, decades + kLogMinFreq));
}

void BandShapeX(int c, double q, int outX[kBandPointCount]) {
    const double cx = c;
    // Example: c = 500 and q = 4.32 give x of 407, 500, 490, 500, 509, 500 and 592. At or above
    // 0.7, points 1 and 5 sit on the peak column.
    if (q >= 0.7) {
        outX[0] = static_cast<int>(cx - 398 / q);
        outX[1] = c;
        outX[2] = static_cast<int>(cx - 39.8 / q);
        outX[4] = static_cast<int>(cx + 39.8 / q);
        outX[5] = c;
        outX[6] = static_cast<int>(cx + 398 / q);
    } else {
        // Below Q 0.7 the outer points stay at 380 / 0.7 px from the peak.
        outX[0] = static_cast<int>(cx - 542.8571428571429);
        outX[1] = static_cast<int>(cx - 35 / q);
        outX[2] = static_cast<int>(cx - 30 / q);
        outX[4] = static_cast<int>(cx + 30 / q);
        outX[5] = static_cast<int>(cx + 35 / q);
        outX[6] = static_cast<int>(cx + 542.8571428571429);
    }
    outX[3] = c;
}

void ComputeBandShape(const SpectrumLayout& layout, int freq, double gainDb, double q,
                      CPoint out[kBandPointCount]) {
    int x[kBandPointCount];
    BandShapeX(FreqToX(layout, freq), q, x);
    // Points 2 to 4 carry the peak's y and the outer points stay on the 0 dB line, so only the
    // middle of the shape lifts or dips.
    const int peakY = gainDb != 0 ? GainToY(layout, gainDb) : layout.zeroY;
    for (int i = 0; i < kBandPointCount; ++i)
        out[i] = CPoint(x[i], (i >= 2 && i <= 4) ? peakY : layout.zeroY);
}

int FilterDepth(int slopeDbPerOct, int type, int zeroY) {
    for (const DepthRow& row : kDepth)
        if (row.slope == slopeDbPerOct)
            return (type == 0 || type == 2) ? row.steep : row.bessel;
    return zeroY;
}

bool ComputeHighPassShape(const SpectrumLayout& layout, int freq, int slopeDbPerOct, int type,
                          CPoint out[kFilterPointCount]) {
    // Returning early leaves out as it was, which is how a caller keeps the last shape of a filter
    // outside the range.
    if (!InFreqRange(freq))
        return false;
    const int x = FreqToX(layout, freq);
    const int zero = layout.zeroY;
    // High-pass: the far point lies 954 px left at the slope's depth, then come the corner, a
    // handle 95 px left of it and the knee to the right.
    out[0] = CPoint(x - 954, FilterDepth(slopeDbPerOct, type, zero));
    out[1] = CPoint(x, zero);
    out[2] = CPoint(x - 95, zero);
    out[3] = CPoint(x + KneeReach(type), zero);
    return true;
}

bool ComputeLowPassShape(const SpectrumLayout& layout, int freq, int slopeDbPerOct, int type,
                         CPoint out[kFilterPointCount]) {
    if (!InFreqRange(freq))
        return false;
    const int x = FreqToX(layout, freq);
    const int zero = layout.zeroY;
    // Mirror of the high-pass: the knee lies left, the handle 95 px right and the deep point 954
    // px right.
    out[0] = CPoint(x - KneeReach(type), zero);
    out[1] = CPoint(x + 95, zero);
    out[2] = CPoint(x, zero);
    out[3] = CPoint(x + 954, FilterDepth(slopeDbPerOct, type, zero));
    return true;
}
