#pragma once
// What the cached layer of CSpectrum (background, grid, overlaid curves) was drawn from. Only the
// overlaid channels other than the current one count, so the current channel's drag and the tables
// of hidden channels never redraw the layer.

#include <array>

#include "graph/spectrum.h"

struct CSpectrum::LayerKey {
    struct Channel {
        int freq[kSpectrumBands] = {};
        double gain[kSpectrumBands] = {};
        double q[kSpectrumBands] = {};
        int crossover[7] = {}; // frequencies, slopes, types, off bits
        bool operator==(const Channel&) const = default;
    };
    int width = -1;
    int height = -1;
    int dpi = 0;
    SpectrumLayout layout;
    int mask = 0;
    int current = -1;
    std::array<Channel, kSpectrumChannels> channels{};
    bool operator==(const LayerKey&) const = default;
};
