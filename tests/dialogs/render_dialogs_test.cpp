// Pictures for people to look at: the preset manager and the three preset dialogs at 96 and 192 dpi
// in English and Chinese, written as PNG files under KORA_TEST_OUTPUT.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "dialogs/preset_manager.h"
#include "dialogs/preset_slot_dialogs.h"
#include "framework/dpi.h"
#include "framework/string_table.h"
#include "framework/testing/qt_test_app.h"
#include "model/device_info.h"
#include "tests/support/kora_test.h"
#include "tests/support/test_output.h"

namespace {

class RenderDialogs : public KoraTest {
  protected:
    void SetUp() override {
        KoraTest::SetUp();
        TestApp();
    }
};

// Creates the dialog, checks that the grabbed image has the dialog's size, and saves it as a PNG
// under the test output path.
void Save(CDialogEx& dlg, const QString& name) {
    ASSERT_TRUE(dlg.Create());
    const QImage image = dlg.grab().toImage();
    EXPECT_EQ(image.size(), dlg.size());
    EXPECT_TRUE(image.save(TestOutputPath(name)));
}

TEST_F(RenderDialogs, PresetDialogsAtTwoDensitiesInTwoLanguages) {
    for (WORD lang : {kLangEn, kLangZh}) {
        for (int dpi : {96, 192}) {
            g_langId = lang;
            g_dpiX = dpi;
            // The band height follows the density, as in the frame tests.
            g_titleBarHeight = kTitleBarHeights[DpiBin()];
            g_firmwareDate = 201007;
            std::memcpy(g_presetName[1], "Stage", 5);
            // For example, "_zh_192dpi.png".
            const QString suffix =
                QStringLiteral("_%1_%2dpi.png").arg(lang == kLangEn ? "en" : "zh").arg(dpi);
            {
                CDialogFile dlg;
                Save(dlg, "preset_manager" + suffix);
            }
            {
                CSaveModeToDsp dlg(1, g_presetName);
                Save(dlg, "preset_save" + suffix);
            }
            {
                CImportModeDsp dlg(1, g_presetName);
                Save(dlg, "preset_load" + suffix);
            }
            {
                CDialogDelectModeDsp dlg;
                Save(dlg, "preset_delete" + suffix);
            }
        }
    }
}

} // namespace
