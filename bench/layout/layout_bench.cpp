// The main window's layout and painting with 16 channels, at the densities 96 and 192:
//   - RelayoutClassChange: one relayout for another model (16 -> 12 channels and back, alternating),
//     as a device identifying itself after a hand-chosen model asks for it: placement of every strip,
//     routing cell and label, visibility, clamps and texts, with the move, resize and show events it
//     queues delivered (the repaint itself is FullRepaint). The background images are made on the
//     first layout of each class and bin and kept, so the loop measures the relayout itself.
//   - FullRepaint: the whole 16-channel window painted into an image: background, labels, edits,
//     sliders, combos and buttons.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>

#include "framework/dpi.h"
#include "framework/message_ids.h"
#include "framework/testing/qt_test_app.h"
#include "mainwindow/ui_state.h"
#include "model/device_info.h"
#include "tests/support/process_state.h"
#include "tests/support/test_console_dlg.h"

namespace {

void BM_RelayoutClassChange(benchmark::State& state) {
    TestApp();
    ResetProcessState();
    g_dpiX = static_cast<int>(state.range(0));
    g_modelClass = 4;
    CTestConsoleDlg dlg(NoThreads());
    dlg.Create();
    dlg.show();
    QCoreApplication::processEvents();
    int cls = 4;
    for (auto _ : state) {
        cls = cls == 4 ? 2 : 4;
        g_modelClass = cls;
        g_modelChosen = 1;
        dlg.SendMessage(WM_DEVICE_IDENTIFIED);
        // The moves, resizes and shows it queued are delivered, as the window's own loop would.
        QCoreApplication::sendPostedEvents();
    }
    dlg.hide();
    ResetProcessState();
}
BENCHMARK(BM_RelayoutClassChange)->Arg(96)->Arg(192)->Unit(benchmark::kMillisecond);

void BM_FullRepaint(benchmark::State& state) {
    TestApp();
    ResetProcessState();
    g_dpiX = static_cast<int>(state.range(0));
    g_modelClass = 4;
    CTestConsoleDlg dlg(NoThreads());
    dlg.Create();
    QImage image(dlg.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        dlg.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
    ResetProcessState();
}
BENCHMARK(BM_FullRepaint)->Arg(96)->Arg(192)->Unit(benchmark::kMillisecond);

} // namespace
