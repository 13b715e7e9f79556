// Files and presets of the main dialog: the PC parameter file, the C-source export, the preset manager
// and the device preset dialogs' launchers. The file formats are model code (model/param_text_file.h,
// model/c_source_export.h); every file is written whole or not at all (framework/save_file.h).
#include <cstring>

#include <QDir>
#include <QFileInfo>

#include "dialogs/preset_manager.h"
#include "dialogs/preset_slot_dialogs.h"
#include "framework/ansi_codepage.h"
#include "framework/file_dialog.h"
#include "framework/message_box.h"
#include "framework/save_file.h"
#include "framework/string_table.h"
#include "mainwindow/kora_consoledlg.h"
#include "model/c_source_export.h"
#include "model/device_info.h"
#include "model/file_read.h"
#include "model/param_images.h"
#include "model/param_text_file.h"
#include "resources/strings/dialogs_string_ids.h"
#include "resources/strings/sync_string_ids.h"
#include "resources/templates/main_dialog_ids.h"

void CKora_ConsoleDlg::MapFileMessages() {
    MapCommand(BN_CLICKED, IDC_CMD_SAVE_PC, &CKora_ConsoleDlg::OnSaveParamsToPc);
    MapCommand(BN_CLICKED, IDC_CMD_LOAD_PC, &CKora_ConsoleDlg::OnLoadParamsFromPc);
    MapCommand(BN_CLICKED, IDC_EXPORT_MCU, &CKora_ConsoleDlg::OnExportMcuParams);
    MapCommand(BN_CLICKED, IDC_PRESET_MANAGER, &CKora_ConsoleDlg::OnBnClickedPresetManager);
}

void CKora_ConsoleDlg::ShowFileMessage(UINT stringId, UINT type) {
    MessageBoxEx(this, LoadString(stringId), QString::fromStdString(g_appTitle), type, g_langId);
}

void CKora_ConsoleDlg::OnBnClickedPresetManager() {
    CDialogFile dlg;
    dlg.DoModal();
}

void CKora_ConsoleDlg::OnSavePresetToDevice() {
    CSaveModeToDsp dlg(g_curPreset.load(), g_presetName);
    if (dlg.DoModal() != IDOK)
        return;
    QString name;
    dlg.GetPresetName(name);
    SavePresetToDevice(dlg.GetSelectedSlot(), name);
}

void CKora_ConsoleDlg::OnLoadPresetFromDevice() {
    CImportModeDsp dlg(g_curPreset.load(), g_presetName);
    if (dlg.DoModal() != IDOK)
        return;
    LoadPresetFromDevice(dlg.GetSelectedSlot());
}

void CKora_ConsoleDlg::OnDeleteDevicePresets() {
    CDialogDelectModeDsp dlg;
    dlg.DoModal();
}

void CKora_ConsoleDlg::OnSaveParamsToPc() {
    CFileDialog dlg(false, "txt", LoadString(IDS_PC_FILE_DEFAULT), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    LoadString(IDS_PC_FILE_FILTER), this);
    dlg.SetTitle(LoadString(IDS_SAVE_TITLE));
    if (dlg.DoModal() != IDOK)
        return;
    const std::vector<std::uint8_t> bytes = BuildParamTextFile(CaptureParamFileSetup(GetOverlayMask()));
    if (!SaveWholeFile(dlg.GetPathName(), bytes)) {
        MessageBoxEx(this, LoadString(IDS_FILE_WRITE_FAILED).arg(QDir::toNativeSeparators(dlg.GetPathName())),
                     QString::fromStdString(g_appTitle), MB_OK | MB_ICONWARNING, g_langId);
        return;
    }
    ShowFileMessage(IDS_PRESET_SAVED);
}

void CKora_ConsoleDlg::OnLoadParamsFromPc() {
    // Out of step (a read gave up) neither the device nor its next read would take the file. Asked again
    // once it is chosen: a read may give up while the dialog is open.
    if (FileRefusedOutOfStep())
        return;
    CFileDialog dlg(true, "txt", QString(), 0, "(*.txt)|*.txt|(*.*)|*.*||", this);
    if (dlg.DoModal() != IDOK || FileRefusedOutOfStep())
        return;
    // The whole file is read and checked before anything of it is applied.
    std::vector<std::uint8_t> bytes;
    const bool read =
        dlg.GetFileExt() == "txt" &&
        ReadRegularFile(dlg.GetPathName().toStdString(), kParamFileMaxBytes, &bytes) == FileRead::Ok;
    const ParamFileParse parse =
        read ? ParseParamTextFile(bytes, CaptureParamFileSetup(GetOverlayMask())) : ParamFileParse{};
    if (!parse.ok) {
        ShowFileMessage(IDS_FILE_MISMATCH);
        return;
    }
    {
        // While a read's answer is still due the file is taken over it: no edit to refuse.
        const CSetupLoad load(*this);
        const ParamFileApplied applied = ApplyParamFile(parse, g_firmwareDate);
        if (applied.overlaySet)
            SetOverlayMask(applied.overlayMask);
        // The user's last change wins: a recall still on its way ends, and the file goes to the device.
        WholeStoreReplaced();
        // Delays, levels, phases, mutes, master, the shown channel's bands and filters; its repaint of
        // what changed also covers the routing cells, links, bridges, overlays and delay units the file
        // set.
        ShowWholeStore();
        for (CComboBox& combo : m_comboLinkPair)
            combo.SetCurSel(0);
        m_comboLink4.SetCurSel(0);
    }
    if (parse.repaired)
        ShowFileMessage(IDS_FILE_REPAIRED);
}

bool CKora_ConsoleDlg::CheckMuteBeforeSave() {
    const QString caption = QString::fromStdString(g_appTitle);
    if (g_masterAtten == kMasterAttenOff) {
        MessageBoxEx(this, LoadString(IDS_MASTER_SILENT), caption, MB_OK | MB_ICONWARNING, g_langId);
        return false;
    }
    for (int c = 0; c < 6; ++c) {
        if (g_chGain[c] == kChGainOff && MessageBoxEx(this, LoadString(IDS_CHANNEL_SILENT + c), caption,
                                                      MB_YESNO | MB_ICONWARNING, g_langId) == IDNO)
            return false;
    }
    return true;
}

bool CKora_ConsoleDlg::MayReplace(const QString& path) {
    if (!QFileInfo::exists(path))
        return true;
    return MessageBoxEx(this, LoadString(IDS_FILE_REPLACE).arg(QDir::toNativeSeparators(path)),
                        QString::fromStdString(g_appTitle), MB_YESNO | MB_ICONQUESTION, g_langId) == IDYES;
}

bool CKora_ConsoleDlg::WriteExportFile(const QString& path, const std::string& bytes) {
    if (SaveWholeFile(path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())))
        return true;
    MessageBoxEx(this, LoadString(IDS_FILE_WRITE_FAILED).arg(QDir::toNativeSeparators(path)),
                 QString::fromStdString(g_appTitle), MB_OK | MB_ICONWARNING, g_langId);
    return false;
}

void CKora_ConsoleDlg::OnExportMcuParams() {
    if (!CheckMuteBeforeSave())
        return;
    CFileDialog dlg(false, "txt", "UserEq", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "文本文件(*.c)|*.c|所有文件(*.*)|*.*||", this);
    dlg.SetTitle("导出");
    if (dlg.DoModal() != IDOK)
        return;
    const QString path = dlg.GetPathName();
    // Local images: the export changes nothing the upload compares.
    std::uint8_t imageA[kImageACapacity] = {}, imageB[kImageBCapacity] = {}, imageC[kImageCSize] = {};
    SerializeImageA(imageA);
    SerializeImageB(GetOverlayMask(), imageB);
    SerializeImageC(imageC);
    const struct {
        QString path;
        const char* macro;
        const char* array;
        const std::uint8_t* bytes;
        int length;
    } arrays[] = {
        {path, "EQ_USER_PARA_NUM", "EqUser", imageA, GetImageASize()},
        {path + "2", "SAVE_PARA_2_END", "EqUser2", imageB, GetImageBSize()},
        {path + "3", "SAVE_PARA_3_END", "EqUser3", imageC, kImageCSize},
    };
    // The file dialog asked about the chosen file; the other two are asked about before anything is
    // written.
    for (int i = 1; i < 3; ++i)
        if (!MayReplace(arrays[i].path))
            return;
    for (const auto& a : arrays)
        if (!WriteExportFile(a.path, CSourceArrayText(a.macro, a.array, a.bytes, a.length)))
            return;

    CSaveModeToDsp save(g_curPreset.load(), g_presetName);
    if (save.DoModal() != IDOK)
        return;
    // A copy of the chosen slot's name: the device's current slot and names stay as they are.
    QString name;
    save.GetPresetName(name);
    char slotName[kNameBytes] = {};
    const std::string ansi = ToAnsi(name, kNameBytes);
    std::memcpy(slotName, ansi.data(), std::min<std::size_t>(ansi.size(), kNameBytes));
    const std::string text = PresetNameInitializer(slotName);
    const QString namePath =
        QDir(QFileInfo(path).absolutePath()).filePath(QString("Name%1.c").arg(g_exportCounter));
    ++g_exportCounter;
    if (!MayReplace(namePath))
        return;
    std::string utf16;
    for (char ch : text) {
        utf16.push_back(ch);
        utf16.push_back('\0');
    }
    WriteExportFile(namePath, utf16);
}
