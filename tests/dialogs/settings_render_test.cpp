// Pictures for people to look at: every setting dialog at 96 and 192 dpi in English and Chinese, as
// PNG files under KORA_TEST_OUTPUT. Each picture must show the dialog's texts.
#include <QDir>
#include <QImage>

#include "dialogs/dialog_check_firmware.h"
#include "dialogs/dialog_delay_cale.h"
#include "dialogs/dialog_delay_group.h"
#include "dialogs/dialog_filter_setup.h"
#include "dialogs/dialog_reset_eq.h"
#include "dialogs/dialog_setup.h"
#include "dialogs/dialog_sub_setup.h"
#include "dialogs/input_audio_source.h"
#include "dialogs/save_channel_name.h"
#include "model/device_info.h"
#include "tests/dialogs/settings_dialogs_support.h"
#include "tests/support/test_output.h"

namespace {

// Kept at namespace scope so that the capture-less factory lambdas below can read it without
// capturing; each dialog that takes channel names gets this array.
std::string g_names[kChannelCount];

TEST_F(SettingsDialogs, RenderEveryDialogAtTwoDensitiesInEnglishAndChinese) {
    for (int c = 0; c < kChannelCount; ++c)
        g_names[c] = DefaultChannelName(c);
    // Captured by reference in the delay-group factory, so it must stay alive while the dialogs
    // table is used; both are locals of this test body.
    const std::uint16_t groups[kDelayGroupCount] = {0x0003, 0x0030};
    const char name[kNameBytes] = "Sub";
    // Each row pairs a file stem with a factory, so every dialog is built anew for each density
    // and language, under whatever globals are set at that moment.
    const struct {
        const char* file;
        std::function<std::unique_ptr<CDialogEx>()> make;
    } dialogs[] = {
        {"delay_calc", [] { return std::make_unique<CDialogDelayCale>(g_names); }},
        {"delay_group", [&] { return std::make_unique<DialogDelayGroup>(g_names, 1, groups); }},
        {"options", [] { return std::make_unique<CDialogSetup>(12, 0, 0x1F102, 2); }},
        {"input_source", [] { return std::make_unique<CInputAudioSource>(2); }},
        {"channel_name", [&] { return std::make_unique<CSaveChannelName>(5, name); }},
        {"firmware_prompt",
         [] { return std::make_unique<CDialogCheckFirmware>(QStringLiteral("DSP-210416")); }},
        {"filter_setup", [] { return std::make_unique<CDialogFilterSetup>(); }},
        {"reset_eq", [] { return std::make_unique<DialogResetEQ>(); }},
        {"sub_setup", [] { return std::make_unique<DialogSubSetup>(g_names, 0x0021); }},
    };
    // These device values are set once before any dialog is built and stay the same in every pass,
    // so the pictures differ only by density and language.
    g_modelClass = 4;
    g_firmwareDate = 210416;
    g_deviceIdentified = 1;
    g_lowCutFreq[0] = 80;
    g_highCutFreq[0] = 12000;
    g_highCutSlope[0] = 3;
    for (int dpi : {96, 192}) {
        for (WORD lang : {kLangEn, kLangZh}) {
            g_dpiX = dpi;
            // Must follow the g_dpiX assignment, since DpiBin() is read from the density just set.
            g_titleBarHeight = kTitleBarHeights[DpiBin()];
            g_langId = lang;
            for (const auto& d : dialogs) {
                SCOPED_TRACE(testing::Message() << d.file << " " << dpi << " " << lang);
                auto dlg = d.make();
                // Stops the whole test at the first dialog that fails to create, instead of
                // grabbing an empty window.
                ASSERT_TRUE(dlg->Create());
                const QImage image = dlg->grab().toImage();
                EXPECT_FALSE(image.isNull());
                // For example, delay_calc at 192 dpi in Chinese gives "delay_calc_192dpi_zh.png".
                const QString file =
                    QStringLiteral("%1_%2dpi_%3.png").arg(d.file).arg(dpi).arg(lang == kLangEn ? "en" : "zh");
                // save returns false when the file cannot be written, which fails this check
                // without stopping the loop.
                EXPECT_TRUE(image.save(TestOutputPath(file)));
            }
        }
    }
}

} // namespace
