// Channel view refresh: the band and crossover controls of the current channel, routing labels, the
// source combo, the parametric edits, renaming a channel and the source a routing label stands for.
#include "mainwindow/kora_consoledlg.h"

#include <cstring>

#include "framework/ansi_codepage.h"
#include "framework/message_ids.h"
#include "framework/string_table.h"
#include "link/device_commands.h"
#include "link/sync/sync_state.h"
#include "mainwindow/control_refresh.h"
#include "mainwindow/ui_state.h"
#include "mainwindow/view_refresh_rules.h"
#include "model/device_info.h"
#include "model/value_rules.h"
#include "resources/strings/painting_string_ids.h"
#include "resources/templates/main_dialog_ids.h"

// Writes the current channel's band values and cut filters into the controls; the channel is read
// once, so all controls show the same one.
void CKora_ConsoleDlg::RefreshChannelControls() {
    const int c = g_curChannel;
    std::string text;
    for (int b = 0; b < kBandCount; ++b) {
        const QString freq = QString::number(g_eqFreq[c][b]);
        // Fills the reused string in place for band b before it is set as the gain edit's text.
        FormatEqGainText(text, b);
        m_editEqGain[b].SetWindowText(QString::fromStdString(text));
        const QString q = QString::fromStdString(FormatEqQText(g_eqQ[c][b]));
        m_sliderEqGain[b].SetPos(g_eqGain[c][b]);
        m_editEqQ[b].SetWindowText(q);
        m_editEqFreq[b].SetWindowText(freq);
    }
    m_editHighCutFreq.SetWindowText(QString::number(g_highCutFreq[c]));
    m_comboHighCutType.SetCurSel(g_highCutType[c]);
    m_comboHighCutSlope.SetCurSel(g_highCutSlope[c]);
    m_editLowCutFreq.SetWindowText(QString::number(g_lowCutFreq[c]));
    m_comboLowCutType.SetCurSel(g_lowCutType[c]);
    m_comboLowCutSlope.SetCurSel(g_lowCutSlope[c]);
    RepaintChangedParts(); // the bypass buttons, the marker line and the channel buttons
}

void CKora_ConsoleDlg::SetRoutingLabels(int row, int mode) {
    // A row outside the channels is ignored; each label of the mode gets its text and an
    // invalidation so its rectangle is painted again.
    if (row < 0 || row >= kChannelCount)
        return;
    for (const RoutingLabelText& label : RoutingLabelTexts(mode)) {
        const UINT id = static_cast<UINT>(kRouteLabelId[row][label.column]);
        SetDlgItemText(id, LoadString(label.stringId));
        InvalidateControlRect(this, id);
    }
}

void CKora_ConsoleDlg::UpdateSourceCombo() {
    const int cls = g_modelClass;
    const int source = g_inputSource;
    // The combo index comes from the model class as well as the source, since each class has its
    // own list.
    m_comboInputSource.SetCurSel(SourceComboIndex(cls, source));
    const bool hidden = HiMixHidden(cls, source);
    for (UINT id : {UINT(IDC_HI_MIX), UINT(IDC_HI_MIX_CAPTION)})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(hidden ? SW_HIDE : SW_SHOW);
    RepaintChangedParts(); // the mix button's look follows the source
}

// Only the frequency and Q edits follow the parametric flag; the gain edits stay as they are, and
// the response view's edit mode is 1 or 0 with it.
void CKora_ConsoleDlg::EnableParametricEdits() {
    const bool on = m_bParametricEq != 0;
    for (int b = 0; b < kBandCount; ++b) {
        m_editEqFreq[b].EnableWindow(on);
        m_editEqQ[b].EnableWindow(on);
    }
    m_spectrum.SetEditMode(on ? 1 : 0);
}

void CKora_ConsoleDlg::RenameChannel(int channel) {
    if (channel < 0 || channel >= kChannelCount)
        return;
    // Set before the prompt, so it keeps this channel even when the prompt is cancelled.
    g_renameChannel = channel;
    QString name;
    if (!PromptChannelName(channel, g_channelNameA[channel], name))
        return;
    // At most 20 bytes of the code page, never ending inside a character; the 21st byte stays 0.
    char* slot = g_channelNameA[channel];
    // Clearing first means a shorter new name leaves no bytes of the old one behind.
    std::memset(slot, 0, kNameBytes);
    const std::string bytes = ToAnsi(name, kNameBytes);
    std::memcpy(slot, bytes.data(), bytes.size());
    slot[kNameBytes] = 0;
    QString display = FromAnsi(slot, kNameBytes);
    // An empty name shows the channel's default string, while the stored bytes stay empty.
    if (display.isEmpty())
        display = LoadString(kChannelNameStringIds[channel]);
    g_channelName[channel] = display.toStdString();
    // The device gets the name first, then this window is told of the channel in wParam.
    SendChannelName(g_renameChannel);
    SendMessage(WM_CHANNEL_NAME_CHANGED, static_cast<WPARAM>(channel), 0);
}

void CKora_ConsoleDlg::RequestPresetNameQuery() {
    // Only raises the flag; the query itself is made by whatever later reads it.
    g_presetNameAskPending = 1;
}

// Answers for the current label mode; OnCtlColor compares the result with the input source to
// brighten that source's labels.
int CKora_ConsoleDlg::GetInputSourceOfControl(int id) const {
    return InputSourceOfLabel(id, g_inputLabelMode);
}
