/*
 * Turns the distance typed for each channel into delays and sends both to the main window. The
 * constructor ties each of the 16 edits to CommitDistance, which runs when the edit loses focus.
 * OnInitDialog fills the edits from the values SetDistances handed in, clamped to
 * g_delayStepCount, and hides the channels past DialogChannelCount. Delay Calc and Reset both pass
 * the gate in ChangeTaken first and then call SendResults, which clamps every edit value again,
 * computes the delays over the shown channels and sends one WM_DELAY_RESULT per channel, hidden
 * ones included.
 */
#include "dialogs/dialog_delay_cale.h"

#include "dialogs/channel_sets.h"
#include "framework/dpi.h"
#include "framework/message_ids.h"
#include "framework/string_table.h"
#include "model/device_info.h"
#include "model/value_rules.h"
#include "resources/layout/dialogs_layout.h"
#include "resources/layout/shared_sizes.h"
#include "resources/strings/settings_string_ids.h"
#include "resources/templates/delay_calc_ids.h"

CDialogDelayCale::CDialogDelayCale(const std::string (&channelNames)[kChannelCount], CWnd* parent)
    : CSetupChangeDialog(IDD_DELAY_CALC, parent) {
    for (int c = 0; c < kChannelCount; ++c) {
        m_strChannelName[c] = QString::fromStdString(channelNames[c]);
        BindControl(kDelayCalcEditId[c], m_editDistance[c]);
        MapCommand(EN_KILLFOCUS, kDelayCalcEditId[c], [this, c] { CommitDistance(c); });
    }
    MapCommand(BN_CLICKED, IDC_DELAY_CALC_RUN, &CDialogDelayCale::OnBnClickedDelayCalc);
    MapCommand(BN_CLICKED, IDC_DELAY_CALC_RESET, &CDialogDelayCale::OnBnClickedReset);
    MapCommand(BN_CLICKED, IDC_DELAY_CALC_UNIT_SWITCH, [] {}); // never shown
    SetTextButton(IDC_DELAY_CALC_RUN, TextButtonFamily::A, IDS_DELAY_CALC_BUTTON);
    SetTextButton(IDC_DELAY_CALC_RESET, TextButtonFamily::A, IDS_DELAY_RESET);
}

void CDialogDelayCale::SetDistances(const int (&distances)[kChannelCount]) {
    std::copy(std::begin(distances), std::end(distances), std::begin(m_nDistance));
}

bool CDialogDelayCale::OnInitDialog() {
    CSecondaryDialog::OnInitDialog();
    const int bin = DpiBin();
    m_fontUnit.CreateFont(kTitleFontHeights[bin], 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "黑体");
    if (CWnd* unit = GetDlgItem(IDC_DELAY_CALC_UNIT)) {
        // 0 shows milliseconds, 1 centimetres, and any other value inches.
        const UINT text = g_delayUnit == 0 ? IDS_UNIT_MS : g_delayUnit == 1 ? IDS_UNIT_CM : IDS_UNIT_INCH;
        unit->SetWindowText(LoadString(text));
        unit->SetFont(&m_fontUnit);
    }
    GrowLabelsToText(*this, {IDC_DELAY_CALC_UNIT});
    // The labels' height, which the title shares here.
    m_fontText.CreateFont(bin == 1 ? 14 : TextHeight(), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "黑体");
    for (int c = 0; c < kChannelCount; ++c) {
        if (CWnd* label = GetDlgItem(kDelayCalcLabelId[c])) {
            label->SetWindowText(m_strChannelName[c]);
            label->SetFont(&m_fontText);
        }
    }
    if (CWnd* title = GetDlgItem(IDC_DELAY_CALC_TITLE))
        title->SetFont(&m_fontText);

    // Distances kept from a device with more steps are brought into this device's range.
    const int shown = DialogChannelCount(g_modelClass);
    for (int c = 0; c < kChannelCount; ++c) {
        // The values come from m_nDistance, not from the edits, so every opening starts from the
        // last results handed in; a channel hidden here keeps its value.
        m_editDistance[c].SetValue(ClampDistance(m_nDistance[c], g_delayStepCount));
        const int cmd = c < shown ? SW_SHOW : SW_HIDE;
        m_editDistance[c].ShowWindow(cmd);
        if (CWnd* label = GetDlgItem(kDelayCalcLabelId[c]))
            label->ShowWindow(cmd);
    }
    return true;
}

COLORREF CDialogDelayCale::TextColorFor(UINT id) const {
    return id == IDC_DELAY_CALC_UNIT ? kSkinTextLight : CSecondaryDialog::TextColorFor(id);
}

void CDialogDelayCale::CommitDistance(int channel) {
    CEditDelayCale& edit = m_editDistance[channel];
    std::string text = edit.GetWindowText().toStdString();
    // ParseDelayText writes into the edit's value when it succeeds. On failure the text is rebuilt
    // from the value the edit already holds, so the edit never keeps text that was not taken.
    if (!ParseDelayText(edit.GetValuePointer(), text))
        FormatDelayText(edit.GetValue(), text);
    edit.SetWindowText(QString::fromStdString(text));
}

void CDialogDelayCale::OnBnClickedDelayCalc() {
    if (ChangeTaken())
        SendResults();
}

void CDialogDelayCale::SendResults() {
    ChannelSteps distances{};
    for (int c = 0; c < kChannelCount; ++c)
        distances[static_cast<std::size_t>(c)] =
            ClampDistance(m_editDistance[c].GetValue(), g_delayStepCount);
    const ChannelSteps delays = DelaysFromDistances(distances, DialogChannelCount(g_modelClass));
    CWnd* main = AfxGetMainWnd();
    // Without a main window nothing is sent, although the delays have already been computed.
    if (!main)
        return;
    for (int c = 0; c < kChannelCount; ++c) {
        const auto i = static_cast<std::size_t>(c);
        // wParam is the channel index 0..15. Each field of lParam keeps only its low 16 bits; for
        // example, distance 300 and delay 40 give (300 << 16) | 40.
        main->SendMessage(WM_DELAY_RESULT, static_cast<WPARAM>(c), PackDelayResult(distances[i], delays[i]));
    }
}

void CDialogDelayCale::OnBnClickedReset() {
    // Refused, the distances stay: they are the ones the delays in the store came from.
    if (!ChangeTaken())
        return;
    for (int c = 0; c < kChannelCount; ++c) {
        m_nDistance[c] = 0;
        m_editDistance[c].SetValue(0);
    }
    // With every distance at 0 the farthest channel is also at 0, so every delay comes out 0.
    SendResults();
}
