#pragma once
// What CSpectrum's pictures are drawn from. The cached layer (background, grid, overlaid curves)
// counts only the overlaid channels other than the current one, so the current channel's drag and the
// tables of hidden channels never redraw the layer. The view key is everything a paint draws; the view
// compares it with what it last painted to tell whether a repaint would change anything.
//
// A filter whose frequency leaves 20..20000 Hz keeps the shape it had: the keys hold the shapes a
// paint would draw, not only the values, so that kept shape counts too.

#include <array>

#include "graph/spectrum.h"

// One curve as a paint draws it: its bands, its crossover values and the filter shapes they give.
struct SpectrumCurveKey {
    int freq[kSpectrumBands] = {};
    double gain[kSpectrumBands] = {};
    double q[kSpectrumBands] = {};
    std::array<int, 7> crossover{}; // high/low-pass frequencies, slopes, types, then the off bits
    CPoint highPassShape[kFilterPointCount] = {};
    CPoint lowPassShape[kFilterPointCount] = {};
    bool operator==(const SpectrumCurveKey&) const = default;
};

struct CSpectrum::LayerKey {
    int width = -1;
    int height = -1;
    int dpi = 0;
    SpectrumLayout layout;
    int mask = 0;
    int current = -1;
    std::array<SpectrumCurveKey, kSpectrumChannels> channels{};
    bool operator==(const LayerKey&) const = default;
};

struct CSpectrum::ViewKey {
    LayerKey layer;
    SpectrumCurveKey curve; // the current channel's
    int selBand = -1;
    int selFilter = -1;
    int hotBand = -1;
    int hotFilter = -1;
    int qDragSide = 0;
    bool parametric = false;
    bool operator==(const ViewKey&) const = default;
};
