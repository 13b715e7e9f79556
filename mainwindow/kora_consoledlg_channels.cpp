// Channels of the main dialog: the output channel strips, channel linking and the master volume.
#include "mainwindow/kora_consoledlg.h"

#include "framework/message_ids.h"
#include "resources/templates/main_dialog_ids.h"

void CKora_ConsoleDlg::MapChannelMessages() {
    MapCommand(EN_CHANGE, kDelayEditId[0], [] {});
    MapMessage(WM_CHANNEL_NAME_CHANGED, &CKora_ConsoleDlg::OnChannelNameChanged);
}

LRESULT CKora_ConsoleDlg::OnChannelNameChanged(WPARAM wParam, LPARAM) {
    if (wParam >= static_cast<WPARAM>(kChannelCount))
        return 0;
    if (CWnd* button = GetDlgItem(kChannelButtonId[wParam]))
        button->Invalidate();
    return 0;
}
