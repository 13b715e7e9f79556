/*
 * Lets the user mark channels as subwoofer channels by clicking owner-drawn buttons, one per
 * channel, working on a mask copied in at construction. Each click goes through ToggleChannel,
 * which changes the mask through ToggleSubwooferChannel and then repaints every channel button,
 * because marking or unmarking one changes whether the others can still turn orange when pressed.
 * OnDrawItem reads the mask on each paint, so the buttons hold no marked state of their own.
 */
#include "dialogs/dialog_sub_setup.h"

#include "dialogs/channel_sets.h"
#include "dialogs/settings_drawing.h"
#include "framework/dpi.h"
#include "framework/string_table.h"
#include "model/device_info.h"
#include "resources/skin/settings_skin_ids.h"
#include "resources/strings/dialogs_string_ids.h"
#include "resources/strings/settings_string_ids.h"
#include "resources/templates/sub_setup_ids.h"

DialogSubSetup::DialogSubSetup(const std::string (&channelNames)[kChannelCount], std::uint16_t subMask,
                               CWnd* parent)
    : CSetupChangeDialog(IDD_SUB_SETUP, parent), m_subMask(subMask) {
    for (int c = 0; c < kChannelCount; ++c) {
        m_channelNames[c] = QString::fromStdString(channelNames[c]);
        // Each lambda captures its own index c by value, so every button toggles only its own
        // channel.
        MapCommand(BN_CLICKED, kSubChannelButtonId[c], [this, c] { ToggleChannel(c); });
    }
}

bool DialogSubSetup::OnInitDialog() {
    CSecondaryDialog::OnInitDialog();
    m_channelCount = DialogChannelCount(g_modelClass);
    // Buttons past the model's channel count are hidden, so only channels the model has can be
    // clicked.
    for (int c = m_channelCount; c < kChannelCount; ++c)
        if (CWnd* w = GetDlgItem(kSubChannelButtonId[c]))
            w->ShowWindow(SW_HIDE);
    if (CWnd* prompt = GetDlgItem(IDC_SUB_SETUP_PROMPT)) {
        prompt->SetWindowText(LoadString(IDS_SELECT_CHANNEL) + LoadString(IDS_UP_TO_FOUR));
        prompt->SetFont(&m_fontTitle);
    }
    return true;
}

void DialogSubSetup::ToggleChannel(int channel) {
    if (ToggleSubwooferChannel(m_subMask, channel, m_channelCount) && channel >= 0 &&
        channel < kChannelCount) {
        // The others turn grey, or back, once four are marked.
        for (UINT id : kSubChannelButtonId)
            if (CWnd* w = GetDlgItem(id))
                w->Invalidate();
    }
}

COLORREF DialogSubSetup::TextColorFor(UINT id) const {
    return id == IDC_SUB_SETUP_PROMPT ? kSkinTextLight : CSecondaryDialog::TextColorFor(id);
}

void DialogSubSetup::OnDrawItem(int idCtl, LPDRAWITEMSTRUCT dis) {
    if (idCtl == IDOK) { // family B, orange while pressed
        const SkinButtonText text = FrameButtonText(*dis, LoadString(IDS_BUTTON_OK), kSkinTextLight);
        DrawSkinButton(*dis, kChannelChoiceImages, IsPressed(*dis), DpiBin(), &text);
    }
    for (int c = 0; c < kChannelCount; ++c) {
        if (static_cast<UINT>(idCtl) != kSubChannelButtonId[c])
            continue;
        // Orange when marked; grey otherwise, also while pressed once four are marked.
        const bool marked = (m_subMask & (1u << c)) != 0;
        // Example: once the limit is already marked, an unmarked button drawn while pressed stays
        // grey, because canMark is false.
        const bool canMark = SubwooferCount(m_subMask, m_channelCount) < kMaxSubwooferChannels;
        const SkinButtonText text = FrameButtonText(*dis, m_channelNames[c], kSkinTextLight);
        DrawSkinButton(*dis, kChannelChoiceImages, marked || (canMark && IsPressed(*dis)), DpiBin(), &text);
    }
    CSecondaryDialog::OnDrawItem(idCtl, dis);
}
