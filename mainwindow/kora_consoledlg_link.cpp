// Link side of the main dialog: the link's start and stop, identity poll, read-all, periodic upload, image
// messages, device presets, scenes, firmware and the factory reset. The work itself is in
// link/sync/ (CReadAllSync, g_linkTransfers); these members forward to it, run the modal progress
// dialog and refresh the controls.

#include "dialogs/load_percent.h"
#include "framework/ansi_codepage.h"
#include "framework/file_dialog.h"
#include "framework/message_box.h"
#include "framework/message_ids.h"
#include "framework/string_table.h"
#include "framework/wnd_handle.h"
#include "link/device_commands.h"
#include "link/hidapi_backend.h"
#include "link/link_state.h"
#include "link/sync/close_drain.h"
#include "link/sync/link_transfers.h"
#include "link/sync/read_all_sync.h"
#include "link/sync/sync_state.h"
#include "mainwindow/kora_consoledlg.h"
#include "mainwindow/setup_baseline.h"
#include "mainwindow/ui_state.h"
#include "model/device_info.h"
#include "model/dsp_model.h"
#include "model/file_read.h"
#include "model/param_images.h"
#include "model/propagation.h"
#include "resources/strings/mainwindow_string_ids.h"
#include "resources/strings/sync_string_ids.h"
#include "resources/templates/main_dialog_ids.h"

#include <algorithm>
#include <chrono>
#include <thread>

class CKora_ConsoleDlg::CSyncSide : public ISyncHost {
  public:
    explicit CSyncSide(CKora_ConsoleDlg& dlg) : m_dlg(dlg) {}

    bool IsLinkUp() override {
        return g_usbConnected.load() == 1 || (m_dlg.m_link && m_dlg.m_link->SocketState() != 0);
    }
    void SetTimer(unsigned id, unsigned ms) override { m_dlg.SetTimer(id, ms); }
    void KillTimer(unsigned id) override { m_dlg.KillTimer(id); }
    void RunProgressDialog() override {
        CLoadPercent dlg;
        // A link that went down ends the read-all: never wait for the next poll tick to say so.
        dlg.SetStoppedCheck([this] { return !IsLinkUp(); });
        dlg.DoModal();
    }
    void ShowImportFailed() override { m_dlg.ShowSyncMessage(IDS_IMPORT_FAILED); }
    void ShowPresetSaveFailed() override { m_dlg.ShowSyncMessage(IDS_PRESET_SAVE_FAILED, MB_ICONWARNING); }
    void ShowFirmwareStalled() override { m_dlg.ShowSyncMessage(IDS_FIRMWARE_STALLED, MB_ICONWARNING); }
    std::uint16_t OverlayMask() override {
        return static_cast<std::uint16_t>(m_dlg.m_spectrum.GetOverlayMask());
    }
    void SyncStepChanged() override { m_dlg.SyncStepChanged(); }

    CReadAllSync sync{*this, &g_linkTransfers};
    SceneImport::State reportedImport = SceneImport::State::Idle;

  private:
    CKora_ConsoleDlg& m_dlg;
};

CKora_ConsoleDlg::CSyncSide& CKora_ConsoleDlg::SyncSide() {
    if (!m_syncSide)
        m_syncSide = std::make_shared<CSyncSide>(*this);
    return *m_syncSide;
}

void CKora_ConsoleDlg::ShowSyncMessage(UINT stringId, UINT type) {
    if (std::find(m_syncBoxesUp.begin(), m_syncBoxesUp.end(), stringId) != m_syncBoxesUp.end())
        return;
    m_syncBoxesUp.push_back(stringId);
    MessageBoxTagged(this, LoadString(stringId), QString::fromStdString(g_appTitle), type, g_langId,
                     SyncBoxTag(stringId));
    m_syncBoxesUp.erase(std::find(m_syncBoxesUp.begin(), m_syncBoxesUp.end(), stringId));
}

void CKora_ConsoleDlg::MapLinkMessages() {
    // Closures of the workers run on this thread.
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
    MapMessage(WM_PRESET_SAVED, [this](WPARAM, LPARAM) -> LRESULT {
        ShowSyncMessage(IDS_PRESET_SAVED);
        return 0;
    });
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
    // The transfers send their firmware frames through this link for as long as it lives, and may
    // start on it until this window's end is asked for.
    g_linkTransfers.Attach(m_link.get());
    g_linkTransfers.AcceptNewTransfers();
    m_link->Start(); // the TCP threads first, then the USB threads
}

void CKora_ConsoleDlg::StopLink() {
    if (!m_link)
        return;
    // Workers waiting in Send return at once; then every thread is joined.
    DetachHandle();
    m_link->Stop();
    g_linkTransfers.Detach(m_link.get());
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

void CKora_ConsoleDlg::OnLinkPollTick() {
    CSyncSide& side = SyncSide();
    // The scenes first: the read-all below may hold this tick in its progress dialog or a box.
    PollSceneImport();
    PollSceneExport();
    if (!g_linkTransfers.RetrySceneExportStart()) {
        g_saveIniPath.clear();
        ShowSyncMessage(IDS_EXPORT_FAILED, MB_ICONWARNING);
    }
    side.sync.OnLinkPollTick(static_cast<int>(TimerTicks(IDT_LINK_POLL)));
    // Most ticks find nothing to do; each wake-up costs more than the tick's work. The link threads
    // wake the skipped ticks when something happens.
    const bool scenesQuiet =
        side.reportedImport != SceneImport::State::Running && !g_linkTransfers.SceneBusy();
    SnoozeTimer(IDT_LINK_POLL, scenesQuiet ? static_cast<UINT>(side.sync.QuietTicksAhead()) : 0);
}

void CKora_ConsoleDlg::OnParamSyncTick() {
    SyncSide().sync.OnParamSyncTick();
}

void CKora_ConsoleDlg::OnReadAllWatchdogTick() {
    SyncSide().sync.OnWatchdogTick();
}

LRESULT CKora_ConsoleDlg::OnImageAReceived(WPARAM, LPARAM) {
    const CSetupLoad load(*this);
    // The view is not handed the image: the curve timer pushes what differs from the view's shadows.
    if (SyncSide().sync.OnImageAReceived())
        ShowWholeStore();
    return 0;
}

void CKora_ConsoleDlg::SwitchOffOverlaysFrom(int first) {
    for (int k = std::max(first, 0); k < kChannelCount; ++k)
        if (m_spectrum.GetOverlayMask() & (1 << k))
            m_spectrum.ToggleOverlayChannel(k);
}

LRESULT CKora_ConsoleDlg::OnImageBReceived(WPARAM, LPARAM) {
    const CSetupLoad load(*this);
    if (const auto result = SyncSide().sync.OnImageBReceived()) {
        m_spectrum.SetOverlayMask(result->overlayMask);
        RefreshMixerAfterImageB();
        RepaintChangedParts(); // the view, routing cells, channel, link, curve and bridge buttons
    }
    return 0;
}

LRESULT CKora_ConsoleDlg::OnImageCReceived(WPARAM, LPARAM) {
    const CSetupLoad load(*this); // image C may come before image B
    if (SyncSide().sync.OnImageCReceived())
        RepaintChangedParts(); // delay units and channel buttons as they now look
    return 0;
}

LRESULT CKora_ConsoleDlg::OnFirmwareRequest(WPARAM wParam, LPARAM) {
    if (wParam == LinkGeneration())
        m_linkedDevice = LinkedDevice{static_cast<unsigned>(wParam), true};
    if (g_linkTransfers.AskingForImage())
        return 0; // one image question at a time: the device asks again
    if (g_linkTransfers.NewTransfersRefused())
        return 0; // the console is ending: neither a box nor a transfer
    if (!ClaimUpgradeMode())
        return 0; // a transfer runs already, or the USB link has just started one
    m_firmwareRequestLink = static_cast<unsigned>(wParam);
    if (!RunFirmwareUpgrade())
        PostMessage(WM_CLOSE);
    return 0;
}

bool CKora_ConsoleDlg::RunFirmwareUpgrade() {
    FirmwareTransfer& firmware = g_linkTransfers.Firmware();
    if (!firmware.HasImage()) {
        {
            // One prompt however often the device asks meanwhile (a link cut and back asks again).
            const CImageQuestion question(g_linkTransfers);
            if (MessageBoxEx(this, LoadString(IDS_FIRMWARE_CHOOSE), QString::fromStdString(g_appTitle), MB_OK,
                             g_langId) == IDOK) {
                g_deviceWaitsFirmware = 1;
                OnImportFirmwareFile();
                g_deviceWaitsFirmware = 0;
            }
        }
        if (!firmware.HasImage()) {
            ReleaseUpgradeMode();
            return false;
        }
    }
    if (!LinkStillUp(m_firmwareRequestLink)) {
        // The connection that asked went while the user chose (a new one starts with an empty ring, so
        // a start now would reach no one and stall): the device there now decides. One that waits asks
        // again and gets the image kept; one that does not is identified and read as usual, and the
        // image, not for it, is forgotten then (or now, when it has identified itself already).
        ReleaseUpgradeMode();
        if (g_deviceIdentified.load() == 1)
            firmware.Release();
        return true;
    }
    if (!g_linkTransfers.StartFirmwareTransfer())
        return false; // refused (the console's end was asked for while the file was chosen): released
    SyncSide().sync.StopUpload();
    // The link poll ends a stalled transfer (the progress reaches 1000) and tells the user; a lost
    // link ends it at once.
    CLoadPercent dlg;
    dlg.DoModal();
    return true;
}

void CKora_ConsoleDlg::OnImportFirmwareFile() {
    // While the dialog and its boxes are up they are the one image question: a device's request
    // meanwhile opens nothing (the device asks again).
    const CImageQuestion question(g_linkTransfers);
    const bool forWaitingDevice = g_deviceWaitsFirmware == 1;
    const bool transferAtOpen = g_linkTransfers.FirmwareRunning();
    CFileDialog dlg(true, "img", QString(), 0, "(*.img)|*.img|(*.*)|*.*||", this);
    if (dlg.DoModal() != IDOK)
        return;
    // The prompt's choice is for the device that waits (RunFirmwareUpgrade checks its link); the
    // button's for whatever device is linked now, however often the link was renewed meanwhile.
    if (!forWaitingDevice && !FirmwareChoiceGoesOn(transferAtOpen))
        return;
    const FirmwareLoad result =
        g_linkTransfers.ChooseFirmwareFile(dlg.GetPathName().toStdString(), forWaitingDevice);
    switch (result) {
    case FirmwareLoad::BadName:
        ShowSyncMessage(IDS_FIRMWARE_BAD_FILE, MB_ICONWARNING);
        return;
    case FirmwareLoad::BadSize:
    case FirmwareLoad::Unreadable:
        g_linkTransfers.Firmware().Release();
        ShowSyncMessage(IDS_FIRMWARE_BAD_FILE, MB_ICONWARNING);
        return;
    case FirmwareLoad::BadChecksum:
        g_linkTransfers.Firmware().Release(); // no image stays chosen
        ShowSyncMessage(IDS_FIRMWARE_BAD_SUM, MB_ICONWARNING);
        return;
    case FirmwareLoad::Busy:
        return; // the running transfer goes on with the image it started with
    case FirmwareLoad::Ok:
        break;
    }
    // A device that waits for the image gets it when it asks again (RunFirmwareUpgrade goes on).
    SyncSide().sync.StopUpload();
    g_linkTransfers.RequestUpgradeMode(); // dropped when the device is in upgrade mode already
}

bool CKora_ConsoleDlg::FirmwareChoiceGoesOn(bool transferAtOpen) {
    // The device that completed an upgrade gets no second one unasked.
    if (transferAtOpen)
        return false;
    const bool linked = m_linkedDevice && LinkStillUp(m_linkedDevice->generation);
    // It asks again once the question is over and is asked for its own image.
    if (linked && m_linkedDevice->waitsForFirmware)
        return false;
    // The file's name is then checked against this device's model.
    if (linked && g_deviceIdentified.load() == 1)
        return true;
    ShowSyncMessage(IDS_NOT_LINKED, MB_ICONWARNING);
    return false;
}

LRESULT CKora_ConsoleDlg::OnLinkLost(WPARAM, LPARAM) {
    RunModelChooser();
    const CSetupLoad load(*this); // the chosen model's layout, should another link still be up
    RelayoutControls();
    return 0;
}

LRESULT CKora_ConsoleDlg::OnDeviceIdentified(WPARAM, LPARAM) {
    const CSetupLoad load(*this); // the device's model may be another one
    m_linkedDevice = LinkedDevice{LinkGeneration(), false};
    g_linkTransfers.OnDeviceIdentified(); // it does not wait for firmware
    // A device of another model on a new connection (a TCP link has no chooser round) needs its own
    // layout as much as a hand-chosen model does; otherwise its extra channels could not be reached.
    // While the chooser runs (at start-up, after a lost link) the layout after it does this.
    if (g_modelChosen == 1 || (!m_chooserOpen && m_laidOutClass >= 0 && g_modelClass != m_laidOutClass)) {
        g_modelChosen = 0;
        RelayoutControls(); // ends with a repaint of the whole window
    }
    ShowDeviceIdentified();
    return 0;
}

LRESULT CKora_ConsoleDlg::OnChannelSetsChanged(WPARAM wParam, LPARAM lParam) {
    if (wParam == 0) {
        g_subwooferMask = static_cast<std::uint16_t>(lParam & 0xFFFF);
        for (int c = 0; c < kChannelCount; ++c)
            if (g_subwooferMask & (1u << c))
                SyncSubwooferGain(c);
    }
    RepaintChangedParts(); // the channel buttons mark the subwoofer set, the delay units the groups
    return 0;
}

unsigned CKora_ConsoleDlg::LinkGeneration() const {
    return m_link ? m_link->LinkGeneration() : 0;
}

bool CKora_ConsoleDlg::LinkStillUp(unsigned generation) {
    return SyncSide().IsLinkUp() && LinkGeneration() == generation;
}

bool CKora_ConsoleDlg::RefusedWithoutLink() {
    if (SyncSide().IsLinkUp())
        return false;
    ShowSyncMessage(IDS_NOT_LINKED, MB_ICONWARNING);
    return true;
}

bool CKora_ConsoleDlg::SavePresetToDevice(int slot, const QString& name) {
    if (RefusedWithoutLink())
        return false;
    // At most 20 bytes, never a broken double-byte character at the end.
    const std::string bytes = ToAnsi(name, kNameBytes);
    return SyncSide().sync.SavePreset(slot, bytes.data(), bytes.size());
}

bool CKora_ConsoleDlg::LoadPresetFromDevice(int slot) {
    if (RefusedWithoutLink())
        return false;
    return SyncSide().sync.StartPresetRecall(slot);
}

std::uint16_t CKora_ConsoleDlg::GetOverlayMask() {
    return static_cast<std::uint16_t>(m_spectrum.GetOverlayMask());
}

void CKora_ConsoleDlg::SetOverlayMask(std::uint16_t mask) {
    m_spectrum.SetOverlayMask(mask);
}

void CKora_ConsoleDlg::OnSceneImportStart() {
    if (g_loadIniPath.empty())
        return;
    if (g_linkTransfers.NewTransfersRefused()) {
        g_loadIniPath.clear(); // the console is ending: the preset manager's progress ends with it
        return;
    }
    // Only a regular file of a plausible size is read (never a FIFO or /dev/zero).
    std::vector<std::uint8_t> bytes;
    std::string error;
    const bool started = ReadRegularFile(g_loadIniPath, kMaxSceneFileBytes, &bytes) == FileRead::Ok &&
                         g_linkTransfers.StartSceneImport(bytes, g_firmwareDate, &error);
    if (!started) {
        g_loadIniPath.clear();
        ShowSyncMessage(IDS_IMPORT_FAILED, MB_ICONWARNING);
        return;
    }
    SyncSide().reportedImport = SceneImport::State::Running;
}

void CKora_ConsoleDlg::PollSceneImport() {
    CSyncSide& side = SyncSide();
    if (side.reportedImport != SceneImport::State::Running)
        return;
    const SceneImport::State state = g_linkTransfers.PollSceneImport();
    if (state == SceneImport::State::Running)
        return;
    side.reportedImport = state;
    g_loadIniPath.clear();
    if (state != SceneImport::State::Failed && state != SceneImport::State::Silent)
        return;
    // Once per import, so never a box stacked on itself; and its own, not held back by the read-all's
    // box of the same text. Posted: the tick that ends the import is not held by the box.
    QMetaObject::invokeMethod(
        this,
        [this] {
            MessageBoxEx(this, LoadString(IDS_IMPORT_FAILED), QString::fromStdString(g_appTitle),
                         MB_ICONWARNING, g_langId);
        },
        Qt::QueuedConnection);
}

void CKora_ConsoleDlg::PollSceneExport() {
    const SceneTransferState state = g_linkTransfers.Export().Poll();
    if (state != SceneTransferState::Silent && state != SceneTransferState::Failed)
        return;
    g_linkTransfers.Export().Stop(); // reported once
    g_saveIniPath.clear();
    ShowSyncMessage(IDS_EXPORT_FAILED, MB_ICONWARNING);
}

void CKora_ConsoleDlg::OnSceneExportStart(int arg) {
    // A full ring only delays the start (the poll tick sends it); any other refusal ends the export.
    if (!g_linkTransfers.StartSceneExport(g_firmwareDate, static_cast<std::uint8_t>(arg))) {
        g_saveIniPath.clear();
        ShowSyncMessage(IDS_EXPORT_FAILED, MB_ICONWARNING);
    }
}

void CKora_ConsoleDlg::FactoryResetDevice() {
    // A command to the device, which is read anew: the links it dissolves are no edit to refuse.
    const CSetupLoad load(*this);
    SyncSide().sync.FactoryReset();
}

bool CKora_ConsoleDlg::SyncOutOfStep() {
    // "Connected" only once the device's setup is in: a read that has not brought image B yet, like one
    // that gave up, leaves edits away from the device; so does a device gone silent (a hang).
    const CReadAllSync& sync = SyncSide().sync;
    return sync.OutOfStep() || sync.SetupNotInYet() || sync.DeviceSilent();
}

const void* CKora_ConsoleDlg::SyncBoxTag(UINT stringId) {
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(stringId));
}

void CKora_ConsoleDlg::SyncStepChanged() {
    UpdateLinkStatus();
    FollowSyncStep();
    // In step: a failed read and a refused change are told no longer (the change can be made now).
    if (m_link && IsLinkUp() && g_deviceIdentified.load() == 1 && !SyncOutOfStep()) {
        EndMessageBoxes(SyncBoxTag(IDS_IMPORT_FAILED));
        EndMessageBoxes(SyncBoxTag(IDS_SETUP_NOT_IN_STEP));
    }
}

bool CKora_ConsoleDlg::GuardsSetup() {
    // Offline the store is the user's alone; in step the upload takes every edit to the device. The
    // model chooser replaces the store as a whole. Asked after every message: the link's state, behind
    // a lock, last.
    return m_link && !m_chooserOpen && g_deviceIdentified.load() == 1 && SyncOutOfStep() && IsLinkUp();
}

void CKora_ConsoleDlg::FollowSyncStep() {
    if (!GuardsSetup()) {
        m_setupBaseline.reset();
        return;
    }
    if (!m_setupBaseline)
        m_setupBaseline = std::make_unique<CSetupBaseline>(); // the store as the period finds it
}

CKora_ConsoleDlg::CSetupLoad::CSetupLoad(CKora_ConsoleDlg& dlg) : m_dlg(dlg) {
    // An edit still pending (made in a dialog of its own) goes first: the new baseline would take it in,
    // and the next image would overwrite it unseen.
    m_dlg.RefuseSetupEdits();
    ++m_dlg.m_setupLoads;
}

CKora_ConsoleDlg::CSetupLoad::~CSetupLoad() {
    if (--m_dlg.m_setupLoads > 0)
        return;
    m_dlg.FollowSyncStep();
    if (m_dlg.m_setupBaseline)
        m_dlg.m_setupBaseline->Take();
}

void CKora_ConsoleDlg::RefuseSetupEdits() {
    // Inside a load the store is half the old setup and half the new (its repaint handles messages).
    if (m_setupLoads > 0)
        return;
    FollowSyncStep();
    if (!m_setupBaseline || !m_setupBaseline->RefuseChange())
        return;
    // Everything the edit may have changed on the screen shows the store again.
    ShowWholeStore();
    HandEqToView();
    RefreshMixerAfterImageB();
    // A box due or up tells this refusal too: one gesture's many messages make one box.
    if (m_setupRefusalBoxDue)
        return;
    m_setupRefusalBoxDue = true;
    // Posted: a refusal may come inside a reply's Send, which a modal box here would hold up.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_setupRefusalBoxDue = false;
            if (GuardsSetup()) // in step meanwhile: the change can be made now, nothing to tell
                TellSetupRefused();
        },
        Qt::QueuedConnection);
}

bool CKora_ConsoleDlg::SetupChangeTaken() {
    if (!GuardsSetup())
        return true;
    TellSetupRefused();
    return false;
}

void CKora_ConsoleDlg::TellSetupRefused() {
    if (m_setupRefusalBoxDue)
        return;
    m_setupRefusalBoxDue = true;
    // The box takes the mouse and the view never sees the button's release: the drag it cut short
    // would go on with the next hover and be refused again.
    m_spectrum.EndDrag();
    ShowSyncMessage(IDS_SETUP_NOT_IN_STEP, MB_ICONWARNING);
    m_setupRefusalBoxDue = false;
}

bool CKora_ConsoleDlg::FileRefusedOutOfStep() {
    // While only a read's answer is due the file goes on: it replaces the store over that answer.
    if (!m_link || !IsLinkUp() || g_deviceIdentified.load() != 1 || !SyncSide().sync.OutOfStep())
        return false;
    ShowSyncMessage(IDS_FILE_NOT_IN_STEP, MB_ICONWARNING);
    return true;
}

void CKora_ConsoleDlg::WholeStoreReplaced() {
    SyncSide().sync.WholeStoreReplaced();
}

bool CKora_ConsoleDlg::IsLinkUp() {
    return SyncSide().IsLinkUp();
}

void CKora_ConsoleDlg::SendPendingEditsBeforeClose() {
    CReadAllSync& sync = SyncSide().sync;
    if (!m_link || !sync.UploadRunning())
        return; // nothing of the window's goes to the device (not read yet, or a firmware upgrade runs)
    // The link the edits were queued on: a TCP link that comes up after USB went would not get them.
    const bool usb = g_usbConnected.load() == 1;
    CloseDrainSteps steps;
    steps.linkUp = [this, usb] { return usb ? g_usbConnected.load() == 1 : m_link->SocketState() != 0; };
    steps.allSent = [this, &sync] { return sync.FlushUpload() && m_link->TransmitIdle(); };
    steps.beforeWait = [this] { hide(); }; // closed for the user at once: nothing in it reacts any more
    steps.sleep = [](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); };
    DrainBeforeClose(steps);
}

void CKora_ConsoleDlg::AddSyncHooks(LinkHooks& hooks) {
    // A lost link stops the upload and ends a running read-all at once (the transfers' own hook follows).
    auto lost = std::move(hooks.linkLost);
    hooks.linkLost = [this, lost] {
        if (lost)
            lost();
        SyncSide().sync.OnLinkLost();
    };
    g_linkTransfers.InstallHooks(hooks);
}

void CKora_ConsoleDlg::ReleaseFirmwareBuffers() {
    g_linkTransfers.Firmware().Release();
}
