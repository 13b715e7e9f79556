// The About box in each language, before and after a device identified itself.
#include <cstring>

#include <gtest/gtest.h>

#include "framework/dpi.h"
#include "framework/message_ids.h"
#include "framework/testing/qt_test_app.h"
#include "link/link_state.h"
#include "link/sync/sync_state.h"
#include "mainwindow/ui_state.h"
#include "model/device_info.h"
#include "model/param_images.h"
#include "framework/string_table.h"
#include "tests/support/kora_test.h"
#include "tests/support/process_state.h"
#include "tests/support/queued_commands.h"
#include "tests/support/test_console_dlg.h"
#include "mainwindow/about_dlg.h"
#include "resources/templates/about_ids.h"

// Fixture for the About box: KoraTest's setup runs first, then TestApp(), so every dialog in a
// case is created after both.
class AboutDlg : public KoraTest {
  protected:
    void SetUp() override {
        KoraTest::SetUp();
        TestApp();
    }
};

TEST_F(AboutDlg, TextsPerLanguage) {
    struct Case {
        WORD lang;
        const char *caption, *app, *mcu, *button;
    };
    // One row per language, giving the caption, the two label texts and the OK button text; each
    // row is checked on a dialog made after a fresh ResetProcessState.
    const Case cases[] = {
        {kLangEn, "About", "APP:", "MCU:", "Cancel"},
        {kLangDe, "Information", "APP:", "MCU:", "Cancel"},
        {kLangFr, "Information", "APP:", "MCU:", "Cancel"},
        {kLangIt, "Informazione", "APP:", "MCU:", "Cancel"},
        {kLangZh, "关于", "Software:", "Firmware:", "退出"}, // the Chinese box labels in English
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        // Cleared for each row, so state left by the previous row's dialog does not carry into the
        // next one.
        ResetProcessState();
        // Set before the dialog is built, because each row's dialog must show its own language.
        g_langId = c.lang;
        CAboutDlg dlg;
        ASSERT_TRUE(dlg.Create());
        EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(dlg.GetDlgItem(1256)->GetWindowText(), QString::fromUtf8(c.app));
        EXPECT_EQ(dlg.GetDlgItem(1257)->GetWindowText(), QString::fromUtf8(c.mcu));
        EXPECT_EQ(dlg.GetDlgItem(IDOK)->GetWindowText(), QString::fromUtf8(c.button));
        // The application text is the same fixed string in every language.
        EXPECT_EQ(dlg.GetDlgItem(IDC_ABOUT_APP_TEXT)->GetWindowText(), "20_02_210831V1");
    }
}

TEST_F(AboutDlg, ShowsTheDeviceIdentityOnceKnown) {
    {
        CAboutDlg dlg;
        ASSERT_TRUE(dlg.Create());
        // With no identity copied into g_deviceIdText yet in this case, the MCU field is empty.
        EXPECT_EQ(dlg.GetDlgItem(IDC_ABOUT_MCU_TEXT)->GetWindowText(), "");
    }
    std::memcpy(g_deviceIdText, "DSP16-210416AB", 14); // all 14 bytes used, no terminator inside
    {
        CAboutDlg dlg;
        ASSERT_TRUE(dlg.Create());
        // A new dialog is created after the copy, and it shows exactly the fourteen copied
        // characters and nothing past the unterminated field.
        EXPECT_EQ(dlg.GetDlgItem(IDC_ABOUT_MCU_TEXT)->GetWindowText(), "DSP16-210416AB");
    }
}

TEST_F(AboutDlg, OkClosesIt) {
    CAboutDlg dlg;
    ASSERT_TRUE(dlg.Create());
    // A BN_CLICKED command from IDOK is enough to end the dialog.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(dlg.IsEnded());
}
