#pragma once
// Geometry of the response view: the plot rectangle inside the view's client area, the logarithmic
// frequency axis (20 Hz to 20 kHz), the gain axis (-15 to +15 dB in rows of 5 dB) and the control
// points of the band and filter shapes. Pure integer and double arithmetic, no Qt.
//
//   SpectrumLayout layout = ComputeSpectrumLayout(CRect(0, 0, 1100, 218), 96);
//   int x = FreqToX(layout, 1000);            // column of 1 kHz
//   CPoint band[kBandPointCount];
//   ComputeBandShape(layout, 1000, -3.5, 4.32, band);

#include "framework/win_types.h"

inline constexpr int kBandPointCount = 7;   // control points of one band: two cubic segments
inline constexpr int kFilterPointCount = 4; // control points of one filter: one cubic segment
inline constexpr double kMinFreqHz = 20.0;
inline constexpr double kMaxFreqHz = 20000.0;

struct SpectrumLayout {
    CRect plot;              // left, top, right, bottom of the plot (client pixels, right/bottom inside)
    int rowHeight = 0;       // pixels per 5 dB
    int zeroY = 0;           // y of the 0 dB line
    int pixelsPerDecade = 0; // of the frequency axis
    constexpr bool operator==(const SpectrumLayout&) const = default;
};

// 318 / 360 / 450 / 546 / 590 for the density bins 96 / 120 / 144 / 168 / 192.
int PixelsPerDecade(int dpiX);

// The plot inside a client rectangle: six rows of 5 dB, centred horizontally when it fits.
SpectrumLayout ComputeSpectrumLayout(const CRect& client, int dpiX);

// X(f): left + trunc((log10 f - log10 20) * pixels per decade).
int FreqToX(const SpectrumLayout& layout, double freq);
// y of a gain in dB: trunc(zeroY - row height * gain / 5).
int GainToY(const SpectrumLayout& layout, double gainDb);
// x of the "H" and "L" markers of a crossover frequency: trunc(X(f) unrounded - 5).
int MarkerX(const SpectrumLayout& layout, double freq);
// The frequency of a column: trunc(10^((x - left) / pixels per decade + log10 20)), not limited.
int XToFreq(const SpectrumLayout& layout, int x);

// Seven control points of a band (peak at point 3). A gain of exactly 0 leaves the band flat.
void ComputeBandShape(const SpectrumLayout& layout, int freq, double gainDb, double q,
                      CPoint out[kBandPointCount]);
// x of points 0, 1, 2, 4, 5, 6 around the peak x c for a Q (the band shape table).
void BandShapeX(int c, double q, int outX[kBandPointCount]);

// Filter shapes; false (out left alone) when the frequency lies outside 20..20000 Hz.
// slopeDbPerOct 0 (off) or one without a depth entry gives a flat shape on the zero line.
bool ComputeHighPassShape(const SpectrumLayout& layout, int freq, int slopeDbPerOct, int type,
                          CPoint out[kFilterPointCount]);
bool ComputeLowPassShape(const SpectrumLayout& layout, int freq, int slopeDbPerOct, int type,
                         CPoint out[kFilterPointCount]);
// The absolute client y of a filter's far control point for a slope and type.
int FilterDepth(int slopeDbPerOct, int type, int zeroY);
