/*
 * Puts each process-wide piece of the console back to its start value, grouped by the area that
 * owns it: model, link and sync, UI, then framework settings. Each step is a plain reset with no
 * dependency on the others.
 */
#include "tests/support/process_state.h"

#include "dialogs/secondary_dialog.h"
#include "framework/ansi_codepage.h"
#include "framework/dpi.h"
#include "framework/skin.h"
#include "framework/wnd.h"
#include "link/device_commands.h"
#include "link/link_state.h"
#include "link/sync/link_transfers.h"
#include "link/sync/sync_state.h"
#include "mainwindow/ui_state.h"
#include "model/c_source_export.h"
#include "model/model_reset.h"
#include "framework/string_table.h"

void ResetProcessState() {
    // model/
    ResetModelState(); // setup store, shadows, device identity, parameter images
    ResetExportState();
    // link/ and link/sync/
    ResetLinkState();
    // An empty handler drops any command notice handler a test installed.
    SetCommandNoticeHandler({});
    ResetSyncState();
    ResetLinkTransfers();
    // UI
    ResetUiState();
    ResetSecondaryDialogState();
    AfxSetMainWnd(nullptr);
    // framework/ and resources/
    g_langId = kLangEn;
    // 96 is the baseline density.
    g_dpiX = 96;
    SetAnsiCodePage(nullptr);
    SetSkinPainterOverride(nullptr);
}
