#include "mainwindow/about_dlg.h"

#include "framework/ansi_codepage.h"
#include "framework/static_ctrl.h"
#include "mainwindow/app_version.h"
#include "model/device_info.h"
#include "framework/skin.h"
#include "framework/string_table.h"
#include "resources/strings/mainwindow_string_ids.h"

namespace {
constexpr UINT kIconLabel = 1253;
constexpr UINT kMcuText = 1254;
constexpr UINT kAppText = 1255;
constexpr UINT kAppIconId = 128;
} // namespace

bool CAboutDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();
    SetWindowText(LoadString(IDS_ABOUT_CAPTION));
    if (auto* icon = GetDlgItemAs<CStatic>(kIconLabel))
        icon->SetBitmap(LoadSkinIcon(kAppIconId));
    // Empty until a device has identified itself.
    SetDlgItemText(kMcuText, FromAnsi(g_deviceIdText, kDeviceIdTextBytes));
    if (CWnd* mcu = GetDlgItem(kMcuText))
        mcu->Invalidate();
    SetDlgItemText(kAppText, QString::fromLatin1(kAppVersionText));
    return true;
}
