#pragma once
// CInputAudioSource: picks the device's input source from a list of six, in the desktop's own look.
// It only collects the choice; the caller stores the source and sends it.

#include "framework/combo_box.h"
#include "framework/dialog.h"

class CInputAudioSource : public CDialogEx {
  public:
    // sourceIndex: the list item of the current source (InputSourceItemIndex), -1 for none.
    explicit CInputAudioSource(int sourceIndex, CWnd* parent = nullptr);

    // The chosen list item (InputSourceOfItem gives its source), -1 when none was chosen.
    int GetSelectedSource() const { return m_sourceIndex; }

  protected:
    bool OnInitDialog() override;

  private:
    int m_sourceIndex;
    CComboBox m_list;
};
