// Launchers of the setting dialogs and the handlers of what they send: delay calculator, delay
// groups, subwoofer set, options, input source and filter setup (the EQ reset is the EQ page's).
#include "mainwindow/kora_consoledlg.h"

#include "dialogs/dialog_delay_cale.h"
#include "dialogs/dialog_delay_group.h"
#include "dialogs/dialog_filter_setup.h"
#include "dialogs/dialog_setup.h"
#include "dialogs/dialog_sub_setup.h"
#include "dialogs/input_audio_source.h"
#include "dialogs/input_source_items.h"
#include "framework/message_ids.h"
#include "link/device_commands.h"
#include "mainwindow/ui_state.h"
#include "model/channel_delays.h"
#include "model/device_info.h"
#include "resources/templates/main_dialog_ids.h"

void CKora_ConsoleDlg::MapDialogMessages() {
    MapCommand(BN_CLICKED, IDC_DELAY_CALC, &CKora_ConsoleDlg::OnBnClickedDelayCalc);
    MapCommand(BN_CLICKED, IDC_DELAY_GROUP, &CKora_ConsoleDlg::OnBnClickedDelayGroup);
    MapCommand(BN_CLICKED, IDC_SUB_SETUP, &CKora_ConsoleDlg::OnBnClickedSubSetup);
    MapCommand(BN_CLICKED, IDC_FILTER_SETUP, &CKora_ConsoleDlg::OnBnClickedFilterSetup);
    MapCommand(BN_CLICKED, IDC_SETUP, &CKora_ConsoleDlg::OnBnClickedSetup);
    MapCommand(BN_CLICKED, IDC_CMD_SOURCE, &CKora_ConsoleDlg::OnSelectInputSource);
    MapCommand(BN_CLICKED, ID_CMD_INPUT_SOURCE, &CKora_ConsoleDlg::OnSelectInputSource);
}

void CKora_ConsoleDlg::OnBnClickedDelayCalc() {
    CDialogDelayCale dlg(g_channelName);
    dlg.SetChangeGate([this] { return SetupChangeTaken(); });
    dlg.SetDistances(m_nDelayCalcDistance);
    dlg.DoModal();
}

void CKora_ConsoleDlg::OnBnClickedDelayGroup() {
    DialogDelayGroup dlg(g_channelName, g_curDelayGroup, g_delayGroup);
    dlg.SetChangeGate([this] { return SetupChangeTaken(); });
    if (dlg.DoModal() != IDOK)
        return;
    const CDelayGroupSet& groups = dlg.Groups();
    for (int g = 0; g < kDelayGroupCount; ++g)
        g_delayGroup[g] = groups.Mask(g);
    g_curDelayGroup = static_cast<std::uint16_t>(groups.Current());
    SendMessage(WM_CHANNEL_SETS_CHANGED, 1, 0);
}

void CKora_ConsoleDlg::OnBnClickedSubSetup() {
    DialogSubSetup dlg(g_channelName, g_subwooferMask);
    dlg.SetChangeGate([this] { return SetupChangeTaken(); });
    if (dlg.DoModal() == IDOK)
        SendMessage(WM_CHANNEL_SETS_CHANGED, 0, static_cast<LPARAM>(dlg.GetMask()));
}

void CKora_ConsoleDlg::OnBnClickedFilterSetup() {
    CDialogFilterSetup dlg;
    dlg.DoModal();
}

void CKora_ConsoleDlg::OnBnClickedSetup() {
    CDialogSetup dlg(g_hiMixAtten, static_cast<std::uint8_t>(g_setupLevel & 0xFF),
                     static_cast<std::uint32_t>(g_setupOptions.load()), g_languageIndex);
    dlg.DoModal();
    // Firmware update, factory reset and About open their windows only now, after the options
    // dialog's loop has ended.
    if (const std::optional<WPARAM> action = dlg.PendingAction())
        SendMessage(WM_SETUP_ACTION, *action, 0);
}

void CKora_ConsoleDlg::OnSelectInputSource() {
    CInputAudioSource dlg(InputSourceItemIndex(g_inputSource));
    if (dlg.DoModal() != IDOK)
        return;
    // No item chosen (a source the list has no item for): the source stays and is sent again.
    if (const int source = InputSourceOfItem(dlg.GetSelectedSource()); source != 0)
        g_inputSource = source;
    SendInputSource(true);
}
