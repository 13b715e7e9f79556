// The curve model: Bezier evaluation, hit tests, and the summed trace against golden traces that
// golden/make_curve_golden.py computes independently from the drawing rules.
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graph/bezier.h"
#include "graph/spectrum_geometry.h"

namespace {

// One golden fixture as ReadGolden parses it. Fields that no line in the file sets keep these
// defaults: -1 for the selection, and zero for the bands and filters.
struct GoldenTrace {
    int left = 0, top = 0, right = 0, bottom = 0, row = 0, zero = 0;
    int selBand = -1, selFilter = -1;
    // One entry per band for the 31 bands, indexed by the number that opens each "band" line.
    int freq[31] = {};
    double gain[31] = {};
    double q[31] = {};
    // OffBits treats a slope of 0 as a filter that is switched off.
    int hp[3] = {}, lp[3] = {}; // frequency, slope dB/oct (0 off), type
    std::vector<float> columns;
    // Each run adds two values, its first and last column, measured from the plot's left edge.
    std::vector<int> runs; // first, last, first, last ...
    // Flattened x, y pairs, so the count is twice the trace's fillCount.
    std::vector<float> fill;
};

// A file that is missing records a non-fatal failure and returns the defaults. The size assertions
// in the test then stop that fixture. Lines with an unknown key are skipped.
GoldenTrace ReadGolden(const std::string& name) {
    GoldenTrace g;
    std::ifstream in(std::string(CURVE_GOLDEN_DIR) + "/" + name + ".txt");
    EXPECT_TRUE(in) << name;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string key;
        s >> key;
        if (key == "plot") {
            s >> g.left >> g.top >> g.right >> g.bottom >> g.row >> g.zero;
        } else if (key == "select") {
            s >> g.selBand >> g.selFilter;
        } else if (key == "band") {
            int b = 0;
            s >> b;
            s >> g.freq[b] >> g.gain[b] >> g.q[b];
        } else if (key == "highpass") {
            s >> g.hp[0] >> g.hp[1] >> g.hp[2];
        } else if (key == "lowpass") {
            s >> g.lp[0] >> g.lp[1] >> g.lp[2];
        } else if (key == "columns" || key == "fill") {
            auto& out = key == "columns" ? g.columns : g.fill;
            float v = 0;
            // Reads numbers until the stream fails, so any text that is not a number ends the
            // list.
            while (s >> v)
                out.push_back(v);
        } else if (key == "runs") {
            int v = 0;
            while (s >> v)
                g.runs.push_back(v);
        }
    }
    return g;
}

// The golden fixtures are drawn at bin 96 into a 1000 x 218 view.
SpectrumLayout GoldenLayout() {
    return ComputeSpectrumLayout(CRect(0, 0, 1000, 218), 96);
}

// For example, a high-pass slope of 0 and a low-pass slope of 12 give kHighPassOffBit alone.
int OffBits(const GoldenTrace& g) {
    return (g.hp[1] == 0 ? kHighPassOffBit : 0) | (g.lp[1] == 0 ? kLowPassOffBit : 0);
}

// All 31 bands get shapes. A filter is passed on only when its Compute call returns true, and the
// same point buffer is reused for both filters.
void LoadShapes(const GoldenTrace& g, const SpectrumLayout& layout, CBezier& bezier) {
    CPoint points[kBandPointCount];
    for (int b = 0; b < 31; ++b) {
        ComputeBandShape(layout, g.freq[b], g.gain[b], g.q[b], points);
        bezier.SetBandPoints(points, b);
    }
    CPoint filter[kFilterPointCount];
    if (ComputeHighPassShape(layout, g.hp[0], g.hp[1], g.hp[2], filter))
        bezier.SetHighPassPoints(filter);
    if (ComputeLowPassShape(layout, g.lp[0], g.lp[1], g.lp[2], filter))
        bezier.SetLowPassPoints(filter);
}

} // namespace

// At t = 0.5 the cubic weights are 1, 3, 3, 1 over 8. That gives x = (10 + 150 + 270 + 130) / 8 =
// 70 and y = (100 + 60 + 60 + 100) / 8 = 40. The linear case at t = 0.25 gives 0 + 0.25 * 40 = 10.
TEST(CurveModel, BezierPointIsTheBernsteinSum) {
    const CPoint p[4] = {{10, 100}, {50, 20}, {90, 20}, {130, 100}};
    const PointF start = CBezier::BezierPoint(3, p, 0.0);
    EXPECT_EQ(start.X, 10.0f);
    EXPECT_EQ(start.Y, 100.0f);
    const PointF mid = CBezier::BezierPoint(3, p, 0.5);
    EXPECT_FLOAT_EQ(mid.X, (10 + 3 * 50 + 3 * 90 + 130) / 8.0f);
    EXPECT_FLOAT_EQ(mid.Y, (100 + 3 * 20 + 3 * 20 + 100) / 8.0f);
    const CPoint line[2] = {{0, 0}, {40, 8}};
    EXPECT_FLOAT_EQ(CBezier::BezierPoint(1, line, 0.25).X, 10.0f);

    // The first sample matches the start point exactly. The last is allowed 1e-3 of float error
    // from the end point.
    PointF s[kSegmentSamples];
    CBezier::SampleSegment(p, s);
    EXPECT_EQ(s[0].X, 10.0f);
    EXPECT_NEAR(s[kSegmentSamples - 1].X, 130.0f, 1e-3) << "the 39th sample lies at t = 1";
}

TEST(CurveModel, TracesMatchTheGoldenTraces) {
    for (const char* name : {"flat", "boosts_and_cuts", "crossovers_a", "crossovers_b", "crossovers_c"}) {
        SCOPED_TRACE(name);
        const GoldenTrace g = ReadGolden(name);
        const SpectrumLayout layout = GoldenLayout();
        // The layout is checked before any shapes are built, so a change in layout is reported as
        // such and not as a wall of column mismatches.
        ASSERT_EQ(layout.plot, CRect(g.left, g.top, g.right, g.bottom));
        ASSERT_EQ(layout.rowHeight, g.row);
        ASSERT_EQ(layout.zeroY, g.zero);
        CBezier bezier;
        LoadShapes(g, layout, bezier);
        ResponseTrace trace;
        bezier.TraceResponse(g.selBand, g.zero, g.left, g.top, g.right, g.bottom, g.selFilter, OffBits(g),
                             trace);

        ASSERT_EQ(trace.columns.size(), g.columns.size());
        // Every column off by more than 2e-3 is counted, but only the first five are reported, to
        // keep the output short.
        int wrong = 0;
        for (std::size_t c = 0; c < g.columns.size(); ++c) {
            // One column per pixel, so column c lies at left + c.
            EXPECT_EQ(trace.columns[c].X, static_cast<float>(g.left + static_cast<int>(c)));
            if (std::fabs(trace.columns[c].Y - g.columns[c]) > 2e-3f && ++wrong <= 5)
                ADD_FAILURE() << "column " << c << ": " << trace.columns[c].Y << " against " << g.columns[c];
        }
        std::vector<int> runs;
        // runPoints holds all runs back to back, and first steps through it by runLengths. With
        // lengths {3, 5}, run 0 covers points 0 to 2 and run 1 covers points 3 to 7.
        for (std::size_t r = 0, first = 0; r < trace.runLengths.size(); first += trace.runLengths[r++]) {
            runs.push_back(static_cast<int>(trace.runPoints[first].X) - g.left);
            runs.push_back(static_cast<int>(trace.runPoints[first + trace.runLengths[r] - 1].X) - g.left);
        }
        EXPECT_EQ(runs, g.runs);
        ASSERT_EQ(static_cast<std::size_t>(trace.fillCount) * 2, g.fill.size());
        for (int i = 0; i < trace.fillCount; ++i) {
            EXPECT_NEAR(trace.fill[i].X, g.fill[2 * i], 2e-3) << "fill point " << i;
            EXPECT_NEAR(trace.fill[i].Y, g.fill[2 * i + 1], 2e-3) << "fill point " << i;
        }
    }
}

TEST(CurveModel, RunsClampAtTheEdgesTheyCross) {
    // Two full cuts at one place sum to -30 dB: the curve leaves through the bottom and comes back.
    const SpectrumLayout layout = GoldenLayout();
    const CRect& plot = layout.plot;
    CBezier bezier;
    CPoint points[kBandPointCount];
    for (int b = 0; b < 31; ++b) {
        ComputeBandShape(layout, 1000, 0.0, 4.32, points);
        bezier.SetBandPoints(points, b);
    }
    // All bands are flat at 0 dB apart from two identical -15 dB cuts at 1000 Hz. Their sum of -30
    // dB pushes the curve below the plot.
    ComputeBandShape(layout, 1000, -15.0, 2.0, points);
    bezier.SetBandPoints(points, 0);
    bezier.SetBandPoints(points, 1);
    ResponseTrace trace;
    bezier.TraceResponse(-1, layout.zeroY, plot.left, plot.top, plot.right, plot.bottom, -1, 3, trace);
    // (A column exactly on the bottom may split the way down into two runs: there are at least two.)
    ASSERT_GE(trace.runLengths.size(), 2u);
    // The last point of run 0 sits at index runLengths[0] - 1. The first point of the last run
    // sits at the total size minus that run's length.
    const PointF lastOfFirst = trace.runPoints[static_cast<std::size_t>(trace.runLengths[0] - 1)];
    const PointF firstOfLast =
        trace.runPoints[trace.runPoints.size() - static_cast<std::size_t>(trace.runLengths.back())];
    EXPECT_EQ(lastOfFirst.Y, static_cast<float>(plot.bottom)) << "a run leaving the plot ends on its edge";
    EXPECT_EQ(firstOfLast.Y, static_cast<float>(plot.bottom)) << "a run re-entering from below starts on it";
    EXPECT_GT(firstOfLast.X, static_cast<float>(FreqToX(layout, 1000))) << "after the dip";
    // No run point may lie above the top or below the bottom, whether or not it was clamped.
    for (const PointF& p : trace.runPoints)
        ASSERT_TRUE(p.Y >= plot.top && p.Y <= plot.bottom) << p.X;
    EXPECT_EQ(trace.runPoints.back().X, static_cast<float>(plot.right));
}

TEST(CurveModel, AHighPassShoulderBeyondThePlotStaysInsideTheColumns) {
    // Shoulder far right of the plot: every column is cut off, and no column past the buffer is touched.
    const SpectrumLayout layout = GoldenLayout();
    const CRect& plot = layout.plot;
    CBezier bezier;
    CPoint points[kBandPointCount];
    for (int b = 0; b < 31; ++b) {
        ComputeBandShape(layout, 1000, 0.0, 4.32, points);
        bezier.SetBandPoints(points, b);
    }
    // Every shoulder point lies 4000 pixels or more past the right edge. The columns inside the
    // plot see only the cut-off part of the filter.
    const int far = plot.right + 4000;
    const CPoint highPass[kFilterPointCount] = {
        {far, 900}, {far + 954, layout.zeroY}, {far + 859, layout.zeroY}, {far + 1116, layout.zeroY}};
    bezier.SetHighPassPoints(highPass);
    ResponseTrace trace;
    bezier.TraceResponse(-1, layout.zeroY, plot.left, plot.top, plot.right, plot.bottom, -1, kLowPassOffBit,
                         trace);
    // The edges are inclusive, so there are right - left + 1 columns and none past them.
    ASSERT_EQ(static_cast<int>(trace.columns.size()), plot.right - plot.left + 1);
    // A larger Y is lower on screen, so every column is below the plot and no run can form.
    for (const PointF& p : trace.columns)
        ASSERT_GT(p.Y, static_cast<float>(plot.bottom));
    EXPECT_TRUE(trace.runLengths.empty());
}

// Indexes 0 to 15 have colours of their own. Anything outside that range, such as 16 or -1, is
// red.
TEST(CurveModel, ColoursFollowTheChannelAndOthersAreRed) {
    EXPECT_EQ(CurveColor(0), RGB(207, 196, 1));
    EXPECT_EQ(CurveColor(6), RGB(30, 78, 255));
    EXPECT_EQ(CurveColor(15), RGB(148, 142, 255));
    EXPECT_EQ(CurveColor(16), RGB(255, 0, 0));
    EXPECT_EQ(CurveColor(-1), RGB(255, 0, 0));
}

// Every shape point of band 4 is placed at (500, 100), so all the boxes are centred there.
TEST(CurveModel, HitTestsKeepTheirEdges) {
    CBezier bezier;
    CPoint points[kBandPointCount];
    for (CPoint& p : points)
        p = CPoint(500, 100);
    bezier.SetBandPoints(points, 4);
    struct Case {
        CPoint pt;
        int band;
    };
    // Peak square: left and top edges inside, right and bottom outside.
    for (const Case& c : {Case{{492, 92}, 4}, Case{{507, 107}, 4}, Case{{508, 100}, -1}, Case{{500, 108}, -1},
                          Case{{491, 100}, -1}, Case{{500, 91}, -1}})
        EXPECT_EQ(bezier.HitTestBand(c.pt, 4), c.band) << c.pt.x << "," << c.pt.y;
    // A band index outside 0 to 30 never hits, even right on the point.
    EXPECT_EQ(bezier.HitTestBand(CPoint(500, 100), -1), -1);
    EXPECT_EQ(bezier.HitTestBand(CPoint(500, 100), 31), -1);

    // Q handles at offset 10: left box x 452..470, right box 530..548, y 94..106.
    struct QCase {
        CPoint pt;
        int offset;
        int side;
    };
    // Side -1 is the left handle, 1 the right and 0 a miss. The right box starts at 500 + 20 +
    // offset, so an offset of -1 puts it at 519, and 518 misses.
    for (const QCase& c : {QCase{{452, 94}, 10, -1}, QCase{{469, 105}, 10, -1}, QCase{{470, 100}, 10, 0},
                           QCase{{451, 100}, 10, 0}, QCase{{530, 94}, 10, 1}, QCase{{547, 105}, 10, 1},
                           QCase{{548, 100}, 10, 0}, QCase{{530, 106}, 10, 0}, QCase{{519, 100}, -1, 1},
                           QCase{{518, 100}, -1, 0}})
        EXPECT_EQ(bezier.HitTestQHandle(c.pt, 4, c.offset), c.side)
            << c.pt.x << "," << c.pt.y << " " << c.offset;

    EXPECT_EQ(bezier.GetBandLabelPos(4), CPoint(497, 93));
    // Band 9's label has two digits, so it starts 5 pixels left of band 4's.
    bezier.SetBandPoints(points, 9);
    EXPECT_EQ(bezier.GetBandLabelPos(9), CPoint(492, 93)) << "two-digit numbers sit further left";
}
