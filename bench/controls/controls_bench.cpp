// Painting the bitmap sliders and the owner-drawn combo box: every paint of a slider copies its two
// track pictures, and the main window repaints 48 sliders at once.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include <QApplication>
#include <QImage>

#include "controls/my_combo_box.h"
#include "controls/new_slider_ctrl.h"
#include "framework/child_wnd.h"
#include "model/dsp_model.h"
#include "framework/framework.h"
#include "framework/skin_palette.h"
#include "framework/testing/qt_test_app.h"

namespace {

// The 31 band-gain sliders of bin 96 side by side, as the main window sets them up.
void BM_PaintBandSliders(benchmark::State& state) {
    TestApp();
    CChildWnd page;
    page.resize(kBandCount * 33, 92);
    std::array<std::unique_ptr<CNewSliderCtrl>, kBandCount> sliders;
    for (int b = 0; b < kBandCount; ++b) {
        auto& s = sliders[std::size_t(b)];
        s = std::make_unique<CNewSliderCtrl>(&page);
        s->ModifyStyle(0, TBS_VERT | TBS_BOTH | TBS_NOTICKS);
        s->move(b * 33, 0);
        s->SetChannelOffset(3);
        s->SetThumbBitmap(282, 16, 7);
        s->SetChannelBitmaps(168, 168);
        s->SetRange(0, 300);
        s->SetPos(b * 10);
    }
    QImage image(page.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        page.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_PaintBandSliders);

// A level slider dragged over its whole travel: a position change and a repaint per step.
void BM_LevelSliderTravel(benchmark::State& state) {
    TestApp();
    CNewSliderCtrl slider;
    slider.ModifyStyle(0, TBS_VERT | TBS_BOTH | TBS_NOTICKS);
    slider.SetChannelOffset(-1);
    slider.SetThumbBitmap(169, 16, 7);
    slider.SetChannelBitmaps(197, 196);
    slider.SetRange(0, 600);
    QImage image(slider.size(), QImage::Format_ARGB32_Premultiplied);
    int pos = 0;
    for (auto _ : state) {
        pos = (pos + 7) % 601;
        slider.SetPos(pos);
        slider.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_LevelSliderTravel);

void BM_PaintComboBox(benchmark::State& state) {
    TestApp();
    CMyComboBox combo;
    combo.resize(96, 24);
    for (const char* text : {"High Level", "AUX", "Optical", "Bluetooth"})
        combo.AddItem(text, 0, kSkinTextLight);
    combo.SetItemFont(12, QStringLiteral("黑体"));
    combo.SetArrowImages(202, 202);
    combo.SetColors(0, 0, kSkinBodyDeep, kSkinBody, kSkinBody);
    combo.SetCurSel(0);
    QImage image(combo.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        combo.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_PaintComboBox);

} // namespace
