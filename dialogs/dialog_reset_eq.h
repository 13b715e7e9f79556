#pragma once
// DialogResetEQ: asks whether the equaliser of the current channel or of all channels is reset; it
// changes nothing itself. OK closes with the choice, Cancel and Esc with nothing.

#include "dialogs/secondary_dialog.h"

class DialogResetEQ : public CSecondaryDialog {
  public:
    explicit DialogResetEQ(CWnd* parent = nullptr);

    // 1: all channels, 0: the current channel. Read after IDOK.
    int GetResetAll() const { return m_resetAll; }

  protected:
    bool OnInitDialog() override;
    void OnDrawItem(int idCtl, LPDRAWITEMSTRUCT dis) override;

  private:
    void SelectOption(int resetAll);

    int m_resetAll = 0;
    CFont m_fontText;
};
