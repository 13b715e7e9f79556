/*
 * Runs the preset manager: five action buttons close it and send their action to the main window,
 * while the two scene buttons keep it open for a transfer. A scene save or load picks a file, sets
 * g_saveIniPath or g_loadIniPath, moves m_state out of Idle, disables the other actions and sends
 * WM_PRESET_ACTION to start the transfer. A 50 ms timer then mirrors g_sceneSaveProgress and
 * g_sceneLoadProgress into the bar through UpdateSceneProgress. Reaching the end count writes the
 * saved file, and EndTransfer returns the dialog to Idle, including when the link reports that the
 * transfer stopped early.
 */
#include "dialogs/preset_manager.h"

#include <algorithm>

#include "framework/dpi.h"
#include "framework/file_dialog.h"
#include "framework/message_box.h"
#include "framework/message_ids.h"
#include "framework/save_file.h"
#include "framework/skin_button.h"
#include "framework/string_table.h"
#include "link/link_state.h"
#include "link/sync/link_transfers.h"
#include "link/sync/scene_transfer.h"
#include "link/sync/sync_state.h"
#include "model/device_info.h"
#include "model/file_read.h"
#include "resources/layout/shared_sizes.h"
#include "resources/skin/dialogs_skin_ids.h"
#include "resources/strings/dialogs_string_ids.h"
#include "resources/templates/preset_manager_ids.h"

namespace {

// The seven action buttons and their texts.
struct ActionButton {
    UINT id;
    UINT text;
};
constexpr ActionButton kActions[] = {
    {IDC_PM_LOAD_DEVICE, IDS_PM_LOAD_DEVICE},
    {IDC_PM_SAVE_DEVICE, IDS_PM_SAVE_DEVICE},
    {IDC_PM_DELETE_DEVICE, IDS_PM_DELETE_DEVICE},
    {IDC_PM_LOAD_PC, IDS_PM_LOAD_PC},
    {IDC_PM_SAVE_PC, IDS_PM_SAVE_PC},
    {IDC_PM_LOAD_SCENE, IDS_PM_LOAD_SCENE},
    {IDC_PM_SAVE_SCENE, IDS_PM_SAVE_SCENE},
};

// Delete and the scene came with firmware dated after 190910.
constexpr int kFirstFirmwareWithScenes = 190911;

QString Prompt() {
    return QString::fromStdString(g_appTitle);
}

} // namespace

unsigned CDialogFile::DeviceSceneBlocks(int firmwareDate) {
    return static_cast<unsigned>(SceneFormatFor(firmwareDate).blocks);
}

CDialogFile::CDialogFile(CWnd* parent) : CSecondaryDialog(IDD_PRESET_MANAGER, parent) {
    BindControl(IDC_PM_PROGRESS, m_progress);
    MapCommand(BN_CLICKED, IDC_PM_LOAD_DEVICE, [this] { OnBnClickedClosing(kPresetActionRecall); });
    MapCommand(BN_CLICKED, IDC_PM_SAVE_DEVICE, [this] { OnBnClickedClosing(kPresetActionSave); });
    MapCommand(BN_CLICKED, IDC_PM_LOAD_PC, [this] { OnBnClickedClosing(kPresetActionLoadPcFile); });
    MapCommand(BN_CLICKED, IDC_PM_SAVE_PC, [this] { OnBnClickedClosing(kPresetActionSavePcFile); });
    MapCommand(BN_CLICKED, IDC_PM_DELETE_DEVICE, [this] { OnBnClickedClosing(kPresetActionDelete); });
    MapCommand(BN_CLICKED, IDC_PM_LOAD_SCENE, [this] { OnBnClickedLoadScene(); });
    MapCommand(BN_CLICKED, IDC_PM_SAVE_SCENE, [this] { OnBnClickedSaveScene(); });
}

bool CDialogFile::OnInitDialog() {
    CSecondaryDialog::OnInitDialog();
    // Paths left over from an earlier opening are cleared, so the path tests in the timer and in
    // UpdateSceneProgress start out empty.
    g_saveIniPath.clear();
    g_loadIniPath.clear();
    m_progress.ShowWindow(SW_HIDE);
    m_progress.SetRange32(1, static_cast<int>(DeviceSceneBlocks(g_firmwareDate)));
    const bool scenes = g_firmwareDate.load() >= kFirstFirmwareWithScenes;
    EnableActions(true);
    for (UINT id : {IDC_PM_DELETE_DEVICE, IDC_PM_LOAD_SCENE, IDC_PM_SAVE_SCENE})
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(scenes);
    SetTimer(kProgressTimer, kProgressPollMs);
    return true;
}

// except leaves one button untouched: the one whose transfer is running.
void CDialogFile::EnableActions(bool enable, UINT except) {
    for (const ActionButton& a : kActions)
        if (a.id != except)
            if (CWnd* w = GetDlgItem(a.id))
                w->EnableWindow(enable);
}

void CDialogFile::OnBnClickedClosing(unsigned action) {
    SendMessage(WM_CLOSE);
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(WM_PRESET_ACTION, action, 0);
}

void CDialogFile::ShowMismatch() {
    MessageBoxEx(this, LoadString(IDS_FILE_MISMATCH), Prompt(), MB_OK, g_langId);
}

void CDialogFile::OnBnClickedSaveScene() {
    CFileDialog dlg(false, "ini", LoadString(IDS_SCENE_DEFAULT), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    LoadString(IDS_SCENE_FILTER), this);
    dlg.SetTitle(LoadString(IDS_SAVE_TITLE));
    if (dlg.DoModal() != IDOK)
        return;
    g_saveIniPath = dlg.GetPathName().toStdString();
    // Both shown counters and the save counter are reset, so the timer follows the new run from
    // zero.
    m_shownSaveProgress = m_shownLoadProgress = 0;
    g_sceneSaveProgress = 0;
    m_state = State::Saving;
    // With progress 0 still below the end count, this only shows the bar at zero.
    UpdateSceneProgress(0);
    EnableActions(false, IDC_PM_SAVE_SCENE);
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(WM_PRESET_ACTION, kPresetActionSceneExport, 0);
}

void CDialogFile::OnBnClickedLoadScene() {
    CFileDialog dlg(true, "ini", QString(), 0, "(*.ini)|*.ini|(*.*)|*.*||", this);
    if (dlg.DoModal() != IDOK)
        return;
    if (dlg.GetFileExt() != "ini") {
        ShowMismatch();
        return;
    }
    // The whole file is checked here, so a faulty one is refused before anything is sent.
    std::vector<std::uint8_t> bytes;
    const bool read =
        ReadRegularFile(dlg.GetPathName().toStdString(), kMaxSceneFileBytes, &bytes) == FileRead::Ok;
    const SceneFileParse parse = read ? ParseSceneFile(bytes) : SceneFileParse{};
    const unsigned date = static_cast<unsigned>(g_firmwareDate.load());
    // The format code must match the firmware age: before 191014 only code 16706 fits, after
    // 191014 only other codes fit, and a device dated exactly 191014 accepts either. A file that
    // fails to parse never fits.
    const bool fits = parse.ok && (date >= 191014 || parse.format.code == 16706) &&
                      (date <= 191014 || parse.format.code != 16706);
    if (!fits) {
        // The file count goes back to kMaxBlocks so it cannot clip a later transfer's end count.
        m_fileBlockCount = kMaxBlocks;
        g_loadIniPath.clear();
        ShowMismatch();
        return;
    }
    // The file's block count caps the end count in UpdateSceneProgress.
    m_fileBlockCount = static_cast<unsigned>(parse.format.blocks);
    g_loadIniPath = dlg.GetPathName().toStdString();
    m_shownSaveProgress = m_shownLoadProgress = 0;
    g_sceneLoadProgress = 0;
    m_state = State::Loading;
    UpdateSceneProgress(0);
    EnableActions(false, IDC_PM_LOAD_SCENE);
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(WM_PRESET_ACTION, kPresetActionSceneImport, 0);
}

void CDialogFile::OnTimer(UINT_PTR id) {
    if (id != kProgressTimer) {
        CSecondaryDialog::OnTimer(id);
        return;
    }
    // Only a changed value is passed on. The if-initialiser reads each atomic once, so the
    // comparison and the display use the same value.
    if (const int save = g_sceneSaveProgress.load(); save != m_shownSaveProgress) {
        m_shownSaveProgress = save;
        UpdateSceneProgress(static_cast<unsigned>(save));
    }
    if (const int load = g_sceneLoadProgress.load(); load != m_shownLoadProgress) {
        m_shownLoadProgress = load;
        UpdateSceneProgress(static_cast<unsigned>(load));
    }
    // A transfer the link ended early (a silent device, a refused file) has been reported there.
    const bool saveEnded = m_state == State::Saving && !g_linkTransfers.Export().Running();
    // An import that failed has ended whether or not the main window has taken it yet.
    const SceneTransferState load = g_linkTransfers.Import().GetState();
    const bool loadEnded =
        m_state == State::Loading &&
        (g_loadIniPath.empty() || load == SceneTransferState::Failed || load == SceneTransferState::Silent);
    // If UpdateSceneProgress above has already finished the transfer, m_state is Idle and neither
    // test holds, so EndTransfer does not run twice.
    if (saveEnded || loadEnded)
        EndTransfer();
}

void CDialogFile::UpdateSceneProgress(unsigned progress) {
    // The end count is the smaller of the device's and the file's block counts; for example, a
    // 706-block device loading a 678-block file ends at 678. A save finds m_fileBlockCount at
    // kMaxBlocks, so it ends at the device's count.
    const unsigned endCount = std::min(DeviceSceneBlocks(g_firmwareDate), m_fileBlockCount);
    progress = std::min(progress, endCount);
    m_progress.SetPos(static_cast<int>(progress));
    if (progress < endCount) {
        m_progress.ShowWindow(SW_SHOW);
        return;
    }
    // A non-empty save path marks the run as a save; for a load, only the path is cleared.
    if (!g_saveIniPath.empty()) {
        // A save ended: write what the device sent, all or nothing.
        const std::string text = g_linkTransfers.Export().Text();
        const QString path = QString::fromStdString(g_saveIniPath);
        g_saveIniPath.clear();
        // The text is read before Stop, and the path is cleared first, so a later tick cannot
        // write the file again.
        g_linkTransfers.Export().Stop();
        if (!text.empty()) {
            const std::vector<std::uint8_t> bytes = EncodeSceneFile(text);
            if (!SaveWholeFile(path, bytes))
                MessageBoxEx(this, LoadString(IDS_FILE_WRITE_FAILED).arg(path), Prompt(),
                             MB_OK | MB_ICONWARNING, g_langId);
        }
    } else {
        g_loadIniPath.clear();
    }
    EndTransfer();
}

void CDialogFile::EndTransfer() {
    // Every counter and the file count return to their idle values, so the next transfer starts
    // from zero.
    m_fileBlockCount = kMaxBlocks;
    m_progress.ShowWindow(SW_HIDE);
    g_sceneLoadProgress = 0;
    g_sceneSaveProgress = 0;
    m_shownSaveProgress = m_shownLoadProgress = 0;
    // Only a save's path is cleared here; EndTransfer leaves g_loadIniPath as it is.
    if (m_state == State::Saving)
        g_saveIniPath.clear();
    m_state = State::Idle;
    EnableActions(true);
    // EnableActions(true) has just enabled all seven buttons, so on firmware before 190911 the
    // three scene-era buttons are disabled again.
    if (g_firmwareDate.load() < kFirstFirmwareWithScenes)
        for (UINT id : {IDC_PM_DELETE_DEVICE, IDC_PM_LOAD_SCENE, IDC_PM_SAVE_SCENE})
            if (CWnd* w = GetDlgItem(id))
                w->EnableWindow(false);
}

int PresetManagerActionFontHeight() {
    // German at DPI bin 1 uses a fixed height of 14; every other case takes TextHeight().
    return (g_langId == kLangDe && DpiBin() == 1) ? 14 : TextHeight();
}

void CDialogFile::OnDrawItem(int idCtl, LPDRAWITEMSTRUCT dis) {
    const auto* action = std::find_if(std::begin(kActions), std::end(kActions),
                                      [idCtl](const ActionButton& a) { return a.id == UINT(idCtl); });
    if (action != std::end(kActions)) {
        // Pressed and disabled look alike.
        const bool down = IsPressed(*dis) || (dis->itemState & ODS_DISABLED);
        const QString text = LoadString(action->text);
        // The font is chosen from the text, the button's width and that height; the text colours
        // are the dim and light skin colours.
        const SkinButtonText label{
            text, FrameButtonFont(text, dis->rcItem.Width(), PresetManagerActionFontHeight()), kSkinTextDim,
            kSkinTextLight};
        DrawSkinButton(*dis, kPresetManagerButtonImages, down, DpiBin(), &label);
    }
    CSecondaryDialog::OnDrawItem(idCtl, dis);
}
