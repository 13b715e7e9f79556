// The About box in each language, before and after a device identified itself.
#include <cstring>

#include <gtest/gtest.h>

#include "console_test_support.h"
#include "mainwindow/about_dlg.h"
#include "resources/templates/about_ids.h"

TEST(AboutDlg, TextsPerLanguage) {
    struct Case {
        WORD lang;
        const char *caption, *app, *mcu, *button;
    };
    const Case cases[] = {
        {kLangEn, "About", "APP:", "MCU:", "Cancel"},
        {kLangDe, "Information", "APP:", "MCU:", "Cancel"},
        {kLangFr, "Information", "APP:", "MCU:", "Cancel"},
        {kLangIt, "Informazione", "APP:", "MCU:", "Cancel"},
        {kLangZh, "关于", "Software:", "Firmware:", "退出"}, // the Chinese box labels in English
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        ResetConsoleState();
        g_langId = c.lang;
        CAboutDlg dlg;
        ASSERT_TRUE(dlg.Create());
        EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(dlg.GetDlgItem(1256)->GetWindowText(), QString::fromUtf8(c.app));
        EXPECT_EQ(dlg.GetDlgItem(1257)->GetWindowText(), QString::fromUtf8(c.mcu));
        EXPECT_EQ(dlg.GetDlgItem(IDOK)->GetWindowText(), QString::fromUtf8(c.button));
        EXPECT_EQ(dlg.GetDlgItem(IDC_ABOUT_APP_TEXT)->GetWindowText(), "20_02_210831V1");
    }
}

TEST(AboutDlg, ShowsTheDeviceIdentityOnceKnown) {
    ResetConsoleState();
    {
        CAboutDlg dlg;
        ASSERT_TRUE(dlg.Create());
        EXPECT_EQ(dlg.GetDlgItem(IDC_ABOUT_MCU_TEXT)->GetWindowText(), "");
    }
    std::memcpy(g_deviceIdText, "DSP16-210416AB", 14); // all 14 bytes used, no terminator inside
    {
        CAboutDlg dlg;
        ASSERT_TRUE(dlg.Create());
        EXPECT_EQ(dlg.GetDlgItem(IDC_ABOUT_MCU_TEXT)->GetWindowText(), "DSP16-210416AB");
    }
    ResetConsoleState();
}

TEST(AboutDlg, OkClosesIt) {
    ResetConsoleState();
    CAboutDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(dlg.IsEnded());
}
