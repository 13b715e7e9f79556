// Every framed dialog's window size in pixels at each density bin, as given for it: the ones laid out in
// dialog units take the units of their 8-point font (the options dialog's fixed sizes are the same
// units' measure), the others their own fixed sizes.
#include <functional>
#include <memory>

#include "dialogs/dialog_check_firmware.h"
#include "dialogs/dialog_delay_cale.h"
#include "dialogs/dialog_delay_group.h"
#include "dialogs/dialog_filter_setup.h"
#include "dialogs/dialog_reset_eq.h"
#include "dialogs/dialog_setup.h"
#include "dialogs/dialog_sub_setup.h"
#include "dialogs/input_audio_source.h"
#include "dialogs/load_percent.h"
#include "dialogs/preset_manager.h"
#include "dialogs/preset_slot_dialogs.h"
#include "dialogs/save_channel_name.h"
#include "framework/dpi.h"
#include "mixer/dialog_ch_input_vol.h"
#include "model/device_info.h"
#include "resources/templates/delay_group_ids.h"
#include "tests/dialogs/settings_dialogs_support.h"

namespace {

// Lives at namespace scope so the captureless factory lambdas below can refer to it.
std::string g_names[kChannelCount];

TEST_F(SettingsDialogs, EveryFramedDialogHasItsGivenPixelSizeAtEachBin) {
    for (int c = 0; c < kChannelCount; ++c)
        g_names[c] = DefaultChannelName(c);
    // Static, like name below, so a captureless lambda can use it.
    static const std::uint16_t groups[kDelayGroupCount] = {};
    static const char name[kNameBytes] = "Sub";
    // Each case names the dialog for failure messages, sets the model class, builds a new dialog,
    // and lists the expected size for each density bin.
    const struct {
        const char* dialog;
        int modelClass;
        std::function<std::unique_ptr<CDialogEx>()> make;
        QSize size[kDpiBinCount]; // by bin, at kDpiBinNominal
    } cases[] = {
        {"delay calculator (361 x 205 units)",
         4,
         [] { return std::make_unique<CDialogDelayCale>(g_names); },
         {{542, 333}, {632, 410}, {812, 487}, {903, 589}, {1083, 641}}},
        {"delay groups, 16 channels (296 x 396)",
         4,
         [] { return std::make_unique<DialogDelayGroup>(g_names, 0, groups); },
         {{444, 644}, {518, 792}, {666, 941}, {740, 1139}, {888, 1238}}},
        {"delay groups, 6 channels (five pitches shorter)",
         0,
         [] { return std::make_unique<DialogDelayGroup>(g_names, 0, groups); },
         {{444, 384}, {518, 472}, {666, 561}, {740, 679}, {888, 738}}},
        {"preset deletion (191 x 65)",
         4,
         [] { return std::make_unique<CDialogDelectModeDsp>(); },
         {{287, 106}, {334, 130}, {430, 154}, {478, 187}, {573, 203}}},
        {"preset manager (313 x 150)",
         4,
         [] { return std::make_unique<CDialogFile>(); },
         {{470, 244}, {548, 300}, {704, 356}, {783, 431}, {939, 469}}},
        {"filter setup (280 x 150)",
         4,
         [] { return std::make_unique<CDialogFilterSetup>(); },
         {{420, 244}, {490, 300}, {630, 356}, {700, 431}, {840, 469}}},
        {"EQ reset (272 x 152)",
         4,
         [] { return std::make_unique<DialogResetEQ>(); },
         {{408, 247}, {476, 304}, {612, 361}, {680, 437}, {816, 475}}},
        {"options (fixed)",
         4,
         [] { return std::make_unique<CDialogSetup>(0, 0, 0, 0); },
         {{420, 250}, {490, 304}, {630, 361}, {700, 437}, {840, 475}}},
        {"subwoofer (302 x 177)",
         4,
         [] { return std::make_unique<DialogSubSetup>(g_names, 0); },
         {{453, 288}, {529, 354}, {680, 420}, {755, 509}, {906, 553}}},
        {"preset recall (245 x 104)",
         4,
         [] { return std::make_unique<CImportModeDsp>(1, g_presetName); },
         {{368, 169}, {429, 208}, {551, 247}, {613, 299}, {735, 325}}},
        {"preset save (245 x 104)",
         4,
         [] { return std::make_unique<CSaveModeToDsp>(1, g_presetName); },
         {{368, 169}, {429, 208}, {551, 247}, {613, 299}, {735, 325}}},
        {"channel name (280 x 150)",
         4,
         [] { return std::make_unique<CSaveChannelName>(0, name); },
         {{420, 244}, {490, 300}, {630, 356}, {700, 431}, {840, 469}}},
        {"firmware prompt (280 x 150)",
         4,
         [] { return std::make_unique<CDialogCheckFirmware>(QStringLiteral("DSP-1")); },
         {{420, 244}, {490, 300}, {630, 356}, {700, 431}, {840, 469}}},
        {"mixer, class 1 (fixed)",
         1,
         [] { return std::make_unique<CDialogChInputVol>(g_names); },
         {{1328, 725}, {1518, 932}, {1898, 1139}, {2277, 1294}, {2467, 1501}}},
        {"mixer, class 4 (fixed)",
         4,
         [] { return std::make_unique<CDialogChInputVol>(g_names); },
         {{1621, 750}, {1940, 966}, {2432, 1178}, {2736, 1338}, {3265, 1553}}},
        // Not framed, same 8-point units: the input source's client area and the progress dialog.
        {"input source (245 x 104)",
         4,
         [] { return std::make_unique<CInputAudioSource>(0); },
         {{368, 169}, {429, 208}, {551, 247}, {613, 299}, {735, 325}}},
        {"progress (294 x 92)",
         4,
         [] { return std::make_unique<CLoadPercent>(); },
         {{441, 150}, {515, 184}, {662, 219}, {735, 265}, {882, 288}}},
    };
    // One firmware date serves every case.
    g_firmwareDate = 210416;
    for (const auto& c : cases) {
        for (int dpi : kDpiBinNominal) {
            g_dpiX = dpi;
            // DpiBin() is read after g_dpiX is set, and both the title bar height and the expected
            // size are indexed by that bin.
            g_titleBarHeight = kTitleBarHeights[DpiBin()];
            g_modelClass = c.modelClass;
            auto dlg = c.make();
            ASSERT_TRUE(dlg->Create());
            EXPECT_EQ(dlg->size(), c.size[DpiBin()]) << c.dialog << " at " << dpi << " dpi";
            // Each dialog is closed before the next one is built.
            dlg->EndDialog(IDCANCEL);
        }
    }
}

// SAVE of the delay groups at its given place for every bin and model, inside the window and below the
// last row the model keeps.
TEST_F(SettingsDialogs, DelayGroupSaveLiesAtItsGivenPlaceBelowTheLastRowKept) {
    // Expected SAVE positions for a model that cuts no rows, and the row pitch for each bin.
    const QPoint place[kDpiBinCount] = {{330, 613}, {385, 754}, {495, 895}, {550, 1084}, {660, 1178}};
    const int pitch[kDpiBinCount] = {52, 64, 76, 92, 100};
    static const std::uint16_t groups[kDelayGroupCount] = {};
    // kept is the number of rows the model keeps; cut is how many pitches SAVE moves up. For
    // example, class 0 at bin 0 gives 613 − 5 × 52 = 353.
    const struct { int modelClass, kept, cut; } models[] = {{0, 6, 5}, {1, 8, 4}, {3, 10, 3}, {2, 12, 2}};
    for (int dpi : kDpiBinNominal) {
        g_dpiX = dpi;
        g_titleBarHeight = kTitleBarHeights[DpiBin()];
        for (const auto& m : models) {
            g_modelClass = m.modelClass;
            DialogDelayGroup dlg(g_names, 0, groups);
            ASSERT_TRUE(dlg.Create());
            const int bin = DpiBin();
            const QRect save = dlg.GetDlgItem(IDOK)->Widget()->geometry();
            EXPECT_EQ(save.topLeft(), place[bin] - QPoint(0, m.cut * pitch[bin]))
                << dpi << " " << m.modelClass;
            EXPECT_GT(save.top(),
                      dlg.GetDlgItem(kDelayGroupRowId[m.kept - 1])->Widget()->geometry().bottom());
            // Keeps at least two pixels between SAVE and the window's height.
            EXPECT_LE(save.bottom(), dlg.height() - 2) << "inside the bottom line";
        }
    }
}

} // namespace
