// Painting the response view at bin 192 (1852 x 482) with the current curve and 15 overlays: a full
// repaint over the cached layer (what every drag step costs), and a repaint whose layer is drawn again
// because an overlaid channel changed.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "framework/dpi.h"
#include "framework/testing/qt_test_app.h"
#include "graph/spectrum.h"
#include "resources/layout/spectrum_layout.h"

namespace {

struct Setup {
    int freq[kSpectrumChannels][kSpectrumBands];
    int raw[kSpectrumChannels][kSpectrumBands];
    double q[kSpectrumChannels][kSpectrumBands];
    int lowCut[kSpectrumChannels], highCut[kSpectrumChannels];
    int lowSlope[kSpectrumChannels], highSlope[kSpectrumChannels];
    int lowType[kSpectrumChannels], highType[kSpectrumChannels];
};

// Every channel shaped: a few boosts and cuts and both filters on.
Setup Shaped() {
    constexpr int kCentres[kSpectrumBands] = {
        20,  25,   32,   40,   50,   63,   80,   100,  125,  160,  200,  250,   315,   400,   500,  630,
        800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
    Setup s{};
    for (int c = 0; c < kSpectrumChannels; ++c) {
        for (int b = 0; b < kSpectrumBands; ++b) {
            s.freq[c][b] = kCentres[b];
            s.raw[c][b] = 150 + ((b * 7 + c * 13) % 9 - 4) * 12;
            s.q[c][b] = 0.5 + ((b + c) % 8);
        }
        s.lowCut[c] = 30 + 10 * c;
        s.highCut[c] = 18000 - 500 * c;
        s.lowSlope[c] = c % 8;
        s.highSlope[c] = (c + 3) % 8;
        s.lowType[c] = c % 3;
        s.highType[c] = (c + 1) % 3;
    }
    return s;
}

void Fill(CSpectrum& view, const Setup& s) {
    const SpectrumPlace place = SpectrumPlaceFor(0, DpiBin());
    view.resize(place.width, place.height);
    view.SetBandQs(s.q[0], kSpectrumBands);
    view.SetBandFreqs(s.freq[0], kSpectrumBands);
    view.SetBandGains(s.raw[0], kSpectrumBands);
    view.SetOverlayBandQs(&s.q[0][0], kSpectrumTableSize);
    view.SetOverlayBandFreqs(&s.freq[0][0], kSpectrumTableSize);
    view.SetOverlayBandGains(&s.raw[0][0], kSpectrumTableSize);
    view.SetGraphRect(0, 0, place.width, place.height);
    view.SetCrossover(s.lowCut[0], s.highCut[0], s.lowSlope[0], s.highSlope[0], s.lowType[0], s.highType[0],
                      false);
    view.SetChannelCrossovers(s.lowCut, s.highCut, s.lowSlope, s.highSlope, s.lowType, s.highType);
    view.SetCurrentChannel(0, false);
    view.SetEditMode(1);
    view.SetOverlayMask(0xFFFF); // 15 overlays besides the current channel
    view.SelectBand(17);
}

// A drag step: the current channel's band moved, the whole view painted through its paint handler.
void BM_RepaintWithCachedOverlays(benchmark::State& state) {
    TestApp();
    g_dpiX = 192;
    CSpectrum view;
    Setup s = Shaped();
    Fill(view, s);
    QImage image(view.size(), QImage::Format_RGB32);
    view.render(&image); // draws the layer once
    int step = 0;
    for (auto _ : state) {
        s.raw[0][17] = 50 + (step++ % 200);
        view.SetBandGains(s.raw[0], kSpectrumBands);
        view.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["layer_builds"] = view.LayerBuildCount();
}
BENCHMARK(BM_RepaintWithCachedOverlays)->Unit(benchmark::kMillisecond);

// An overlaid channel changed: the layer with its 15 curves is drawn again, then the view.
void BM_RepaintAfterAnOverlayChanged(benchmark::State& state) {
    TestApp();
    g_dpiX = 192;
    CSpectrum view;
    Setup s = Shaped();
    Fill(view, s);
    QImage image(view.size(), QImage::Format_RGB32);
    int step = 0;
    for (auto _ : state) {
        s.raw[5][10] = 50 + (step++ % 200);
        view.SetOverlayBandGains(&s.raw[0][0], kSpectrumTableSize);
        view.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["layer_builds"] = view.LayerBuildCount();
}
BENCHMARK(BM_RepaintAfterAnOverlayChanged)->Unit(benchmark::kMillisecond);

} // namespace
