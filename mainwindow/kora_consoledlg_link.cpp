// Link side of the main dialog: identity poll, read-all, periodic upload, image messages, device
// presets, scenes, firmware and factory-reset re-read. First definitions: the identity poll and the
// chooser after a lost link work; the read-all and the transfers come with the sync side.
#include "framework/message_ids.h"
#include "link/device_commands.h"
#include "link/link_state.h"
#include "link/sync/sync_state.h"
#include "mainwindow/kora_consoledlg.h"
#include "mainwindow/ui_state.h"
#include "model/device_info.h"

void CKora_ConsoleDlg::OnLinkPollTick() {
    const bool linkUp = g_usbConnected.load() == 1 || (m_link && m_link->SocketState() != 0);
    if (linkUp) {
        if (g_pollTick == 0)
            SendIdentityQuery();
        if (++g_pollTick >= 30)
            g_pollTick = 0;
    } else {
        g_pollTick = 0;
        g_deviceIdentified = 0;
        g_presetNamesLoaded = 0;
        m_nSyncState = 0;
    }
}

void CKora_ConsoleDlg::OnParamSyncTick() {}

void CKora_ConsoleDlg::OnReadAllWatchdogTick() {}

LRESULT CKora_ConsoleDlg::OnImageAReceived(WPARAM, LPARAM) {
    return 0;
}

LRESULT CKora_ConsoleDlg::OnImageBReceived(WPARAM, LPARAM) {
    return 0;
}

LRESULT CKora_ConsoleDlg::OnImageCReceived(WPARAM, LPARAM) {
    return 0;
}

LRESULT CKora_ConsoleDlg::OnFirmwareRequest(WPARAM, LPARAM) {
    return 0;
}

LRESULT CKora_ConsoleDlg::OnLinkLost(WPARAM, LPARAM) {
    RunModelChooser();
    RelayoutControls();
    return 0;
}

LRESULT CKora_ConsoleDlg::OnDeviceIdentified(WPARAM, LPARAM) {
    if (g_modelChosen == 1) {
        g_modelChosen = 0;
        RelayoutControls();
    }
    return 0;
}

LRESULT CKora_ConsoleDlg::OnChannelSetsChanged(WPARAM, LPARAM) {
    return 0;
}

void CKora_ConsoleDlg::OnLoadPresetFromDevice() {}

void CKora_ConsoleDlg::OnSavePresetToDevice() {}

void CKora_ConsoleDlg::OnImportFirmwareFile() {}

void CKora_ConsoleDlg::OnSceneImportStart() {}

void CKora_ConsoleDlg::OnSceneExportStart(int arg) {
    SendSceneExportStart(static_cast<std::uint8_t>(arg));
}

void CKora_ConsoleDlg::RereadDevice() {
    // The next IDT_LINK_POLL tick of an identified device starts the read-all again.
    m_nSyncState = 0;
}

void CKora_ConsoleDlg::AddSyncHooks(LinkHooks&) {}

void CKora_ConsoleDlg::ReleaseFirmwareBuffers() {}
