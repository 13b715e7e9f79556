#pragma once
// DialogDelayGroup: edits the 16 delay groups on a working copy. The user picks a group row (the
// current group) and clicks channel buttons to put channels into it or take them out; a channel held
// by another group cannot be added. DELETE empties a group. SAVE (IDOK) hands the masks and the
// current group back to the caller (a SAVE its gate refuses keeps the dialog open); any other ending
// discards them.

#include <cstdint>
#include <string>

#include "dialogs/channel_sets.h"
#include "dialogs/setup_change_dialog.h"

// The dialog's layout pitch in pixels, set by every opening: about two group rows.
extern int g_delayGroupPitch;

class DialogDelayGroup : public CSetupChangeDialog {
  public:
    DialogDelayGroup(const std::string (&channelNames)[kChannelCount], std::uint16_t currentGroup,
                     const std::uint16_t (&groups)[kDelayGroupCount], CWnd* parent = nullptr);

    // Read after IDOK.
    const CDelayGroupSet& Groups() const { return m_groups; }

    void ToggleChannel(int channel);
    void SelectGroup(int group);
    void DeleteGroup(int group);

  protected:
    bool OnInitDialog() override;
    void OnDrawItem(int idCtl, LPDRAWITEMSTRUCT dis) override;

  private:
    void InvalidateAll();

    std::string m_channelNames[kChannelCount];
    std::uint16_t m_initialMasks[kDelayGroupCount];
    std::uint16_t m_initialCurrent;
    CDelayGroupSet m_groups;
};
