// The main window's painting at density 192 with a 16-channel setup in use (current channel, muted
// channels, a bridged pair, two link groups, routing, overlays):
//   - WholeWindow: every widget of the window painted into an image (background, 476 owner-drawn
//     buttons where shown, labels, edits, sliders, combos).
//   - OneButtonChanged: a mute bit flips and its button is invalidated; the shown window's own repaint
//     runs. The counter `painted` is the number of widgets painted per change (1: only that button).
//   - SourceChanged: the device's source flips between high and low level and the status tick
//     repaints the routing labels whose colour changes (their colours are asked again first).
//   - Shown: the window is built, shown and left to settle. `painted` counts the widgets painted per
//     showing: a control whose colours were applied inside its paint is painted a second time.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QWidget>

#include "framework/dpi.h"
#include "framework/message_ids.h"
#include "framework/testing/qt_test_app.h"
#include "model/device_info.h"
#include "model/dsp_model.h"
#include "resources/templates/main_dialog_ids.h"
#include "tests/support/process_state.h"
#include "tests/support/test_console_dlg.h"

namespace {

void SetUpSixteenChannels() {
    ResetProcessState();
    g_dpiX = 192;
    g_modelClass = 4;
    g_firmwareDate = 210416;
    g_curChannel = 5;
    g_muteBits = (1 << 0) | (1 << 8) | (1 << 12);
    g_linkPair[1] = 1;
    g_linkGroups[0] = 0x0030;
    g_linkGroups[8] = 0x0300;
    g_phaseBits = 0x0505;
    for (int c = 0; c < kChannelCount; ++c)
        g_routeMask[c] = 1u << (c % 12);
}

class PaintCounter : public QObject {
  public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        count += e->type() == QEvent::Paint;
        return false;
    }
    // Counts the paints of the window and every widget in it.
    void Watch(QWidget& window) {
        for (QWidget* w : window.findChildren<QWidget*>())
            w->installEventFilter(this);
        window.installEventFilter(this);
    }
};

void ShowAndSettle(QWidget& window) {
    window.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void BM_WholeWindow(benchmark::State& state) {
    TestApp();
    SetUpSixteenChannels();
    CTestConsoleDlg dlg(NoThreads());
    dlg.Create();
    QImage image(dlg.size(), QImage::Format_ARGB32_Premultiplied);
    dlg.render(&image); // images and fonts are made on first use and kept
    for (auto _ : state) {
        dlg.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
    ResetProcessState();
}
BENCHMARK(BM_WholeWindow)->Unit(benchmark::kMillisecond);

void BM_OneButtonChanged(benchmark::State& state) {
    TestApp();
    SetUpSixteenChannels();
    CTestConsoleDlg dlg(NoThreads());
    dlg.Create();
    ShowAndSettle(dlg);
    PaintCounter counter;
    counter.Watch(dlg);
    CWnd* mute = dlg.GetDlgItem(kMuteButtonId[3]);
    for (auto _ : state) {
        g_muteBits ^= MuteBitForChannel(3);
        mute->Invalidate(true);
        QCoreApplication::processEvents();
    }
    state.counters["painted"] = benchmark::Counter(counter.count, benchmark::Counter::kAvgIterations);
    dlg.hide();
    ResetProcessState();
}
BENCHMARK(BM_OneButtonChanged)->Unit(benchmark::kMicrosecond);

void BM_SourceChanged(benchmark::State& state) {
    TestApp();
    SetUpSixteenChannels();
    CTestConsoleDlg dlg(NoThreads());
    dlg.Create();
    dlg.KillTimer(IDT_STATUS);
    ShowAndSettle(dlg);
    PaintCounter counter;
    counter.Watch(dlg);
    for (auto _ : state) {
        g_inputSource = g_inputSource == 1 ? 7 : 1;
        dlg.SendMessage(WM_TIMER, IDT_STATUS, 0);
        QCoreApplication::processEvents();
    }
    state.counters["painted"] = benchmark::Counter(counter.count, benchmark::Counter::kAvgIterations);
    dlg.hide();
    ResetProcessState();
}
BENCHMARK(BM_SourceChanged)->Unit(benchmark::kMicrosecond);

void BM_Shown(benchmark::State& state) {
    TestApp();
    SetUpSixteenChannels();
    PaintCounter counter;
    for (auto _ : state) {
        CTestConsoleDlg dlg(NoThreads());
        dlg.Create();
        counter.Watch(dlg);
        dlg.show();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        dlg.hide();
    }
    state.counters["painted"] = benchmark::Counter(counter.count, benchmark::Counter::kAvgIterations);
    ResetProcessState();
}
BENCHMARK(BM_Shown)->Unit(benchmark::kMillisecond);

} // namespace
