// Status and painting of the main dialog: the link status text (USB link, and a device not in step),
// the colours of the controls and the owner-drawn buttons.
#include "mainwindow/kora_consoledlg.h"

#include <QPainter>
#include <QPaintEvent>

#include "framework/dpi.h"
#include "framework/message_ids.h"
#include "framework/skin.h"
#include "framework/skin_button.h"
#include "framework/string_table.h"
#include "link/link_state.h"
#include "mainwindow/ui_state.h"
#include "model/device_info.h"
#include "resources/layout/main_layout.h"
#include "resources/skin/mainwindow_skin_ids.h"
#include "resources/strings/mainwindow_string_ids.h"
#include "resources/templates/main_dialog_ids.h"

namespace {
constexpr COLORREF kTextGrey = RGB(153, 153, 153);
const QColor kMarkerPen(198, 198, 198);
} // namespace

void CKora_ConsoleDlg::OnStatusTick() {
    const int connected = g_usbConnected.load();
    const bool outOfStep = SyncOutOfStep();
    if (connected == g_usbConnectedShown && outOfStep == g_outOfStepShown)
        return;
    const bool fell = connected != g_usbConnectedShown && connected == 0;
    g_usbConnectedShown = connected;
    g_outOfStepShown = outOfStep;
    const UINT text = outOfStep ? IDS_LINK_OUT_OF_STEP : connected ? IDS_LINK_CONNECTED : IDS_LINK_DISCONNECT;
    SetDlgItemText(IDC_LINK_STATUS, LoadString(text));
    if (fell)
        PostMessage(WM_LINK_LOST, 0, 0);
    if (CWnd* status = GetDlgItem(IDC_LINK_STATUS))
        status->Invalidate();
}

bool CKora_ConsoleDlg::OnCtlColor(CWnd* ctl, UINT kind, CtlColor* out) {
    (void)ctl;
    if (kind == CTLCOLOR_STATIC || kind == CTLCOLOR_BTN) {
        out->text = kTextGrey;
        out->setText = true;
        out->transparent = true;
        return true;
    }
    if (kind == CTLCOLOR_EDIT || kind == CTLCOLOR_LISTBOX) {
        out->text = kTextGrey;
        out->setText = true;
        out->fillBack = true;
        out->back = RGB(0, 0, 0);
        return true;
    }
    return false;
}

void CKora_ConsoleDlg::OnDrawItem(int idCtl, LPDRAWITEMSTRUCT dis) {
    // The window buttons; the other owner-drawn kinds come with the button painting.
    const SkinButtonImages* images = nullptr;
    if (idCtl == IDC_MINIMIZE)
        images = &kMinimizeButtonImages;
    else if (idCtl == IDC_CLOSE)
        images = &kCloseButtonImages;
    else if (idCtl == IDC_SETUP)
        images = &kSetupButtonImages;
    if (images)
        DrawSkinButton(*dis, *images, IsPressed(*dis), DpiBin());
    CDialogEx::OnDrawItem(idCtl, dis);
}

void CKora_ConsoleDlg::paintEvent(QPaintEvent* e) {
    // The background image stretched over the client area, then the marker line.
    QPainter p(this);
    if (!m_bmpBack.isNull())
        p.drawPixmap(rect(), m_bmpBack, m_bmpBack.rect());
    else
        p.fillRect(e->rect(), m_brushBack);
    if (const auto line = ChannelMarkerRect(g_modelClass, g_dpiX, g_curChannel))
        p.fillRect(QRect(line->left, line->top, line->Width(), 1), kMarkerPen);
}

void CKora_ConsoleDlg::PaintChannelSelection() {
    // Lines are drawn by paintEvent; here the old and the new line's places are repainted.
    if (const auto old = ChannelMarkerRect(g_modelClass, g_dpiX, m_markedChannel))
        update(QRect(old->left, old->top, old->Width(), 1));
    if (const auto line = ChannelMarkerRect(g_modelClass, g_dpiX, g_curChannel))
        update(QRect(line->left, line->top, line->Width(), 1));
    m_markedChannel = g_curChannel;
}
