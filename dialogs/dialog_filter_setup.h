#pragma once
// CDialogFilterSetup: the crossover of the current channel in one small window. The type and slope
// lists send WM_FILTER_SETUP to the main window, which stores and propagates the choice; the
// frequency edits write the store themselves. Nothing is undone when the dialog closes.

#include "controls/cut_freq_edits.h"
#include "controls/my_combo_box.h"
#include "dialogs/secondary_dialog.h"

class CDialogFilterSetup : public CSecondaryDialog {
  public:
    explicit CDialogFilterSetup(CWnd* parent = nullptr);

  protected:
    bool OnInitDialog() override;
    COLORREF TextColorFor(UINT id) const override;

  private:
    void SendChoice(int what, const CMyComboBox& list);
    void CommitFrequency(int kind);

    CMyComboBox m_comboLowCutType;
    CMyComboBox m_comboLowCutSlope;
    CMyComboBox m_comboHighCutType;
    CMyComboBox m_comboHighCutSlope;
    CEidtLowCutFreq m_editLowCutFreq;
    CEditHighCutFreq m_editHighCutFreq;
    CFont m_fontHeading;
    CFont m_fontText;
};
