/*
 * Edits the delay groups through a CDelayGroupSet working copy and paints every state of it. The
 * constructor keeps the masks and the current group as handed in. It also ties each channel
 * button, group row and delete button to ToggleChannel, SelectGroup or DeleteGroup, which change
 * the set and then repaint. OnInitDialog rebuilds the set with the model's channel count, hides
 * the rows past that count and shrinks the dialog by whole pitches. OnDrawItem reads StateOf, Mask
 * and Current on every paint, so a repaint alone is enough to show any change.
 */
#include "dialogs/dialog_delay_group.h"

#include <algorithm>
#include <iterator>

#include "dialogs/settings_drawing.h"
#include "framework/dpi.h"
#include "framework/string_table.h"
#include "model/device_info.h"
#include "resources/layout/dialogs_layout.h"
#include "resources/skin/settings_skin_ids.h"
#include "resources/strings/settings_string_ids.h"
#include "resources/templates/delay_group_ids.h"

// Holds this value until the first OnInitDialog sets the pitch for the screen's DPI bin.
int g_delayGroupPitch = 100;

namespace {

// Maps a control id to its group index by a linear search of kDelayGroupRowId; any id that is not
// a group row gives -1.
int GroupOfRow(UINT id) {
    for (int g = 0; g < kDelayGroupCount; ++g)
        if (kDelayGroupRowId[g] == id)
            return g;
    return -1;
}
} // namespace

DialogDelayGroup::DialogDelayGroup(const std::string (&channelNames)[kChannelCount],
                                   std::uint16_t currentGroup,
                                   const std::uint16_t (&groups)[kDelayGroupCount], CWnd* parent)
    : CSetupChangeDialog(IDD_DELAY_GROUP, parent), m_initialCurrent(currentGroup),
      m_groups(groups, currentGroup, kDelayGroupCount) {
    for (int c = 0; c < kChannelCount; ++c)
        m_channelNames[c] = channelNames[c];
    std::copy(std::begin(groups), std::end(groups), std::begin(m_initialMasks));
    for (int i = 0; i < 16; ++i) {
        MapCommand(BN_CLICKED, IDC_DELAY_GROUP_CHANNEL1 + i, [this, i] { ToggleChannel(i); });
        MapCommand(BN_CLICKED, kDelayGroupRowId[i], [this, i] { SelectGroup(i); });
        MapCommand(BN_CLICKED, IDC_DELAY_GROUP_DELETE1 + i, [this, i] { DeleteGroup(i); });
    }
    // The two spare buttons take clicks and do nothing.
    MapCommand(BN_CLICKED, IDC_DELAY_GROUP_SPARE1, [] {});
    MapCommand(BN_CLICKED, IDC_DELAY_GROUP_SPARE2, [] {});
}

bool DialogDelayGroup::OnInitDialog() {
    CSecondaryDialog::OnInitDialog();
    const int bin = DpiBin();
    g_delayGroupPitch = kDelayGroupPitch[bin];
    const int kept = DialogChannelCount(g_modelClass);
    // The current group is one the model shows.
    m_groups = CDelayGroupSet(m_initialMasks, m_initialCurrent, kept);
    // Example: 6 channels give (16 - 6 + 1) / 2 = 5 pitches, 8 channels give 4 and 16 give 0, so
    // ten hidden rows take five pitches.
    const int cut = (kChannelCount - kept + 1) / 2; // pitches of two rows each: 5, 4, 3, 2 or 0
    for (int i = kept; i < kChannelCount; ++i)
        for (UINT id : {IDC_DELAY_GROUP_CHANNEL1 + i, kDelayGroupRowId[i], IDC_DELAY_GROUP_DELETE1 + i})
            if (CWnd* w = GetDlgItem(id))
                w->ShowWindow(SW_HIDE);
    if (cut > 0) {
        // The save button moves up by the same amount from its design place, so it keeps its
        // distance from the bottom edge.
        resize(width(), height() - cut * g_delayGroupPitch);
        if (CWnd* save = GetDlgItem(IDOK)) {
            const QSize s = save->Widget()->size();
            save->SetWindowPos(nullptr, kDelayGroupSavePlace[bin].x,
                               kDelayGroupSavePlace[bin].y - cut * g_delayGroupPitch, s.width(), s.height(),
                               SWP_NOZORDER);
        }
    }
    SetDlgItemText(IDC_DELAY_GROUP_PROMPT, LoadString(IDS_SELECT_CHANNEL));
    SetDlgItemText(IDC_DELAY_GROUP_SET, LoadString(IDS_DELAY_GROUP_SET));
    for (UINT id : {IDC_DELAY_GROUP_PROMPT, IDC_DELAY_GROUP_SET, IDC_DELAY_GROUP_SPARE_TEXT})
        if (CWnd* w = GetDlgItem(id))
            w->SetFont(&m_fontTitle);
    GrowLabelsToText(*this, {IDC_DELAY_GROUP_PROMPT, IDC_DELAY_GROUP_SET});
    PlaceCloseButton(); // the width is kept, so the close button stays at the band's end
    return true;
}

// Delete buttons are left out, because their look depends only on being pressed.
void DialogDelayGroup::InvalidateAll() {
    for (int i = 0; i < 16; ++i)
        for (UINT id : {IDC_DELAY_GROUP_CHANNEL1 + i, kDelayGroupRowId[i]})
            if (CWnd* w = GetDlgItem(id))
                w->Invalidate();
}

void DialogDelayGroup::ToggleChannel(int channel) {
    if (m_groups.ToggleChannel(channel))
        InvalidateAll();
}

void DialogDelayGroup::SelectGroup(int group) {
    if (m_groups.SelectGroup(group))
        InvalidateAll();
}

void DialogDelayGroup::DeleteGroup(int group) {
    // Repaints even when nothing changed, unlike the other two handlers.
    m_groups.DeleteGroup(group);
    InvalidateAll();
}

void DialogDelayGroup::OnDrawItem(int idCtl, LPDRAWITEMSTRUCT dis) {
    const UINT id = static_cast<UINT>(idCtl);
    const int bin = DpiBin();
    const bool pressed = IsPressed(*dis);
    if (id == IDOK) {
        const SkinButtonText text = FrameButtonText(*dis, LoadString(IDS_SAVE), kSkinTextLight);
        DrawSkinButton(*dis, kChannelChoiceImages, pressed, bin, &text);
    } else if (id >= IDC_DELAY_GROUP_CHANNEL1 && id < IDC_DELAY_GROUP_CHANNEL1 + 16) {
        const int c = static_cast<int>(id - IDC_DELAY_GROUP_CHANNEL1);
        const SkinButtonText text =
            FrameButtonText(*dis, QString::fromStdString(m_channelNames[c]), kSkinTextLight);
        // A held channel always looks unpressed and a channel in the current group always looks
        // pressed, whatever the mouse does; only a free channel follows the press.
        switch (m_groups.StateOf(c)) {
        case CDelayGroupSet::ChannelState::Held:
            DrawSkinButton(*dis, kChannelHeldImages, false, bin, &text);
            break;
        case CDelayGroupSet::ChannelState::InCurrent:
            DrawSkinButton(*dis, kChannelChoiceImages, true, bin, &text);
            break;
        case CDelayGroupSet::ChannelState::Free:
            DrawSkinButton(*dis, kTextButtonBImages, pressed, bin, &text);
            break;
        }
    } else if (const int g = GroupOfRow(id); g >= 0) {
        const SkinButtonText text =
            FrameButtonText(*dis, QString::fromStdString(DelayGroupRowText(m_groups.Mask(g), m_channelNames)),
                            kSkinTextLight, Qt::AlignLeft);
        // The current group's row is drawn pressed, so it stands out among the rows.
        DrawSkinButton(*dis, kGroupRowImages, pressed || g == m_groups.Current(), bin, &text);
    } else if (id >= IDC_DELAY_GROUP_DELETE1 && id < IDC_DELAY_GROUP_DELETE1 + 16) {
        DrawSkinButton(*dis, kGroupDeleteImages, pressed, bin);
    } else if (id == IDC_DELAY_GROUP_SPARE1 || id == IDC_DELAY_GROUP_SPARE2) {
        DrawSkinButton(*dis, kChannelChoiceImages, pressed, bin);
    }
    // The base class draws after this for every control, whether it was handled here or not.
    CSecondaryDialog::OnDrawItem(idCtl, dis);
}
