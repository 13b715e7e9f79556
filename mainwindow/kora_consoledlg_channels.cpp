// Channels of the main dialog: the output channel strips, channel linking and the master volume.
// The handlers are thin: model/channel_strip.h, channel_levels.h and channel_delays.h decide what a
// click, a slider or a committed text does to the store; here the window shows the result.
#include "mainwindow/kora_consoledlg.h"

#include <string>

#include "controls/master_volume_edit.h"
#include "framework/message_ids.h"
#include "framework/string_table.h"
#include "mainwindow/control_refresh.h"
#include "model/channel_delays.h"
#include "model/channel_strip.h"
#include "model/model_reset.h"
#include "model/value_rules.h"
#include "resources/strings/sync_string_ids.h"
#include "resources/templates/main_dialog_ids.h"

namespace {

template <class F> void ForEachChannel(uint16_t channels, F f) {
    for (int c = 0; c < kChannelCount; ++c) {
        if (channels & ChannelBit(c))
            f(c);
    }
}

// The index of id in a per-channel or per-band table, or -1.
template <std::size_t N> int IndexOf(const int (&ids)[N], UINT id) {
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<UINT>(ids[i]) == id)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

void CKora_ConsoleDlg::MapChannelMessages() {
    for (int c = 0; c < kChannelCount; ++c) {
        MapCommand(BN_CLICKED, kChannelButtonId[c], [this, c] { OnBnClickedSelectChannel(c); });
        MapCommand(BN_DOUBLECLICKED, kChannelButtonId[c], [this, c] { OnBnDoubleclickedChannel(c); });
        MapCommand(BN_CLICKED, kPhaseButtonId[c], [this, c] { OnBnClickedPhase(c); });
        MapCommand(BN_CLICKED, kMuteButtonId[c], [this, c] { OnBnClickedMute(c); });
        MapCommand(BN_CLICKED, kDelayUnitButtonId[c], [this] { OnBnClickedDelayUnit(); });
        MapCommand(EN_KILLFOCUS, kDelayEditId[c], [this, c] { OnEnKillfocusDelayEdit(c); });
        MapCommand(EN_KILLFOCUS, kChGainEditId[c], [this, c] { OnEnKillfocusChannelGain(c); });
    }
    MapCommand(EN_CHANGE, kDelayEditId[2], [] {});
    MapCommand(EN_KILLFOCUS, IDC_MASTER_VOLUME_EDIT, &CKora_ConsoleDlg::OnEnKillfocusMasterVolume);
    MapCommand(BN_CLICKED, IDC_MASTER_MUTE, &CKora_ConsoleDlg::OnBnClickedMasterMute);
    MapScroll(WM_VSCROLL, [this](UINT code, UINT pos, CWnd* bar) { OnVScroll(code, pos, bar); });
    MapMessage(WM_GAIN_COMMIT, &CKora_ConsoleDlg::OnGainCommit);
    MapMessage(WM_GAIN_STEP, &CKora_ConsoleDlg::OnGainStep);
    MapMessage(WM_DELAY_CHANGED, &CKora_ConsoleDlg::OnDelayChanged);
    MapMessage(WM_DELAY_RESULT, &CKora_ConsoleDlg::OnDelayResult);
    MapMessage(WM_CHANNEL_NAME_CHANGED, &CKora_ConsoleDlg::OnChannelNameChanged);
}

LRESULT CKora_ConsoleDlg::OnChannelNameChanged(WPARAM wParam, LPARAM) {
    if (wParam >= static_cast<WPARAM>(kChannelCount))
        return 0;
    RepaintChangedParts();
    return 0;
}

// --- showing the store ----------------------------------------------------------------------------

void CKora_ConsoleDlg::ShowChannelGainText(int channel, int editId) {
    std::string text;
    FormatChannelGainText(text, channel);
    SetDlgItemText(static_cast<UINT>(editId), QString::fromStdString(text));
}

void CKora_ConsoleDlg::ShowChannelLevels(uint16_t channels) {
    ForEachChannel(channels, [this](int c) {
        ShowChannelGainText(c, kChGainEditId[c]);
        if (auto* slider = GetDlgItemAs<CSliderCtrl>(kChGainSliderId[c]))
            slider->SetPos(g_chGain[c]);
        UpdateMuteButton(GetDlgItem(kMuteButtonId[c]), c);
    });
}

void CKora_ConsoleDlg::ShowChannelDelays(uint16_t channels) {
    ForEachChannel(channels, [this](int c) {
        std::string text;
        FormatDelayText(g_delayStep[c], text);
        SetDlgItemText(kDelayEditId[c], QString::fromStdString(text));
    });
}

void CKora_ConsoleDlg::ShowPhaseCaption(int channel) {
    SetDlgItemText(kPhaseButtonId[channel],
                   LoadString(IsPhaseInverted(channel) ? IDS_PHASE_180 : IDS_PHASE_0));
}

void CKora_ConsoleDlg::ShowMasterVolume() {
    std::string text;
    FormatMasterVolumeText(text);
    SetDlgItemText(IDC_MASTER_VOLUME_EDIT, QString::fromStdString(text));
    if (auto* slider = GetDlgItemAs<CSliderCtrl>(IDC_MASTER_VOLUME_SLIDER))
        slider->SetPos(g_masterAtten);
    ShowMasterMuteCaption(GetDlgItem(IDC_MASTER_MUTE));
}

void CKora_ConsoleDlg::ShowWholeStore() {
    ShowChannelDelays(0xFFFF);
    ShowChannelLevels(0xFFFF);
    for (int c = 0; c < kChannelCount; ++c)
        ShowPhaseCaption(c);
    ShowMasterVolume();
    // The current channel's own curve follows with the curve timer; the other channels change with
    // the whole store and are drawn from its tables at once.
    ShowOverlaysAsStored();
    RefreshChannelControls(); // and repaints the view and the owner-drawn buttons the change reached
}

void CKora_ConsoleDlg::ResetAll() {
    ::ResetAll();
    ShowWholeStore();
    // The reset set the shadows too, so the curve timer pushes nothing: the view is handed the setup
    // now, or its next pull would write the values from before the reset back into the store.
    RefreshEqCurve(false);
}

void CKora_ConsoleDlg::SyncSubwooferGain(int channel) {
    ShowChannelLevels(SpreadSubwooferLevel(channel));
}

// --- selection, name, phase and mute ---------------------------------------------------------------

void CKora_ConsoleDlg::OnBnClickedSelectChannel(int channel) {
    // The current channel's button is no exception: its page and view are shown anew.
    PullPendingDrag();
    if (!SelectChannel(channel))
        return;
    RefreshChannelControls(); // and repaints the channel buttons and the marker line
    RefreshEqCurve(true);
}

void CKora_ConsoleDlg::OnBnDoubleclickedChannel(int channel) {
    RenameChannel(channel);
}

void CKora_ConsoleDlg::OnBnClickedPhase(int channel) {
    ForEachChannel(TogglePhase(channel), [this](int c) { ShowPhaseCaption(c); });
}

void CKora_ConsoleDlg::OnBnClickedMute(int channel) {
    ShowChannelLevels(ToggleMute(channel));
}

// --- levels and master volume -------------------------------------------------------------------

void CKora_ConsoleDlg::OnEnKillfocusChannelGain(int channel) {
    SendMessage(WM_GAIN_COMMIT, static_cast<WPARAM>(channel), 0);
}

LRESULT CKora_ConsoleDlg::OnGainCommit(WPARAM wParam, LPARAM) {
    if (wParam >= static_cast<WPARAM>(kChannelCount))
        return 0;
    const int channel = static_cast<int>(wParam);
    if (CommitChannelLevelText(channel, GetDlgItemText(kChGainEditId[channel]).toStdString()))
        SendMessage(WM_GAIN_STEP, wParam, 0);
    else
        ShowChannelGainText(channel, kChGainEditId[channel]);
    return 0;
}

LRESULT CKora_ConsoleDlg::OnGainStep(WPARAM wParam, LPARAM) {
    if (wParam < static_cast<WPARAM>(kChannelCount))
        ShowChannelLevels(SettleChannelLevel(static_cast<int>(wParam)));
    return 0;
}

void CKora_ConsoleDlg::OnVScroll(UINT, UINT, CWnd* bar) {
    auto* slider = dynamic_cast<CSliderCtrl*>(bar);
    if (!slider || GetDlgItem(slider->GetDlgCtrlID()) != slider)
        return;
    const UINT id = slider->GetDlgCtrlID();
    if (const int c = IndexOf(kChGainSliderId, id); c >= 0) {
        ShowChannelLevels(SetChannelLevelFromSlider(c, slider->GetPos()));
        if (auto* edit = GetDlgItemAs<CEdit>(kChGainEditId[c])) {
            edit->SetSel(0, -1);
            edit->SetFocus();
        }
    } else if (id == IDC_MASTER_VOLUME_SLIDER) {
        SetMasterAtten(slider->GetPos());
        ShowMasterVolume();
        if (auto* edit = GetDlgItemAs<CEdit>(IDC_MASTER_VOLUME_EDIT)) {
            edit->SetSel(0, -1);
            edit->SetFocus();
        }
    } else if (const int b = IndexOf(kEqGainSliderId, id); b >= 0) {
        ApplyEqGainSlider(b, slider, kEqGainEditFirstId + b);
    }
}

void CKora_ConsoleDlg::ApplyEqGainSlider(int band, CSliderCtrl* slider, int editId) {
    ::ApplyEqGainSlider(band, slider->GetPos());
    std::string text;
    FormatEqGainText(text, band);
    if (auto* edit = GetDlgItemAs<CEdit>(static_cast<UINT>(editId))) {
        edit->SetWindowText(QString::fromStdString(text));
        edit->SetSel(0, -1);
        edit->SetFocus();
    }
}

void CKora_ConsoleDlg::OnEnKillfocusMasterVolume() {
    const QString text = GetDlgItemText(IDC_MASTER_VOLUME_EDIT);
    if (text.size() <= 3) {
        // "0dB" reads as 0: the text counts up to its first "d".
        const std::optional<int> value = CEditSystemVol::ParseText(text.left(text.indexOf(QLatin1Char('d'))));
        if (value && *value != g_masterAtten)
            SetMasterAtten(*value);
    }
    ShowMasterVolume(); // a refused text gives way to the stored value's
}

void CKora_ConsoleDlg::OnBnClickedMasterMute() {
    ToggleMasterMute();
    ShowMasterVolume();
}

// --- delays ---------------------------------------------------------------------------------------

void CKora_ConsoleDlg::OnBnClickedDelayUnit() {
    CycleDelayUnit();
    ShowChannelDelays(0xFFFF);
    RepaintChangedParts();
}

void CKora_ConsoleDlg::OnEnKillfocusDelayEdit(int channel) {
    std::string text = GetDlgItemText(kDelayEditId[channel]).toStdString();
    const uint16_t set = CommitDelayText(channel, text);
    ShowChannelDelays(set & ~ChannelBit(channel));
    SetDlgItemText(kDelayEditId[channel], QString::fromStdString(text));
}

LRESULT CKora_ConsoleDlg::OnDelayChanged(WPARAM, LPARAM) {
    // The edit that changed is the one with the focus; with none of them focused nothing follows.
    CWnd* focus = GetFocus();
    for (int c = 0; c < kChannelCount; ++c) {
        if (focus && GetDlgItem(kDelayEditId[c]) == focus) {
            ShowChannelDelays(ApplyDelayChange(c));
            break;
        }
    }
    return 0;
}

LRESULT CKora_ConsoleDlg::OnDelayResult(WPARAM wParam, LPARAM lParam) {
    if (wParam >= static_cast<WPARAM>(kChannelCount))
        return 0;
    const auto packed = static_cast<uint32_t>(lParam);
    const int channel = static_cast<int>(wParam);
    ShowChannelDelays(ApplyDelayResult(channel, static_cast<int>(packed & 0xFFFF)));
    m_nDelayCalcDistance[channel] = static_cast<int>(packed >> 16);
    return 0;
}
