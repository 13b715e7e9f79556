#pragma once
// A response view on its own, filled the way the main window fills it.

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QtTest/QTest>

#include "framework/dpi.h"
#include "framework/testing/qt_test_app.h"
#include "graph/spectrum.h"
#include "tests/support/kora_test.h"

struct ViewSetup {
    int freq[kSpectrumChannels][kSpectrumBands];
    int raw[kSpectrumChannels][kSpectrumBands];
    double q[kSpectrumChannels][kSpectrumBands];
    int lowCut[kSpectrumChannels];
    int highCut[kSpectrumChannels];
    int lowSlope[kSpectrumChannels];
    int highSlope[kSpectrumChannels];
    int lowType[kSpectrumChannels];
    int highType[kSpectrumChannels];

    // Every channel flat at the default band centres, Q 4.32, both filters off at 20 Hz and 20 kHz.
    ViewSetup() {
        constexpr int kCentres[kSpectrumBands] = {
            20,  25,   32,   40,   50,   63,   80,   100,  125,  160,  200,  250,   315,   400,   500,  630,
            800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
        for (int c = 0; c < kSpectrumChannels; ++c) {
            for (int b = 0; b < kSpectrumBands; ++b) {
                freq[c][b] = kCentres[b];
                raw[c][b] = 150;
                q[c][b] = 4.32;
            }
            lowCut[c] = 20;
            highCut[c] = 20000;
            lowSlope[c] = highSlope[c] = 8;
            lowType[c] = highType[c] = 0;
        }
    }
};

// Hands a setup to the view as the main window's RefreshEqCurve does.
inline void Fill(CSpectrum& view, const ViewSetup& s, int channel, int width, int height,
                 bool parametric = true) {
    view.resize(width, height);
    view.SetBandQs(s.q[channel], kSpectrumBands);
    view.SetBandFreqs(s.freq[channel], kSpectrumBands);
    view.SetBandGains(s.raw[channel], kSpectrumBands);
    view.SetOverlayBandQs(&s.q[0][0], kSpectrumTableSize);
    view.SetOverlayBandFreqs(&s.freq[0][0], kSpectrumTableSize);
    view.SetOverlayBandGains(&s.raw[0][0], kSpectrumTableSize);
    view.SetGraphRect(0, 0, width, height);
    view.SetCrossover(s.lowCut[channel], s.highCut[channel], s.lowSlope[channel], s.highSlope[channel],
                      s.lowType[channel], s.highType[channel], false);
    view.SetChannelCrossovers(s.lowCut, s.highCut, s.lowSlope, s.highSlope, s.lowType, s.highType);
    view.SetCurrentChannel(channel, false);
    view.SelectCrossover(-1, false);
    view.SetEditMode(parametric ? 1 : 0);
}

// A move with no button held, straight to the widget (QTest would move the desktop's cursor, which
// sends nothing when the cursor already stands there).
inline void Hover(QWidget* widget, QPoint pos) {
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Where band `band`'s peak stands in the view.
inline QPoint Peak(const CSpectrum& view, int band) {
    const CPoint p = view.Bezier().BandPoints(band)[3];
    return QPoint(p.x, p.y);
}

// Highlights what stands at `from` (a press grabs only what is highlighted), presses there and moves
// to `to`; the button stays down until the caller lets go.
inline void PressAndDragTo(CSpectrum& view, QPoint from, QPoint to) {
    Hover(&view, from);
    QTest::mousePress(&view, Qt::LeftButton, {}, from);
    QTest::mouseMove(&view, to);
}

inline QImage RenderView(CSpectrum& view) {
    QImage image(view.size(), QImage::Format_RGB32);
    QPainter p(&image);
    view.Render(p);
    return image;
}

class SpectrumTest : public KoraTest {
  protected:
    // The application exists before a fixture's own views are built (a test may run alone).
    SpectrumTest() { TestApp(); }
    void SetUp() override {
        KoraTest::SetUp();
        TestApp();
    }
};
