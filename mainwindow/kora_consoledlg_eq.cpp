// EQ page of the main dialog: the band edits' focus and commit, the band bypass buttons, "BypassEQ" /
// "RestoreEQ", "GEQ"/"PEQ", the EQ resets and the hidden reset-all button. The decisions are in
// model/ (value_rules.h, propagation.h, eq_bypass.h, model_reset.h); here the window shows the result.
#include <string>

#include "dialogs/dialog_reset_eq.h"
#include "framework/message_box.h"
#include "framework/string_table.h"
#include "mainwindow/kora_consoledlg.h"
#include "model/device_info.h"
#include "model/eq_bypass.h"
#include "model/model_reset.h"
#include "model/propagation.h"
#include "model/value_rules.h"
#include "resources/strings/eq_page_string_ids.h"
#include "resources/templates/main_dialog_ids.h"

void CKora_ConsoleDlg::MapEqMessages() {
    for (int b = 0; b < kBandCount; ++b) {
        const UINT freq = static_cast<UINT>(kEqFreqEditId[b]);
        const UINT q = static_cast<UINT>(kEqQEditId[b]);
        const UINT gain = static_cast<UINT>(kEqGainEditFirstId + b);
        for (UINT id : {freq, q, gain})
            MapCommand(EN_SETFOCUS, id, [this, b] { OnEnSetfocusBandEdit(b); });
        MapCommand(EN_KILLFOCUS, freq, [this, b] { OnEnKillfocusBandFreq(b); });
        MapCommand(EN_KILLFOCUS, q, [this, b] { OnEnKillfocusBandQ(b); });
        MapCommand(EN_KILLFOCUS, gain, [this, b] { OnEnKillfocusBandGain(b); });
        MapCommand(BN_CLICKED, static_cast<UINT>(kBandBypassFirstId + b),
                   [this, b] { OnBnClickedBandBypass(b); });
    }
    MapCommand(BN_CLICKED, IDC_RESET_GAIN, &CKora_ConsoleDlg::OnBnClickedResetGain);
    MapCommand(BN_CLICKED, IDC_EQ_MODE, &CKora_ConsoleDlg::OnBnClickedParamEq);
    MapCommand(BN_CLICKED, IDC_RESET_EQ, &CKora_ConsoleDlg::OnBnClickedResetEq);
    MapCommand(BN_CLICKED, IDC_RESET_ALL, &CKora_ConsoleDlg::OnBnClickedResetAll);
}

// --- the response view's part -------------------------------------------------------------------

void CKora_ConsoleDlg::SelectViewBand(int band) {
    m_spectrum.SelectBand(band); // drops a selected crossover marker and redraws
}

void CKora_ConsoleDlg::SelectViewCrossover(int handle, bool repaint) {
    m_spectrum.SelectCrossover(handle, repaint);
}

void CKora_ConsoleDlg::ShowViewCrossover(int handle) {
    const int c = g_curChannel;
    // The low cut is the view's high-pass, the high cut its low-pass.
    m_spectrum.SetChannelCrossovers(g_lowCutFreq, g_highCutFreq, g_lowCutSlope, g_highCutSlope, g_lowCutType,
                                    g_highCutType);
    m_spectrum.SelectCrossover(handle, false);
    m_spectrum.SetCrossover(g_lowCutFreq[c], g_highCutFreq[c], g_lowCutSlope[c], g_highCutSlope[c],
                            g_lowCutType[c], g_highCutType[c], true);
}

void CKora_ConsoleDlg::HandEqToView() {
    RefreshEqCurve(true);
}

// --- band edits -------------------------------------------------------------------------------------

void CKora_ConsoleDlg::OnEnSetfocusBandEdit(int band) {
    SelectViewBand(band);
}

void CKora_ConsoleDlg::OnEnKillfocusBandFreq(int band) {
    const UINT id = static_cast<UINT>(kEqFreqEditId[band]);
    // An accepted frequency keeps its text as typed; a refused or unchanged one shows the stored value.
    if (ApplyFrequencyEdit(GetDlgItemText(id).toStdString(), band, 0) == 0)
        SetDlgItemText(id, QString::number(g_eqFreq[g_curChannel][band]));
}

void CKora_ConsoleDlg::OnEnKillfocusBandQ(int band) {
    const UINT id = static_cast<UINT>(kEqQEditId[band]);
    // Only a text the user edited is a new Q: the shown one is the store's, whatever it holds.
    if (m_editEqQ[band].GetModify() && ApplyEqQEdit(band, GetDlgItemText(id).toStdString()))
        CopyEqQToLinked(band);
    SetDlgItemText(id, QString::fromStdString(FormatEqQText(g_eqQ[g_curChannel][band])));
}

void CKora_ConsoleDlg::OnEnKillfocusBandGain(int band) {
    const UINT id = static_cast<UINT>(kEqGainEditFirstId + band);
    if (ApplyEqGainEdit(band, GetDlgItemText(id).toStdString(), m_editEqGain[band].GetModify()) == 1) {
        m_sliderEqGain[band].SetPos(g_eqGain[g_curChannel][band]);
        CopyEqGainToLinked(band);
    }
    std::string text;
    FormatEqGainText(text, band);
    SetDlgItemText(id, QString::fromStdString(text));
}

// --- bypass and the EQ page commands ------------------------------------------------------------

void CKora_ConsoleDlg::OnBnClickedBandBypass(int band) {
    ::ToggleBandBypass(band);
    std::string text;
    FormatEqGainText(text, band);
    SetDlgItemText(static_cast<UINT>(kEqGainEditFirstId + band), QString::fromStdString(text));
    m_sliderEqGain[band].SetPos(g_eqGain[g_curChannel][band]);
    // The button's look and the "BypassEQ"/"RestoreEQ" label follow the gains.
    RepaintChangedParts();
    SelectViewBand(band);
}

void CKora_ConsoleDlg::OnBnClickedResetGain() {
    ToggleAllBandsBypass();
    RefreshChannelControls();
}

void CKora_ConsoleDlg::OnBnClickedParamEq() {
    m_bParametricEq = m_bParametricEq ? 0 : 1;
    EnableParametricEdits();
    RepaintChangedParts();
}

bool CKora_ConsoleDlg::ResetChannelEq() {
    const bool changed = ::ResetChannelEq();
    if (changed)
        RefreshChannelControls();
    return changed;
}

bool CKora_ConsoleDlg::ResetAllChannelsEq() {
    const bool changed = ::ResetAllChannelsEq();
    // The other channels' bands went back too, whether or not the current one's did.
    ShowOverlaysAsStored();
    if (changed)
        RefreshChannelControls(); // and repaints the view
    else
        RepaintChangedParts();
    return changed;
}

void CKora_ConsoleDlg::OnBnClickedResetEq() {
    DialogResetEQ dlg;
    if (dlg.DoModal() != IDOK)
        return;
    if (dlg.GetResetAll())
        ResetAllChannelsEq();
    else
        ResetChannelEq();
}

void CKora_ConsoleDlg::OnBnClickedResetAll() {
    if (MessageBoxEx(this, LoadString(IDS_RESET_ALL_QUESTION), QString::fromStdString(g_appTitle),
                     MB_YESNO | MB_ICONWARNING, g_langId) != IDYES)
        return;
    ResetAll();
    HandEqToView();
}
