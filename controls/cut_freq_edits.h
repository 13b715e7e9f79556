#pragma once
// The crossover corner frequency edits of g_curChannel: CEidtLowCutFreq (g_lowCutFreq, the high-pass)
// and CEditHighCutFreq (g_highCutFreq, the low-pass). Up/Down and the wheel step the stored value by
// 1 Hz within 20..20000 and copy it to the linked channels; Enter hands the text to the frequency
// rule. Left and Right move the focus to the other crossover edit of the same dialog.
// Focus loss is the owner dialog's.

#include "controls/stepped_edit.h"

class CCutFreqEdit : public CSteppedEdit {
  public:
    bool PreTranslateMessage(MSG* msg) override;

  protected:
    enum class Kind { LowCut = 1, HighCut = 2 }; // the frequency rule's kind
    explicit CCutFreqEdit(Kind kind);

  private:
    void Step(UINT vk) override;
    int& Value() const;
    void RewriteText();

    Kind m_kind;
};

class CEidtLowCutFreq final : public CCutFreqEdit {
  public:
    CEidtLowCutFreq() : CCutFreqEdit(Kind::LowCut) {}
};

class CEditHighCutFreq final : public CCutFreqEdit {
  public:
    CEditHighCutFreq() : CCutFreqEdit(Kind::HighCut) {}
};
