// Routing and mixer of the main dialog: the routing matrix, the input source and the high-level mix.
// The decisions are in mixer/routing_rules.h; here they are tied to the controls and redrawn.
#include "mainwindow/kora_consoledlg.h"

#include "framework/message_ids.h"
#include "link/device_commands.h"
#include "mixer/dialog_ch_input_vol.h"
#include "mixer/routing_rules.h"
#include "model/device_info.h"
#include "model/dsp_model.h"
#include "resources/templates/main_dialog_ids.h"

void CKora_ConsoleDlg::MapRoutingMessages() {
    MapMessage(WM_MIX_VOLUME, &CKora_ConsoleDlg::OnMixVolume);
    // One entry per reacting control; dots and labels of inputs without a column of their own, and the
    // labels of CH13..CH16, have none.
    for (int c = 0; c < kChannelCount; ++c) {
        for (int p = 0; p < kMixColumnCount; ++p) {
            const UINT dot = UINT(kRouteButtonId[c][p]);
            if (RouteDotCell(int(dot)))
                MapCommand(BN_CLICKED, dot, [this, c, p] { OnBnClickedRouteCell(c, p); });
            const UINT label = UINT(kRouteLabelId[c][p]);
            if (c <= 11 && p <= 13)
                MapCommand(STN_CLICKED, label, [this, label] { OnStnClickedRouteLabel(label); });
        }
    }
    MapCommand(CBN_SELCHANGE, IDC_INPUT_SOURCE, &CKora_ConsoleDlg::OnCbnSelchangeInputSource);
    MapCommand(BN_CLICKED, IDC_HI_MIX, &CKora_ConsoleDlg::OnBnClickedHiLevelMix);
    MapCommand(STN_CLICKED, IDC_HI_MIX_CAPTION, &CKora_ConsoleDlg::OnStnClickedHiLevelMix);
    MapCommand(BN_CLICKED, IDC_INPUT_VOLUME, &CKora_ConsoleDlg::OnBnClickedInputVolume);
}

LRESULT CKora_ConsoleDlg::OnMixVolume(WPARAM wParam, LPARAM) {
    g_hiMixAtten = static_cast<int>(wParam);
    return 0;
}

void CKora_ConsoleDlg::OnBnClickedRouteCell(int channel, int position) {
    ToggleRoute({channel, position});
    RepaintChangedParts(); // the cell and its bridged partner's
}

void CKora_ConsoleDlg::OnStnClickedRouteLabel(UINT id) {
    // In model class 4 CH1's labels name the inputs of every output and do not switch CH1.
    if (const auto cell = RouteLabelCell(int(id), g_modelClass))
        OnBnClickedRouteCell(cell->channel, cell->position);
}

void CKora_ConsoleDlg::OnCbnSelchangeInputSource() {
    // An index the class's list lacks (an empty selection is -1) is no source: nothing is stored or sent.
    const int source = SourceForComboIndex(g_modelClass, m_comboInputSource.GetCurSel());
    if (source == 0)
        return;
    g_inputSource = source;
    // The status tick brings the text, the combo and the routing cells into line with the new source.
    SendInputSource(true);
}

void CKora_ConsoleDlg::OnBnClickedHiLevelMix() {
    ToggleHiLevelMix();
    // Drawn at once in its new state, not only by the press and release around it.
    RepaintChangedParts();
}

void CKora_ConsoleDlg::OnStnClickedHiLevelMix() {
    ToggleHiLevelMix();
    RepaintChangedParts();
}

void CKora_ConsoleDlg::OnBnClickedInputVolume() {
    CDialogChInputVol dlg(g_channelName);
    m_pMixerDlg = &dlg;
    dlg.DoModal();
    m_pMixerDlg = nullptr;
}

void CKora_ConsoleDlg::RefreshMixerAfterImageB() {
    if (m_pMixerDlg)
        m_pMixerDlg->RefreshFromStore();
}

void CKora_ConsoleDlg::RefreshMixerForSource() {
    // Its labels keep their colours until they are asked again; the band is painted from the source.
    if (m_pMixerDlg)
        m_pMixerDlg->Invalidate();
}
