/*
 * Fills the About dialog when it opens: the caption from the string table, the skin's application
 * icon, the device's identity text converted from its ANSI bytes, and the application version
 * text.
 */
#include "mainwindow/about_dlg.h"

#include "framework/ansi_codepage.h"
#include "framework/skin.h"
#include "framework/static_ctrl.h"
#include "framework/string_table.h"
#include "mainwindow/app_version.h"
#include "model/device_info.h"
#include "resources/skin/mainwindow_skin_ids.h"
#include "resources/strings/mainwindow_string_ids.h"

bool CAboutDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();
    SetWindowText(LoadString(IDS_ABOUT_CAPTION));
    // The icon is set only when the control exists and is a CStatic.
    if (auto* icon = GetDlgItemAs<CStatic>(IDC_ABOUT_ICON))
        icon->SetBitmap(LoadSkinIcon(IDI_APP_ICON));
    // Empty until a device has identified itself.
    SetDlgItemText(IDC_ABOUT_MCU_TEXT, FromAnsi(g_deviceIdText, kDeviceIdTextBytes));
    // Repaints the control so the newly set identity text is drawn.
    if (CWnd* mcu = GetDlgItem(IDC_ABOUT_MCU_TEXT))
        mcu->Invalidate();
    SetDlgItemText(IDC_ABOUT_APP_TEXT, QString::fromLatin1(kAppVersionText));
    return true;
}
