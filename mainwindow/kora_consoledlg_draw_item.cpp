// The owner-drawn buttons of the main dialog: each paint chooses the button's look from the store
// (button_look.h) and paints it.
#include "mainwindow/kora_consoledlg.h"

#include "framework/dpi.h"
#include "framework/string_table.h"
#include "mainwindow/button_painter.h"

void CKora_ConsoleDlg::OnDrawItem(int idCtl, LPDRAWITEMSTRUCT dis) {
    if (dis->CtlType == ODT_BUTTON) {
        const ButtonLook look = ChooseButtonLook(
            idCtl, dis->itemState, CurrentLookState(GetOverlayMask(), m_bParametricEq), g_dpiX, g_langId);
        if (look.kind != ButtonKind::None) {
            DrawButtonLook(*dis, look);
            m_paintedLooks[idCtl] = {look, dis->itemState};
        }
    }
    CDialogEx::OnDrawItem(idCtl, dis);
}
