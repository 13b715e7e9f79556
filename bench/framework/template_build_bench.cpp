// Building a dialog of 1000 controls from its template (the main window has several hundred).
#include <benchmark/benchmark.h>

#include <vector>

#include <QApplication>

#include "framework/framework.h"
#include "framework/testing/qt_test_app.h"

namespace {

// Times building a dialog of generated controls from its template, and looking up one control by
// id in a built dialog. MakeControls gives row i the id 1000 + i and one of five kinds with its
// matching style. One benchmark creates a fresh CDialogEx on each pass, and the other creates one
// and cycles GetDlgItem through its ids.
std::vector<ControlTemplate> MakeControls(int count) {
    static const ControlKind kinds[] = {ControlKind::Edit, ControlKind::Button, ControlKind::Static,
                                        ControlKind::Slider, ControlKind::ComboBox};
    static const DWORD styles[] = {ES_CENTER, BS_OWNERDRAW, SS_NOTIFY, TBS_VERT | TBS_NOTICKS,
                                   CBS_DROPDOWNLIST};
    std::vector<ControlTemplate> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int k = i % 5;
        // Each control sits at column i % 40 times 18 and row i / 40 times 16, so i = 85 lands at
        // x 90, y 32. The last field is true for i = 0, 7, 14 and so on.
        rows.push_back({UINT(1000 + i), kinds[k], (i % 40) * 18, (i / 40) * 16, 16, 12, styles[k], "0.0", 0,
                        (i % 7) == 0});
    }
    return rows;
}

void BM_BuildTemplate1000(benchmark::State& state) {
    TestApp();
    g_dpiX = 144;
    const std::vector<ControlTemplate> rows = MakeControls(int(state.range(0)));
    const DialogTemplate tmpl{1, 759, 414, 0, "bench", rows};
    for (auto _ : state) {
        CDialogEx dlg(tmpl);
        benchmark::DoNotOptimize(dlg.Create());
        // Asks for the last id, which is 1999 for 1000 rows.
        benchmark::DoNotOptimize(dlg.GetDlgItem(UINT(1000 + rows.size() - 1)));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildTemplate1000)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_GetDlgItem(benchmark::State& state) {
    TestApp();
    const std::vector<ControlTemplate> rows = MakeControls(1000);
    const DialogTemplate tmpl{1, 759, 414, 0, "bench", rows};
    CDialogEx dlg(tmpl);
    dlg.Create();
    UINT id = 1000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dlg.GetDlgItem(id));
        // Cycles through 1000..1999, exactly the ids MakeControls gives 1000 rows.
        id = id == 1999 ? 1000 : id + 1;
    }
}
BENCHMARK(BM_GetDlgItem);

} // namespace
