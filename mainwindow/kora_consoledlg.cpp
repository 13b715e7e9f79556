// Construction, initialisation, timers and shutdown of the main dialog.
#include "mainwindow/kora_consoledlg.h"

#include <QContextMenuEvent>
#include <QMenu>

#include "framework/ansi_codepage.h"
#include "framework/dpi.h"
#include "framework/message_box.h"
#include "framework/message_ids.h"
#include "framework/wnd_handle.h"
#include "link/hidapi_backend.h"
#include "mainwindow/app_version.h"
#include "mainwindow/dialog_logo.h"
#include "model/device_info.h"
#include "model/model_reset.h"
#include "resources/skin.h"
#include "resources/string_table.h"
#include "resources/strings/mainwindow_string_ids.h"
#include "resources/templates/main_dialog_ids.h"

namespace {
constexpr UINT kAppIconId = 128;
constexpr COLORREF kBackColour = RGB(40, 44, 51);
constexpr COLORREF kTextGrey = RGB(153, 153, 153);
} // namespace

CKora_ConsoleDlg::CKora_ConsoleDlg(CWnd* parent, LinkSetup linkSetup)
    : CDialogEx(102, parent), m_linkSetup(std::move(linkSetup)) {
    m_hIcon = QIcon(LoadSkinIcon(kAppIconId));
    BindMembers();
    MapMessages();
}

CKora_ConsoleDlg::~CKora_ConsoleDlg() {
    // A dialog destroyed without closing (tests, a failed start) still joins its threads first.
    StopLink();
}

void CKora_ConsoleDlg::BindMembers() {
    for (int c = 0; c < kOutputChannels; ++c) {
        BindControl(kDelayEditId[c], m_editDelay[c]);
        BindControl(kChGainSliderId[c], m_sliderChGain[c]);
        BindControl(kChGainEditId[c], m_editChGain[c]);
    }
    BindControl(IDC_MASTER_VOLUME_SLIDER, m_sliderSystemVol);
    BindControl(IDC_MASTER_VOLUME_EDIT, m_editSystemVol);
    for (int b = 0; b < kEqBands; ++b) {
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
    // Window chrome, launchers and command messages.
    MapMessage(WM_CLOSE, [this](WPARAM, LPARAM) -> LRESULT {
        OnClose();
        return 0;
    });
    MapCommand(BN_CLICKED, IDOK, &CKora_ConsoleDlg::OnBnClickedOk);
    MapCommand(BN_CLICKED, IDC_MINIMIZE, &CKora_ConsoleDlg::OnBnClickedMinimize);
    MapCommand(BN_CLICKED, IDC_CLOSE, &CKora_ConsoleDlg::OnBnClickedClose);
    MapCommand(BN_CLICKED, ID_CMD_ABOUT, &CKora_ConsoleDlg::OnAbout);
    MapCommand(BN_CLICKED, ID_CMD_NOTHING, [] {});
    MapCommand(EN_CHANGE, kDelayEditId[0], [] {});
    MapCommand(BN_CLICKED, IDC_CMD_SAVE_DSP, &CKora_ConsoleDlg::OnSavePresetToDevice);
    MapCommand(BN_CLICKED, IDC_CMD_LOAD_DSP, &CKora_ConsoleDlg::OnLoadPresetFromDevice);
    MapCommand(BN_CLICKED, IDC_CMD_FIRMWARE, &CKora_ConsoleDlg::OnImportFirmwareFile);
    MapMessage(WM_PRESET_ACTION, &CKora_ConsoleDlg::OnPresetAction);
    MapMessage(WM_SETUP_ACTION, &CKora_ConsoleDlg::OnSetupAction);
    MapMessage(WM_MIX_VOLUME, &CKora_ConsoleDlg::OnMixVolume);
    MapMessage(WM_CHANNEL_NAME_CHANGED, &CKora_ConsoleDlg::OnChannelNameChanged);

    // The link: closures run on this thread, then the read-all and sync messages.
    MapMessage(WM_LINK_APPLY, [this](WPARAM, LPARAM lParam) -> LRESULT {
        // Run a copy: the sender's closure lives on its stack.
        if (auto* fn = reinterpret_cast<const std::function<void()>*>(lParam)) {
            const std::function<void()> run = *fn;
            ++m_linkApplyDepth;
            run();
            --m_linkApplyDepth;
        }
        if (m_linkApplyDepth == 0 && m_closePending) {
            m_closePending = false;
            PostMessage(WM_CLOSE);
        }
        return 0;
    });
    MapMessage(WM_STREAM_BYTE, [this](WPARAM wParam, LPARAM) -> LRESULT {
        if (m_link)
            m_link->OnStreamByte(static_cast<std::uint8_t>(wParam));
        return 0;
    });
    MapMessage(WM_IMAGE_A_RECEIVED, &CKora_ConsoleDlg::OnImageAReceived);
    MapMessage(WM_IMAGE_B_RECEIVED, &CKora_ConsoleDlg::OnImageBReceived);
    MapMessage(WM_IMAGE_C_RECEIVED, &CKora_ConsoleDlg::OnImageCReceived);
    MapMessage(WM_FIRMWARE_REQUEST, &CKora_ConsoleDlg::OnFirmwareRequest);
    MapMessage(WM_LINK_LOST, &CKora_ConsoleDlg::OnLinkLost);
    MapMessage(WM_DEVICE_IDENTIFIED, &CKora_ConsoleDlg::OnDeviceIdentified);
    MapMessage(WM_CHANNEL_SETS_CHANGED, &CKora_ConsoleDlg::OnChannelSetsChanged);
}

bool CKora_ConsoleDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();
    // The window menu's "About" item lives in the background's context menu (contextMenuEvent).
    setWindowIcon(m_hIcon);
    ReadScreenDpi();
    g_appTitle = LoadString(IDS_APP_TITLE).toStdString();
    m_brushBack = QBrush(QColor(GetRValue(kBackColour), GetGValue(kBackColour), GetBValue(kBackColour)));
    m_brushCtrl = QBrush(Qt::black);
    QPalette palette = this->palette();
    palette.setBrush(QPalette::Window, m_brushBack);
    setPalette(palette);
    setAutoFillBackground(true);

    // The control set-up comes with the value controls; the caption buttons are placed now so the
    // window can be closed and minimised.
    PlaceCaptionButtons();

    ::ResetAll();

    StartLink();

    SetTimer(IDT_LINK_POLL, 10);
    SetTimer(IDT_CURVE_SYNC, 120);
    SetTimer(IDT_STATUS, 300);

    SetDlgItemText(IDC_VERSION_TEXT, QString::fromLatin1(kAppVersionText));

    RunModelChooser();

    RelayoutControls();

    // A static as the default control: Enter triggers no button.
    SetDefID(IDC_FREQ_CAPTION);
    if (CWnd* caption = GetDlgItem(IDC_FREQ_CAPTION))
        caption->SetFocus();
    return false;
}

void CKora_ConsoleDlg::ReadScreenDpi() {
    // The start-up reads the screen's density before any window exists (the template is built for
    // its bin); without a screen it stays 96.
    if (g_dpiX <= 0)
        g_dpiX = 96;
}

void CKora_ConsoleDlg::RunModelChooser() {
    CDialogLogo chooser;
    chooser.DoModal();
}

void CKora_ConsoleDlg::StartLink() {
    if (m_link)
        return;
    HidBackend* backend = m_linkSetup.backend;
    if (!backend && m_linkSetup.config.useUsb) {
        m_ownBackend = std::make_unique<HidapiBackend>();
        backend = m_ownBackend.get();
    }
    m_linkTarget = GetHandle();
    m_link = std::make_unique<CDeviceLink>(backend, m_linkSetup.config, m_linkTarget.get(), MakeLinkHooks());
    m_link->Start(); // the TCP threads first, then the USB threads
}

void CKora_ConsoleDlg::StopLink() {
    if (!m_link)
        return;
    // Workers waiting in Send return at once; then every thread is joined.
    DetachHandle();
    m_link->Stop();
    m_link.reset();
}

LinkHooks CKora_ConsoleDlg::MakeLinkHooks() {
    LinkHooks hooks;
    hooks.identityText = [this](const std::string& utf8) {
        SetDlgItemText(IDC_IDENTITY_TEXT, QString::fromStdString(utf8));
    };
    hooks.messageBox = [this](const std::string& text) {
        return MessageBoxEx(this, QString::fromStdString(text), QString::fromStdString(g_appTitle), MB_OK,
                            g_langId);
    };
    // Posted: the close joins the very thread that asks for it.
    hooks.closeApplication = [this] { PostMessage(WM_CLOSE); };
    // Names and the identity text arrive in Windows' ANSI code page for the locale.
    hooks.fromAnsi = [](const char* bytes, std::size_t maxBytes) {
        return FromAnsi(bytes, maxBytes).toStdString();
    };
    AddSyncHooks(hooks);
    return hooks;
}

void CKora_ConsoleDlg::OnTimer(UINT_PTR id) {
    switch (id) {
    case IDT_LINK_POLL:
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
    default: // IDT_CURVE_SYNC gets its work with the response view
        break;
    }
    CDialogEx::OnTimer(id);
}

void CKora_ConsoleDlg::OnClose() {
    // Stopping now would release the worker whose closure is still on this stack.
    if (m_linkApplyDepth > 0) {
        m_closePending = true;
        return;
    }
    // The threads go first, so nothing reads the firmware buffers while they are released.
    StopLink();
    ReleaseFirmwareBuffers();
    // A dialog running its loop inside one of our handlers (the chooser, a progress dialog) would wait
    // for a device that is no longer read: it ends with us.
    for (CDialogEx* nested : findChildren<CDialogEx*>())
        if (nested->IsInModalLoop() && !nested->IsEnded())
            nested->EndDialog(IDCANCEL);
    CDialogEx::OnCancel();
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
