// Crossover of the current channel on the main dialog: the type and slope combos, the cut-off edits'
// commit and focus, and WM_FILTER_SETUP from the filter setup dialog. model/crossover_choice.h
// decides what a choice does to the store; the frequencies go through ApplyFrequencyEdit.
#include "framework/message_ids.h"
#include "mainwindow/kora_consoledlg.h"
#include "model/crossover_choice.h"
#include "model/value_rules.h"
#include "resources/templates/main_dialog_ids.h"

namespace {
constexpr int kLowCutKind = 1; // ApplyFrequencyEdit's kinds
constexpr int kHighCutKind = 2;
} // namespace

void CKora_ConsoleDlg::MapCrossoverMessages() {
    MapCommand(CBN_SELCHANGE, kComboId[5], &CKora_ConsoleDlg::OnCbnSelchangeLowCutType);
    MapCommand(CBN_SELCHANGE, kComboId[6], &CKora_ConsoleDlg::OnCbnSelchangeLowCutSlope);
    MapCommand(CBN_SELCHANGE, kComboId[7], &CKora_ConsoleDlg::OnCbnSelchangeHighCutType);
    MapCommand(CBN_SELCHANGE, kComboId[8], &CKora_ConsoleDlg::OnCbnSelchangeHighCutSlope);
    MapCommand(EN_KILLFOCUS, IDC_LOW_CUT_FREQ, &CKora_ConsoleDlg::OnEnKillfocusLowCutFreq);
    MapCommand(EN_KILLFOCUS, IDC_HIGH_CUT_FREQ, &CKora_ConsoleDlg::OnEnKillfocusHighCutFreq);
    MapCommand(EN_SETFOCUS, IDC_LOW_CUT_FREQ, [this] { OnEnSetfocusCrossoverFreq(0); });
    MapCommand(EN_SETFOCUS, IDC_HIGH_CUT_FREQ, [this] { OnEnSetfocusCrossoverFreq(1); });
    MapMessage(WM_FILTER_SETUP, &CKora_ConsoleDlg::OnFilterSetup);
}

void CKora_ConsoleDlg::ApplyCrossoverChoice(int kind, int index) {
    // A combo without a selection (-1) or a value outside the lists stores and shows nothing.
    if (!SetCrossoverChoice(kind, index))
        return;
    ShowViewCrossover(IsLowCutChoice(kind) ? 0 : 1);
}

void CKora_ConsoleDlg::OnCbnSelchangeLowCutType() {
    ApplyCrossoverChoice(static_cast<int>(CrossoverChoice::LowCutType), m_comboLowCutType.GetCurSel());
}

void CKora_ConsoleDlg::OnCbnSelchangeLowCutSlope() {
    ApplyCrossoverChoice(static_cast<int>(CrossoverChoice::LowCutSlope), m_comboLowCutSlope.GetCurSel());
}

void CKora_ConsoleDlg::OnCbnSelchangeHighCutType() {
    ApplyCrossoverChoice(static_cast<int>(CrossoverChoice::HighCutType), m_comboHighCutType.GetCurSel());
}

void CKora_ConsoleDlg::OnCbnSelchangeHighCutSlope() {
    ApplyCrossoverChoice(static_cast<int>(CrossoverChoice::HighCutSlope), m_comboHighCutSlope.GetCurSel());
}

LRESULT CKora_ConsoleDlg::OnFilterSetup(WPARAM wParam, LPARAM lParam) {
    // The main window's combos keep their selection; only the store and the view follow.
    if (wParam <= 3 && lParam >= -1 && lParam <= kFilterSlopeCount)
        ApplyCrossoverChoice(static_cast<int>(wParam), static_cast<int>(lParam));
    return 0;
}

void CKora_ConsoleDlg::CommitCutFreq(int kind, UINT editId, const int* stored) {
    QString text = GetDlgItemText(editId);
    if (text.isNull())
        text = QStringLiteral("0");
    // An accepted frequency keeps its text as typed; the view follows through the curve timer.
    if (ApplyFrequencyEdit(text.toStdString(), 0, kind) == 0)
        SetDlgItemText(editId, QString::number(stored[g_curChannel]));
}

void CKora_ConsoleDlg::OnEnKillfocusLowCutFreq() {
    CommitCutFreq(kLowCutKind, IDC_LOW_CUT_FREQ, g_lowCutFreq);
}

void CKora_ConsoleDlg::OnEnKillfocusHighCutFreq() {
    CommitCutFreq(kHighCutKind, IDC_HIGH_CUT_FREQ, g_highCutFreq);
}

void CKora_ConsoleDlg::OnEnSetfocusCrossoverFreq(int handle) {
    SelectViewCrossover(handle, true);
}
