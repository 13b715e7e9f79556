// Set-up and layout of the main dialog: construction, member binding, the message map, the timer
// dispatch, the close, the model chooser and the placement of the controls. The initialisation and its
// one-time control set-up are in kora_consoledlg_init.cpp.
#include "mainwindow/kora_consoledlg.h"

#include "framework/dpi.h"
#include "framework/message_ids.h"
#include "framework/skin.h"
#include "framework/skin_button.h"
#include "framework/string_table.h"
#include "link/sync/link_transfers.h"
#include "mainwindow/dialog_logo.h"
#include "mainwindow/setup_baseline.h"
#include "model/device_info.h"
#include "resources/layout/setup_layout.h"
#include "resources/skin/mainwindow_skin_ids.h"
#include "resources/strings/mainwindow_string_ids.h"
#include "resources/templates/main_dialog_ids.h"

CKora_ConsoleDlg::CKora_ConsoleDlg(CWnd* parent, LinkSetup linkSetup)
    : CDialogEx(IDD_MAIN_DIALOG, parent), m_linkSetup(std::move(linkSetup)) {
    m_hIcon = QIcon(LoadSkinIcon(IDI_APP_ICON));
    BindMembers();
    MapMessages();
}

CKora_ConsoleDlg::~CKora_ConsoleDlg() {
    // A dialog destroyed without closing (tests, a failed start) still joins its threads first.
    StopLink();
}

void CKora_ConsoleDlg::BindMembers() {
    for (int c = 0; c < kChannelCount; ++c) {
        BindControl(kDelayEditId[c], m_editDelay[c]);
        BindControl(kChGainSliderId[c], m_sliderChGain[c]);
        BindControl(kChGainEditId[c], m_editChGain[c]);
    }
    BindControl(IDC_MASTER_VOLUME_SLIDER, m_sliderSystemVol);
    BindControl(IDC_MASTER_VOLUME_EDIT, m_editSystemVol);
    for (int b = 0; b < kBandCount; ++b) {
        BindControl(kEqGainSliderId[b], m_sliderEqGain[b]);
        BindControl(kEqFreqEditId[b], m_editEqFreq[b]);
        BindControl(kEqGainEditFirstId + b, m_editEqGain[b]);
        BindControl(kEqQEditId[b], m_editEqQ[b]);
    }
    BindControl(IDC_LOW_CUT_FREQ, m_editLowCutFreq);
    BindControl(IDC_HIGH_CUT_FREQ, m_editHighCutFreq);
    BindControl(IDC_SPECTRUM, m_spectrum);
    BindControl(IDC_SAVE_MODE_TEXT, m_staticSaveMode);
    BindControl(IDC_CUR_MODE_TEXT, m_staticCurMode);
    BindControl(IDC_SOURCE_TEXT, m_staticSource);
    CComboBox* combos[10] = {&m_comboLinkPair[0], &m_comboLinkPair[1], &m_comboLinkPair[2],
                             &m_comboLink4,       &m_comboLinkPair[3], &m_comboLowCutType,
                             &m_comboLowCutSlope, &m_comboHighCutType, &m_comboHighCutSlope,
                             &m_comboInputSource};
    for (int i = 0; i < 10; ++i)
        BindControl(kComboId[i], *combos[i]);
}

void CKora_ConsoleDlg::MapMessages() {
    MapSetupMessages();
    MapCommandMessages();
    MapChannelMessages();
    MapRoutingMessages();
    MapLinkMessages();
    MapLayoutMessages();
    MapFileMessages();
    MapDialogMessages();
    MapEqMessages();
    MapCrossoverMessages();
    MapBridgeMessages();
    MapNavigationMessages();
    MapCurveMessages();
}

void CKora_ConsoleDlg::MapSetupMessages() {
    MapMessage(WM_CLOSE, [this](WPARAM, LPARAM) -> LRESULT {
        OnClose();
        return 0;
    });
    MapCommand(BN_CLICKED, IDOK, &CKora_ConsoleDlg::OnBnClickedOk);
    MapCommand(BN_CLICKED, IDC_MINIMIZE, &CKora_ConsoleDlg::OnBnClickedMinimize);
    MapCommand(BN_CLICKED, IDC_CLOSE, &CKora_ConsoleDlg::OnBnClickedClose);
}

void CKora_ConsoleDlg::ShowModelChooserFirst() {
    // What the chooser takes from this window: the density bin, and the icon it inherits as its owner.
    // Its owner's native window is made when it shows: with the frame, caption and size it had when
    // this window was built first.
    ReadScreenDpi();
    setWindowIcon(m_hIcon);
    ApplyTemplateFrame();
    m_shownChooser = std::make_unique<CDialogLogo>();
    if (!m_shownChooser->ShowForModalLoop())
        m_shownChooser.reset();
}

void CKora_ConsoleDlg::RunModelChooser() {
    const std::unique_ptr<CDialogLogo> shown = std::move(m_shownChooser);
    m_chooserOpen = true;
    if (shown)
        shown->RunModalLoop();
    else
        CDialogLogo().DoModal();
    m_chooserOpen = false;
}

void CKora_ConsoleDlg::OnTimer(UINT_PTR id) {
    switch (id) {
    case IDT_LINK_POLL:
        if (m_ending)
            OnEndingPollTick();
        else
            OnLinkPollTick();
        break;
    case IDT_PARAM_SYNC:
        OnParamSyncTick();
        break;
    case IDT_READALL_WATCHDOG:
        OnReadAllWatchdogTick();
        break;
    case IDT_STATUS:
        OnStatusTick();
        break;
    case IDT_CURVE_SYNC:
        OnCurveSyncTick();
        break;
    default:
        break;
    }
    CDialogEx::OnTimer(id);
}

LRESULT CKora_ConsoleDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CDialogEx::WindowProc(msg, wParam, lParam);
    // What a click, a commit, a dialog's message or a tick's pull changed in the setup while the device
    // is not in step goes back at once, before anything else is painted from it.
    RefuseSetupEdits();
    return result;
}

void CKora_ConsoleDlg::BeginEnd() {
    m_ending = true;
    if (!g_linkTransfers.UnbreakableTransferRunning())
        KillTimer(IDT_LINK_POLL);
}

void CKora_ConsoleDlg::OnEndingPollTick() {
    // No query and no read any more: a stalled upgrade is ended and one that is over is taken (else the
    // end would wait for it for ever), a silent import fails.
    g_linkTransfers.TakeFirmwareEnd();
    PollSceneImport();
    if (!g_linkTransfers.UnbreakableTransferRunning())
        KillTimer(IDT_LINK_POLL);
}

void CKora_ConsoleDlg::OnClose() {
    BeginEnd();
    // Nothing starts from now on that the close would have to wait for or cut off.
    g_linkTransfers.RefuseNewTransfers();
    // Stopping now would release the worker whose closure is still on this stack.
    if (m_linkApplyDepth > 0) {
        m_closePending = true;
        return;
    }
    // A way out that moves no focus (a signal, the window manager's close) still sends what was typed.
    CommitFocusedEdit();
    PullPendingDrag();
    SendPendingEditsBeforeClose();
    RemoveDragMouseHook(&m_spectrum);
    // The threads go first, so nothing reads the firmware buffers while they are released.
    StopLink();
    ReleaseFirmwareBuffers();
    // A dialog running its loop inside one of our handlers (the chooser, a progress dialog) would wait
    // for a device that is no longer read: it ends with us.
    EndModalDialogsBelow(this, IDCANCEL);
    CDialogEx::OnCancel();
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
    const QSize close = SkinButtonSize(kCloseButtonImages.pressed, bin);
    const QSize minimize = SkinButtonSize(kMinimizeButtonImages.pressed, bin);
    auto place = [this](UINT id, int x, QSize size) {
        if (CWnd* button = GetDlgItem(id))
            button->SetWindowPos(nullptr, x, 0, size.width(), size.height(), SWP_NOZORDER);
    };
    place(IDC_CLOSE, w - close.width(), close);
    place(IDC_MINIMIZE, w - close.width() - minimize.width(), minimize);
    place(IDC_SETUP, w - close.width() - 2 * minimize.width(), minimize);
    if (CWnd* hiMix = GetDlgItem(IDC_HI_MIX))
        hiMix->SetWindowPos(nullptr, (g_langId == kLangZh ? kHiMixXChinese : kHiMixX)[bin], kHiMixY[bin],
                            ScaleForDpi(10), ScaleForDpi(10), SWP_NOZORDER);
}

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
