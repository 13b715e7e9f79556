// The status tick: keeps the link status text in step with the USB link and reports its fall.
#include "mainwindow/kora_consoledlg.h"

#include "framework/message_ids.h"
#include "link/link_state.h"
#include "mainwindow/ui_state.h"
#include "resources/string_table.h"
#include "resources/strings/mainwindow_string_ids.h"
#include "resources/templates/main_dialog_ids.h"

void CKora_ConsoleDlg::OnStatusTick() {
    const int connected = g_usbConnected.load();
    if (connected == g_usbConnectedShown)
        return;
    g_usbConnectedShown = connected;
    if (connected == 0) {
        SetDlgItemText(IDC_LINK_STATUS, LoadString(IDS_LINK_DISCONNECT));
        PostMessage(WM_LINK_LOST, 0, 0);
    } else {
        SetDlgItemText(IDC_LINK_STATUS, LoadString(IDS_LINK_CONNECTED));
    }
    if (CWnd* status = GetDlgItem(IDC_LINK_STATUS))
        status->Invalidate();
}
