// Commands and dialog launchers of the main dialog: About (from the background's menu and the setup
// action) and the preset and setup actions the secondary dialogs send.
#include "mainwindow/kora_consoledlg.h"

#include <QContextMenuEvent>
#include <QMenu>

#include "framework/message_ids.h"
#include "framework/string_table.h"
#include "link/device_commands.h"
#include "mainwindow/about_dlg.h"
#include "model/dsp_model.h"
#include "model/propagation.h"
#include "resources/strings/mainwindow_string_ids.h"
#include "resources/templates/main_dialog_ids.h"

void CKora_ConsoleDlg::MapCommandMessages() {
    MapCommand(BN_CLICKED, ID_CMD_ABOUT, &CKora_ConsoleDlg::OnAbout);
    MapCommand(BN_CLICKED, ID_CMD_NOTHING, [] {});
    MapCommand(BN_CLICKED, IDC_CMD_SAVE_DSP, &CKora_ConsoleDlg::OnSavePresetToDevice);
    MapCommand(BN_CLICKED, IDC_CMD_LOAD_DSP, &CKora_ConsoleDlg::OnLoadPresetFromDevice);
    MapCommand(BN_CLICKED, IDC_CMD_FIRMWARE, &CKora_ConsoleDlg::OnImportFirmwareFile);
    MapMessage(WM_PRESET_ACTION, &CKora_ConsoleDlg::OnPresetAction);
    MapMessage(WM_SETUP_ACTION, &CKora_ConsoleDlg::OnSetupAction);
}

void CKora_ConsoleDlg::contextMenuEvent(QContextMenuEvent* e) {
    // The frameless window has no system menu: its "About" item sits on the background instead.
    QWidget* under = childAt(e->pos());
    if (under && !dynamic_cast<CStatic*>(under)) {
        e->ignore();
        return;
    }
    const QString text = LoadString(IDS_ABOUTBOX);
    if (text.isEmpty())
        return;
    QMenu menu(this);
    QAction* about = menu.addAction(text);
    if (menu.exec(e->globalPos()) == about)
        OnAbout();
}

void CKora_ConsoleDlg::OnAbout() {
    CAboutDlg about;
    about.DoModal();
}

LRESULT CKora_ConsoleDlg::OnPresetAction(WPARAM wParam, LPARAM lParam) {
    switch (wParam) {
    case kPresetActionRecall:
        OnLoadPresetFromDevice();
        break;
    case kPresetActionSave:
        OnSavePresetToDevice();
        break;
    case kPresetActionSceneImport:
        OnSceneImportStart();
        break;
    case kPresetActionSceneExport:
        OnSceneExportStart(static_cast<int>(lParam & 0xFF));
        break;
    case kPresetActionLoadPcFile:
        OnLoadParamsFromPc();
        break;
    case kPresetActionSavePcFile:
        OnSaveParamsToPc();
        break;
    case kPresetActionDelete:
        OnDeleteDevicePresets();
        break;
    default:
        break;
    }
    return 0;
}

LRESULT CKora_ConsoleDlg::OnSetupAction(WPARAM wParam, LPARAM lParam) {
    if (wParam == kSetupActionFirmware) {
        OnImportFirmwareFile();
        return 0;
    }
    // The factory reset and the three options are commands to the device.
    const WPARAM option = wParam & 0xFF;
    if ((wParam == kSetupActionFactoryReset ||
         (wParam != kSetupActionAbout && option >= kSetupActionOptionBits &&
          option <= kSetupActionSignalDetect)) &&
        RefusedWithoutLink())
        return 0;
    if (wParam == kSetupActionFactoryReset) {
        // Factory reset: the window forgets the overlays the device forgets; the store its links and
        // kept gains. The device then holds its factory setup: it is read back so window, store and
        // device agree.
        m_spectrum.SetOverlayMask(0);
        FactoryResetDevice();
        RepaintChangedParts();
        return 0;
    }
    if (wParam == kSetupActionAbout) {
        OnAbout();
        return 0;
    }
    switch (wParam & 0xFF) {
    case kSetupActionOptionBits:
        g_optionBits = static_cast<std::uint8_t>((g_optionBits & 1) | ((wParam >> 8) & 0xFF));
        SendOptionFlags();
        break;
    case kSetupActionStandby:
        SendStandbySetting(static_cast<std::uint32_t>(lParam));
        break;
    case kSetupActionSignalDetect:
        SendSignalDetectSetting(static_cast<std::uint32_t>((wParam >> 8) & 0xFF));
        break;
    default:
        break;
    }
    return 0;
}
