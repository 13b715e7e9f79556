// Status display of the main dialog: save mode, source, current preset, the link text and pictures,
// the firmware update text, and WM_LINK_LOST once per fall of the USB link.
#include "mainwindow/kora_consoledlg.h"

#include "framework/dpi.h"
#include "framework/message_ids.h"
#include "framework/skin.h"
#include "framework/string_table.h"
#include "link/link_state.h"
#include "mainwindow/ui_state.h"
#include "mainwindow/view_refresh_rules.h"
#include "model/device_info.h"
#include "resources/skin/button_skin_ids.h"
#include "resources/strings/mainwindow_string_ids.h"
#include "resources/strings/painting_string_ids.h"
#include "resources/templates/main_dialog_ids.h"

namespace {
constexpr UINT IDS_SOURCE_PREFIX = 140; // "SRC: "
} // namespace

void CKora_ConsoleDlg::OnStatusTick() {
    if (const int saveMode = g_saveMode; saveMode != g_saveModeShown) {
        g_saveModeShown = saveMode;
        UpdateSaveModeText();
    }
    if (const int source = g_inputSource; source != g_inputSourceShown) {
        RefreshRoutingForSource(); // still finds the old source in g_inputSourceShown
        g_inputSourceShown = source;
        UpdateSourceText();
        UpdateSourceCombo();
        RefreshMixerForSource();
    }
    UpdatePresetLabel();
    UpdateTcpStatusIcon();
    // Also for edits that reached the store without a message of this window.
    RefuseSetupEdits();
    UpdateLinkStatus();

    int ticks = g_updatedShownTicks;
    if (const auto text = NextUpdateText(GetDlgItemText(IDC_UPDATE_TEXT), g_upgradeMode == 1, ticks,
                                         LoadString(IDS_UPDATING), LoadString(IDS_UPDATED)))
        SetDlgItemText(IDC_UPDATE_TEXT, *text);
    g_updatedShownTicks = ticks;
}

void CKora_ConsoleDlg::UpdateLinkStatus() {
    // The text tells whether the console talks to a device, over either link.
    const int connected = g_usbConnected.load();
    const bool usbChanged = connected != g_usbConnectedShown;
    const bool linked = g_deviceIdentified.load() == 1 && IsLinkUp();
    const bool outOfStep = linked && SyncOutOfStep();
    // Most calls find everything as shown: no control is looked up then.
    if (!usbChanged && linked == g_deviceLinkedShown && outOfStep == g_outOfStepShown)
        return;
    // Before the controls exist there is nothing to show, and nothing may be taken for shown.
    if (!GetDlgItem(IDC_LINK_STATUS))
        return;
    // The chooser round after a lost link belongs to USB alone.
    if (usbChanged) {
        g_usbConnectedShown = connected;
        UpdateUsbStatusIcon();
    }
    ShowLinkText(linked, outOfStep);
    if (usbChanged && connected == 0)
        PostMessage(WM_LINK_LOST, 0, 0);
}

void CKora_ConsoleDlg::ShowDeviceIdentified() {
    // Not "Disconnect" until the next tick reads the published flag: the read starts from here.
    const bool linked = IsLinkUp();
    ShowLinkText(linked, linked);
}

void CKora_ConsoleDlg::ShowLinkText(bool linked, bool outOfStep) {
    CWnd* label = GetDlgItem(IDC_LINK_STATUS);
    if (!label || (linked == g_deviceLinkedShown && outOfStep == g_outOfStepShown))
        return;
    g_deviceLinkedShown = linked;
    g_outOfStepShown = outOfStep;
    const UINT text = outOfStep ? IDS_LINK_OUT_OF_STEP : linked ? IDS_LINK_CONNECTED : IDS_LINK_DISCONNECT;
    // The label repaints itself (and the window under it) when its text or colour changes.
    label->SetWindowText(LoadString(text));
}

void CKora_ConsoleDlg::UpdateSaveModeText() {
    m_staticSaveMode.SetWindowText(
        LoadString(IDS_SAVE_MODE).replace(QStringLiteral("%i"), QString::number(g_saveModeShown + 1)));
}

void CKora_ConsoleDlg::UpdateSourceText() {
    m_staticSource.SetWindowText(LoadString(IDS_SOURCE_PREFIX) +
                                 LoadString(SourceNameStringId(g_inputSourceShown)));
}

void CKora_ConsoleDlg::UpdatePresetLabel() {
    if (g_presetNamesLoaded != 1) {
        m_staticCurMode.ShowWindow(SW_HIDE);
        return;
    }
    // Rewritten whenever the slot or its name differs from what the label shows: a save under a new
    // name or names read anew change the text without changing the slot.
    const int slot = g_curPreset;
    const QString text = PresetLabelText(slot, g_presetName);
    if (slot != g_curModeShown || text != m_staticCurMode.GetWindowText()) {
        g_curModeShown = slot;
        m_staticCurMode.SetWindowText(text); // repaints the label and the window under it
    }
    m_staticCurMode.ShowWindow(SW_SHOW);
}

void CKora_ConsoleDlg::UpdateUsbStatusIcon() {
    const UINT id = (g_usbConnected ? kUsbConnected : kUsbDisconnected)[DpiBin()];
    if (id == m_usbPictureId)
        return;
    m_usbPictureId = id;
    if (auto* picture = GetDlgItemAs<CStatic>(IDC_USB_PICTURE))
        picture->SetBitmap(LoadSkinBitmap(id));
}

void CKora_ConsoleDlg::UpdateTcpStatusIcon() {
    const int state = m_link ? m_link->SocketState() : 0;
    if (state < 0 || state > 2)
        return;
    const UINT id = kNetPicture[state];
    if (id == m_netPictureId)
        return;
    m_netPictureId = id;
    if (auto* picture = GetDlgItemAs<CStatic>(IDC_NET_PICTURE))
        picture->SetBitmap(LoadSkinBitmap(id)); // stretched over the control
}
