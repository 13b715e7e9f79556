// Routing and mixer of the main dialog: the routing matrix, the input source and the high-level mix.
#include "mainwindow/kora_consoledlg.h"

#include "framework/message_ids.h"
#include "model/dsp_model.h"

void CKora_ConsoleDlg::MapRoutingMessages() {
    MapMessage(WM_MIX_VOLUME, &CKora_ConsoleDlg::OnMixVolume);
}

LRESULT CKora_ConsoleDlg::OnMixVolume(WPARAM wParam, LPARAM) {
    g_hiMixAtten = static_cast<int>(wParam);
    return 0;
}
