// Window chrome of the main dialog, the About box and the command messages of the secondary dialogs.
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

#include "framework/dpi.h"
#include "framework/message_ids.h"
#include "link/device_commands.h"
#include "mainwindow/about_dlg.h"
#include "mainwindow/kora_consoledlg.h"
#include "model/dsp_model.h"
#include "resources/skin.h"
#include "resources/string_table.h"
#include "resources/strings/mainwindow_string_ids.h"
#include "resources/templates/main_dialog_ids.h"

namespace {
// Bitmap families of the window buttons by density bin, pressed and not pressed; the pressed ones
// size the caption buttons.
constexpr UINT kMinimizeBitmap[kDpiBinCount] = {276, 399, 400, 613, 401};
constexpr UINT kMinimizeUpBitmap[kDpiBinCount] = {277, 402, 403, 614, 404};
constexpr UINT kCloseBitmap[kDpiBinCount] = {274, 387, 388, 609, 389};
constexpr UINT kCloseUpBitmap[kDpiBinCount] = {275, 390, 391, 610, 392};
constexpr UINT kSetupBitmap[kDpiBinCount] = {285, 405, 406, 615, 407};
constexpr UINT kSetupUpBitmap[kDpiBinCount] = {286, 408, 409, 616, 410};
// High-level-mix button: x with the Chinese interface, x otherwise, y.
constexpr int kHiMixX[2][kDpiBinCount] = {{415, 470, 595, 720, 775}, {398, 454, 575, 693, 748}};
constexpr int kHiMixY[kDpiBinCount] = {11, 15, 19, 20, 24};

constexpr UINT kFactoryReset = 0x17;
} // namespace

UINT CKora_ConsoleDlg::OnNcHitTest(CPoint screenPoint) {
    const UINT hit = CDialogEx::OnNcHitTest(screenPoint);
    return hit == HTCLIENT ? HTCAPTION : hit;
}

void CKora_ConsoleDlg::OnBnClickedMinimize() {
    showMinimized();
}

void CKora_ConsoleDlg::OnBnClickedClose() {
    SendMessage(WM_CLOSE);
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

void CKora_ConsoleDlg::resizeEvent(QResizeEvent* e) {
    CDialogEx::resizeEvent(e);
    // Every layout sizes the window for its model: the caption buttons follow its right edge.
    PlaceCaptionButtons();
}

void CKora_ConsoleDlg::PlaceCaptionButtons() {
    const int bin = DpiBin();
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const QSize close = SkinBitmapSize(kCloseBitmap[bin]);
    const QSize minimize = SkinBitmapSize(kMinimizeBitmap[bin]);
    auto place = [this](UINT id, int x, QSize size) {
        if (CWnd* button = GetDlgItem(id))
            button->SetWindowPos(nullptr, x, 0, size.width(), size.height(), SWP_NOZORDER);
    };
    place(IDC_CLOSE, w - close.width(), close);
    place(IDC_MINIMIZE, w - close.width() - minimize.width(), minimize);
    place(IDC_SETUP, w - close.width() - 2 * minimize.width(), minimize);
    if (CWnd* hiMix = GetDlgItem(IDC_HI_MIX))
        hiMix->SetWindowPos(nullptr, kHiMixX[g_langId == kLangZh ? 0 : 1][bin], kHiMixY[bin], ScaleForDpi(10),
                            ScaleForDpi(10), SWP_NOZORDER);
}

void CKora_ConsoleDlg::OnDrawItem(int idCtl, LPDRAWITEMSTRUCT dis) {
    // The window buttons; the other owner-drawn kinds come with the button painting.
    const int bin = DpiBin();
    const bool pressed = (dis->itemState & ODS_SELECTED) != 0;
    UINT bitmap = 0;
    if (idCtl == IDC_MINIMIZE)
        bitmap = pressed ? kMinimizeBitmap[bin] : kMinimizeUpBitmap[bin];
    else if (idCtl == IDC_CLOSE)
        bitmap = pressed ? kCloseBitmap[bin] : kCloseUpBitmap[bin];
    else if (idCtl == IDC_SETUP)
        bitmap = pressed ? kSetupBitmap[bin] : kSetupUpBitmap[bin];
    if (bitmap && dis->painter)
        dis->painter->drawPixmap(
            QRect(dis->rcItem.left, dis->rcItem.top, dis->rcItem.Width(), dis->rcItem.Height()),
            LoadSkinBitmap(bitmap));
    CDialogEx::OnDrawItem(idCtl, dis);
}

void CKora_ConsoleDlg::OnAbout() {
    CAboutDlg about;
    about.DoModal();
}

LRESULT CKora_ConsoleDlg::OnPresetAction(WPARAM wParam, LPARAM lParam) {
    switch (wParam) {
    case 0:
        OnLoadPresetFromDevice();
        break;
    case 1:
        OnSavePresetToDevice();
        break;
    case 5:
        OnSceneImportStart();
        break;
    case 6:
        OnSceneExportStart(static_cast<int>(lParam & 0xFF));
        break;
    default: // 2..4: the PC parameter file and the delete dialog come with the secondary dialogs
        break;
    }
    return 0;
}

LRESULT CKora_ConsoleDlg::OnSetupAction(WPARAM wParam, LPARAM lParam) {
    if (wParam == 0) {
        OnImportFirmwareFile();
        return 0;
    }
    if (wParam == 1) {
        // Factory reset: the window forgets the links the device forgets.
        for (int id : kCurveButtonId)
            if (CWnd* w = GetDlgItem(id))
                w->Invalidate();
        for (int& mask : g_linkGroups)
            mask = 0;
        for (int id : kLinkButtonId)
            if (CWnd* w = GetDlgItem(id))
                w->Invalidate();
        for (int& pair : g_linkPair)
            pair = 0;
        for (int id : kBridgeButtonId)
            if (CWnd* w = GetDlgItem(id))
                w->Invalidate();
        SendSimpleCommand(kFactoryReset);
        // The device now holds its factory setup: read it back so window, store and device agree.
        RereadDevice();
        return 0;
    }
    if (wParam == 2) {
        OnAbout();
        return 0;
    }
    switch (wParam & 0xFF) {
    case 3:
        g_optionBits = static_cast<std::uint8_t>((g_optionBits & 1) | ((wParam >> 8) & 0xFF));
        SendOptionFlags();
        break;
    case 4:
        SendStandbySetting(static_cast<std::uint32_t>(lParam));
        break;
    case 5:
        SendSignalDetectSetting(static_cast<std::uint32_t>((wParam >> 8) & 0xFF));
        break;
    default:
        break;
    }
    return 0;
}

LRESULT CKora_ConsoleDlg::OnMixVolume(WPARAM wParam, LPARAM) {
    g_hiMixAtten = static_cast<int>(wParam);
    return 0;
}

LRESULT CKora_ConsoleDlg::OnChannelNameChanged(WPARAM wParam, LPARAM) {
    if (wParam >= static_cast<WPARAM>(kOutputChannels))
        return 0;
    if (CWnd* button = GetDlgItem(kChannelButtonId[wParam]))
        button->Invalidate();
    return 0;
}
