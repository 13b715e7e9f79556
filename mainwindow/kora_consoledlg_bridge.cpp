// Bridged pairs and link groups on the main dialog: the bridge buttons and hidden pair combos, the
// four-channel link combo and the link buttons, with their questions. model/propagation.h decides
// what a toggle does to the store; here the window asks and shows the result.
#include "framework/message_box.h"
#include "framework/string_table.h"
#include "mainwindow/kora_consoledlg.h"
#include "model/channel_levels.h"
#include "model/device_info.h"
#include "model/propagation.h"
#include "resources/strings/eq_page_string_ids.h"
#include "resources/templates/main_dialog_ids.h"

namespace {

// A question's text with its two %s filled by channel names, in order.
QString FillNames(UINT stringId, int first, int second) {
    QString text = LoadString(stringId);
    for (int channel : {first, second}) {
        const qsizetype at = text.indexOf(QLatin1String("%s"));
        if (at < 0)
            break;
        text.replace(at, 2, QString::fromStdString(g_channelName[channel]));
    }
    return text;
}

bool AskYesNo(CWnd* owner, const QString& text) {
    return MessageBoxEx(owner, text, QString::fromStdString(g_appTitle), MB_YESNO | MB_ICONWARNING,
                        g_langId) == IDYES;
}

} // namespace

void CKora_ConsoleDlg::MapBridgeMessages() {
    for (int p = 0; p < kPairCount; ++p)
        MapCommand(BN_CLICKED, static_cast<UINT>(kBridgeButtonId[p]), [this, p] { OnBnClickedBridge(p); });
    // The hidden pair combos toggle their pair whatever they show (kComboId: CH1+2, CH3+4, CH5+6, link4,
    // CH7+8).
    const int pairCombo[4] = {kComboId[0], kComboId[1], kComboId[2], kComboId[4]};
    for (int p = 0; p < 4; ++p)
        MapCommand(CBN_SELCHANGE, static_cast<UINT>(pairCombo[p]), [this, p] { ToggleBridge(p); });
    MapCommand(CBN_SELCHANGE, static_cast<UINT>(kComboId[3]), &CKora_ConsoleDlg::OnCbnSelchangeLink4);
    for (int c = 0; c < kChannelCount; ++c)
        MapCommand(BN_CLICKED, static_cast<UINT>(kLinkButtonId[c]), [this, c] { OnBnClickedLink(c); });
}

void CKora_ConsoleDlg::OnBnClickedBridge(int pair) {
    ToggleBridge(pair);
}

int CKora_ConsoleDlg::ConfirmBridge(int first, int second) {
    return AskYesNo(this, FillNames(IDS_BRIDGE_QUESTION, first, second)) ? IDYES : IDNO;
}

void CKora_ConsoleDlg::ToggleBridge(int pair) {
    if (pair < 0 || pair >= kPairCount)
        return;
    const int a = 2 * pair;
    const int b = a + 1;
    const bool bridged = ::ToggleBridgePair(
        pair, [this](int first, int second) { return ConfirmBridge(first, second) == IDYES; });
    if (bridged) {
        // Both level edits show the shared level; the first channel's edit takes the focus.
        ShowChannelLevels(ChannelBit(a) | ChannelBit(b));
        if (auto* edit = GetDlgItemAs<CEdit>(static_cast<UINT>(kChGainEditId[a]))) {
            edit->SetSel(0, -1);
            edit->SetFocus();
        }
        ShowPhaseCaption(b);
        ShowChannelDelays(ChannelBit(b));
        RefreshChannelControls();
        HandEqToView();
    }
    RepaintChangedParts(); // the pair's bridge, phase, routing and channel buttons
}

void CKora_ConsoleDlg::OnCbnSelchangeLink4() {
    // Selection 0 is off, 1..4 the basis channel; a combo without a selection stores nothing.
    const int sel = m_comboLink4.GetCurSel();
    if (sel >= 0 && sel <= 4)
        g_link4 = sel;
}

void CKora_ConsoleDlg::OnBnClickedLink(int channel) {
    if (channel >= 0 && channel < kChannelCount)
        ToggleLinkGroup(1u << channel);
}

void CKora_ConsoleDlg::ToggleLinkGroup(uint32_t channelBit) {
    const LinkGroupResult r = ::ToggleLinkGroup(channelBit, [this](int current, int k) {
        return AskYesNo(this, FillNames(IDS_COPY_TO_LINKED, current, k));
    });
    if (r.settingsCopied)
        HandEqToView();
    RepaintChangedParts(); // the link and channel buttons
}

void CKora_ConsoleDlg::CopyGroupSettings(int owner) {
    if (owner < 0 || owner >= kChannelCount)
        return;
    ::CopyGroupSettings(owner);
    HandEqToView();
}
